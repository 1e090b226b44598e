// SPDX-License-Identifier: MIT
// A device that keeps a log of the texts and parts drawn through it and
// hands everything on to the device it wraps, for tests that check where
// things went.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/device.h"

namespace tav::display::headless {

class RecordingDevice final : public Device {
  public:
  struct TextRun {
    Point at;
    std::string bytes;
    Font font;
    Colors colors;
    Rect clip;
    TextSpan underline;
  };
  struct PartRun {
    Part part;
    Rect area;
    PartStyle style; // without its label
    Rect clip;
  };

  struct ScrollRun {
    Rect area;
    LONG dy;
    Rect clip;
    bool moved; // what the wrapped device answered
  };

  explicit RecordingDevice(std::unique_ptr<Device> device);

  std::vector<TextRun> const& texts() const { return m_texts; }
  std::vector<PartRun> const& parts() const { return m_parts; }
  std::vector<ScrollRun> const& scrolls() const { return m_scrolls; }
  // The areas of the parts of one kind, latest last.
  std::vector<Rect> parts_of(Part part) const;
  // The last text run that holds the needle, null when none does.
  TextRun const* find_text(std::string_view needle) const;
  // Forgets the logs, so that a check sees only what the next paint drew.
  void clear_logs();

  Device& inner() { return *m_device; }

  Metrics const& metrics() const override { return m_device->metrics(); }
  FontMetrics font_metrics(Font const& font) const override { return m_device->font_metrics(font); }
  LONG text_width(Font const& font, std::string_view bytes) const override { return m_device->text_width(font, bytes); }
  Size desktop_size() const override { return m_device->desktop_size(); }

  void fill(Rect const& area, Colors colors, Rect const& clip) override { m_device->fill(area, colors, clip); }
  LONG text(
      Point at, std::string_view bytes, Font const& font, Colors colors, Rect const& clip, TextSpan underline) override;
  void invert(Rect const& area, Rect const& clip) override { m_device->invert(area, clip); }
  void part(Part part, Rect const& area, PartStyle const& style, Rect const& clip) override;
  bool scroll_by(Rect const& area, LONG dy, Rect const& clip) override;

  void present() override { m_device->present(); }
  void wait_input(std::vector<TimedEvent>& out) override { m_device->wait_input(out); }
  void wait_input_until(std::vector<TimedEvent>& out, Millis until) override { m_device->wait_input_until(out, until); }
  void focus_at(Rect const& area) override { m_device->focus_at(area); }
  void set_title(std::string_view title) override { m_device->set_title(title); }
  void arrange(std::vector<DesktopWindow> const& windows) override { m_device->arrange(windows); }
  void paint_into(DesktopWindowId window, Rect const& rect) override { m_device->paint_into(window, rect); }
  bool begin_move(DesktopWindowId window, std::uint8_t edges) override { return m_device->begin_move(window, edges); }
  bool on_users_desktop() const override { return m_device->on_users_desktop(); }
  Point screen_origin() const override { return m_device->screen_origin(); }
  bool window_positions_known() const override { return m_device->window_positions_known(); }
  std::string accessibility_bus() const override { return m_device->accessibility_bus(); }

  private:
  std::unique_ptr<Device> m_device;
  std::vector<TextRun> m_texts;
  std::vector<PartRun> m_parts;
  std::vector<ScrollRun> m_scrolls;
};

}
