// SPDX-License-Identifier: MIT
// The painting and drawing calls of the classic surface.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "platform/gpi/fonts.h"
#include "platform/gpi/presentation_space.h"

using namespace tav;

extern "C" {

HPS WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint)
{
  core::Rect update;
  HPS const hps = gpi::begin_paint(hwnd, &update);
  if (hps && prclPaint)
    *prclPaint = update.to_rectl();
  return hps;
}

BOOL WinEndPaint(HPS hps)
{
  if (!gpi::find_space(hps))
    return FALSE;
  gpi::release_space(hps);
  return TRUE;
}

HPS WinGetPS(HWND hwnd)
{
  return gpi::window_space(hwnd);
}

BOOL WinReleasePS(HPS hps)
{
  return WinEndPaint(hps);
}

BOOL GpiErase(HPS hps)
{
  if (!gpi::find_space(hps))
    return FALSE;
  gpi::fill_clip(hps, SYSCLR_WINDOWTEXT, SYSCLR_WINDOW);
  return TRUE;
}

BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor)
{
  if (!gpi::find_space(hps) || !prcl)
    return FALSE;
  gpi::fill_rect(hps, core::Rect::from(*prcl), lColor, lColor);
  return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics)
{
  auto* space = gpi::find_space(hps);
  if (!space || !pfmMetrics || lMetricsLength <= 0)
    return FALSE;
  display::FontMetrics const m = core::device().font_metrics(space->font);
  FONTMETRICS fm {};
  std::strncpy(fm.szFamilyname, m.family.c_str(), sizeof fm.szFamilyname - 1);
  std::strncpy(fm.szFacename, m.face.c_str(), sizeof fm.szFacename - 1);
  fm.usCodePage = 850;
  // The classic record, derived from what the face has: the lower case
  // reaches the x-height and the face's descent, the leading inside the
  // extent is what it has beyond the em, the one between lines the face's
  // line gap, and the em's advance is the average one.
  fm.lEmHeight = m.em;
  fm.lXHeight = m.x_height;
  fm.lMaxAscender = m.ascent;
  fm.lMaxDescender = m.descent;
  fm.lLowerCaseAscent = m.x_height;
  fm.lLowerCaseDescent = m.descent;
  fm.lInternalLeading = std::max<LONG>(0, m.extent() - m.em);
  fm.lExternalLeading = m.line_gap;
  fm.lAveCharWidth = m.average_advance;
  fm.lMaxCharInc = std::max(m.average_advance, m.max_advance);
  fm.lEmInc = m.average_advance;
  fm.lMaxBaselineExt = m.extent();
  auto const decipoints = static_cast<SHORT>(std::clamp<LONG>(m.points * 10, 0, INT16_MAX));
  fm.sNominalPointSize = decipoints;
  fm.sMinimumPointSize = decipoints;
  fm.sMaximumPointSize = decipoints;
  fm.fsType = m.fixed_pitch ? 1 : 0;
  std::memcpy(pfmMetrics, &fm, std::min<std::size_t>(static_cast<std::size_t>(lMetricsLength), sizeof fm));
  return TRUE;
}

LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd)
{
  if (!gpi::find_space(hps) || !lpchText || !prcl)
    return 0;
  std::size_t const length = cchText < 0 ? std::strlen(lpchText) : static_cast<std::size_t>(cchText);
  // A carriage return or a line feed always ends the line: neither it nor
  // anything after it is drawn. Every other control byte shows its picture.
  std::string_view text(lpchText, length);
  text = text.substr(0, text.find_first_of("\r\n"));
  return gpi::draw_text_in(hps, core::Rect::from(*prcl), text, clrFore, clrBack, flCmd);
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam)
{
  auto* window = core::find_window(hwnd);
  if (!window || id != static_cast<ULONG>(PP_FONTNAMESIZE) || !pbParam || cbParam == 0)
    return FALSE;
  auto const* bytes = static_cast<char const*>(pbParam);
  window->font = std::string(bytes, strnlen(bytes, cbParam));
  core::invalidate_all(hwnd);
  return TRUE;
}
}
