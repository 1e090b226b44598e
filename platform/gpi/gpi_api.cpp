// The painting and drawing calls of the classic surface.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core/window_manager.h"
#include "platform/gpi/fonts.h"
#include "platform/gpi/presentation_space.h"

using namespace tav;

extern "C" {

// The HPS argument is ignored: a new space is made, limited to what is both invalid and visible.
// It holds its slot until WinEndPaint gives it back.
HPS WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint)
{
  auto* window = core::find_window(hwnd);
  if (!window)
    return NULLHANDLE;
  // Copied before core::validate, since the clip and the caller's rectangle both need the old
  // area. The clip is shifted to desktop coordinates, while prclPaint receives window coordinates.
  core::Rect const invalid = window->invalid;
  core::Rect const origin = core::screen_rect(hwnd);
  core::Rect const clip = core::intersect(invalid.offset(origin.left, origin.bottom), core::visible_screen_rect(hwnd));
  core::validate(hwnd);
  if (prclPaint)
    *prclPaint = invalid.to_rectl();
  return gpi::create_space(hwnd, clip);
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
  if (!core::find_window(hwnd))
    return NULLHANDLE;
  return gpi::create_space(hwnd, core::visible_screen_rect(hwnd));
}

BOOL WinReleasePS(HPS hps)
{
  return WinEndPaint(hps);
}

BOOL GpiErase(HPS hps)
{
  if (!gpi::find_space(hps))
    return FALSE;
  gpi::fill_clip(hps, ' ', SYSCLR_WINDOWTEXT, SYSCLR_WINDOW);
  return TRUE;
}

BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor)
{
  if (!gpi::find_space(hps) || !prcl)
    return FALSE;
  gpi::fill_rect(hps, core::Rect::from(*prcl), ' ', lColor, lColor);
  return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics)
{
  auto* space = gpi::find_space(hps);
  if (!space || !pfmMetrics || lMetricsLength <= 0)
    return FALSE;
  std::string const face = gpi::face_of(gpi::font_of_window(space->window));
  gpi::FaceMetrics const m = gpi::metrics_of(face);
  FONTMETRICS fm {};
  std::strncpy(fm.szFamilyname, face.c_str(), sizeof fm.szFamilyname - 1);
  std::strncpy(fm.szFacename, face.c_str(), sizeof fm.szFacename - 1);
  fm.usCodePage = 850;
  // The heights fit together: for a max_baseline_ext of 16, the em height is 14 and the leading 2,
  // the ascender 12 and the descender 4, each pair adding up to 16.
  fm.lEmHeight = m.max_baseline_ext - 2;
  fm.lXHeight = m.max_baseline_ext / 2;
  fm.lMaxAscender = m.max_baseline_ext * 3 / 4;
  fm.lMaxDescender = m.max_baseline_ext - fm.lMaxAscender;
  fm.lLowerCaseAscent = fm.lXHeight;
  fm.lLowerCaseDescent = fm.lMaxDescender;
  fm.lInternalLeading = 2;
  fm.lAveCharWidth = m.ave_char_width;
  fm.lMaxCharInc = m.ave_char_width;
  fm.lEmInc = m.ave_char_width;
  fm.lMaxBaselineExt = m.max_baseline_ext;
  fm.sNominalPointSize = 80;
  fm.sMinimumPointSize = 80;
  fm.sMaximumPointSize = 80;
  fm.fsType = 1; // fixed pitch: the terminal has no other kind
  // A caller passing a shorter length gets just the leading bytes of the structure, so its smaller
  // buffer is not overrun.
  std::memcpy(pfmMetrics, &fm, std::min<std::size_t>(static_cast<std::size_t>(lMetricsLength), sizeof fm));
  return TRUE;
}

LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd)
{
  if (!gpi::find_space(hps) || !lpchText || !prcl)
    return 0;
  // A negative count means the text is null-terminated; otherwise exactly cchText bytes are taken,
  // embedded nulls included.
  std::size_t const length = cchText < 0 ? std::strlen(lpchText) : static_cast<std::size_t>(cchText);
  std::string_view text(lpchText, length);
  core::Rect const r = core::Rect::from(*prcl);
  if (flCmd & DT_ERASERECT)
    gpi::fill_rect(hps, r, ' ', clrFore, clrBack);

  // One line, no word breaking. The row is picked on whole cells inside the
  // rectangle: top, bottom, or the middle one.
  LONG const low = core::ceil_div(r.bottom, core::cell_height);
  // With 16-unit cells, a rectangle from 5 to 70 gives low 1 and high 4, so rows 1 to 3 fit whole:
  // the top is 3, the middle 2, the bottom 1. An even count picks the upper of the two middle
  // rows.
  LONG const high = core::floor_div(r.top, core::cell_height);
  LONG rows = high - low;
  LONG row = high - 1;
  if (rows <= 0) {
    row = core::floor_div(r.bottom, core::cell_height);
    rows = 1;
  }
  if (flCmd & DT_VCENTER)
    row = high - 1 - (rows - 1) / 2;
  else if (flCmd & DT_BOTTOM)
    row = low;

  auto const width = static_cast<std::int64_t>(r.right) - r.left;
  auto const needed = static_cast<std::int64_t>(text.size()) * core::cell_width;
  std::int64_t x = r.left;
  // The margin is cut to whole cells: 5 characters of 8 units in a width of 100 leave 60, half is
  // 30, and x moves 24. Text that is too wide starts at the left edge and loses its end.
  if (flCmd & DT_CENTER)
    x = r.left + std::max<std::int64_t>(0, (width - needed) / 2 / core::cell_width * core::cell_width);
  else if (flCmd & DT_RIGHT)
    x = r.left + std::max<std::int64_t>(0, width - needed);

  // Text never spills out of its rectangle.
  auto* space = gpi::find_space(hps);
  core::Rect const saved = space->clip;
  core::Rect const own = core::Rect { r.left, r.bottom, r.right, r.top };
  core::Rect const on_screen = own.offset(space->origin.left, space->origin.bottom);
  space->clip = core::intersect(space->clip, on_screen);
  auto const y = static_cast<LONG>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(row) * core::cell_height, INT32_MIN, INT32_MAX));
  LONG const drawn = gpi::draw_cells(hps, static_cast<LONG>(x), y, text, clrFore, clrBack);
  space->clip = saved;
  return drawn;
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam)
{
  auto* window = core::find_window(hwnd);
  if (!window || id != static_cast<ULONG>(PP_FONTNAMESIZE) || !pbParam || cbParam == 0)
    return FALSE;
  auto const* bytes = static_cast<char const*>(pbParam);
  // strnlen stops at cbParam, so the value need not be terminated. It is stored unparsed; a space
  // takes its font when made, so one already open keeps the old font.
  window->font = std::string(bytes, strnlen(bytes, cbParam));
  core::invalidate_all(hwnd);
  return TRUE;
}
}
