// SPDX-License-Identifier: MIT
#include "platform/display/headless/recording_device.h"

namespace tav::display::headless {

// Sits between the painting code and a real device: texts, parts and scrolls are logged with their
// arguments, then or before that carried out by the wrapped device, whose answers go back
// unchanged. The text is copied into the log, so it stays readable after the caller's bytes are
// gone.
RecordingDevice::RecordingDevice(std::unique_ptr<Device> device)
    : m_device(std::move(device))
{
}

LONG RecordingDevice::text(
    Point at, std::string_view bytes, Font const& font, Colors colors, Rect const& clip, TextSpan underline)
{
  m_texts.push_back({ at, std::string(bytes), font, colors, clip, underline });
  return m_device->text(at, bytes, font, colors, clip, underline);
}

void RecordingDevice::part(Part part, Rect const& area, PartStyle const& style, Rect const& clip)
{
  m_parts.push_back({ part, area, { style.colors, style.state, {}, style.bevel }, clip });
  m_device->part(part, area, style, clip);
}

bool RecordingDevice::scroll_by(Rect const& area, LONG dy, Rect const& clip)
{
  // The wrapped device goes first, since its answer is part of the log entry.
  bool const moved = m_device->scroll_by(area, dy, clip);
  m_scrolls.push_back({ area, dy, clip, moved });
  return moved;
}

std::vector<Rect> RecordingDevice::parts_of(Part part) const
{
  std::vector<Rect> found;
  for (auto const& p : m_parts)
    if (p.part == part)
      found.push_back(p.area);
  return found;
}

// Searches from the newest run back. The pointer leads into the log, so it holds only until the
// next text is drawn or the logs are cleared.
RecordingDevice::TextRun const* RecordingDevice::find_text(std::string_view needle) const
{
  for (auto it = m_texts.rbegin(); it != m_texts.rend(); ++it)
    if (it->bytes.find(needle) != std::string::npos)
      return &*it;
  return nullptr;
}

void RecordingDevice::clear_logs()
{
  m_texts.clear();
  m_parts.clear();
  m_scrolls.clear();
}

}
