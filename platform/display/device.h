// The device: the one seam between the window system and a screen. It knows
// its own metrics, paints in its own units, shows what changed and hands
// back input. The cell device (a terminal, or the headless cell screen of
// the tests) and the pixel devices (a desktop window, or the headless
// framebuffer of the tests) implement it; nothing above it knows which one
// it has.
//
// Units and coordinates: device units, with the origin at the desktop's
// lower-left corner and y growing upward; the desktop is the whole screen
// or the host window's client area. A cell device counts 8 units across and
// 16 up per cell; a pixel device counts pixels.
//
// Painting: every verb is clipped to the rectangle it is given (desktop
// coordinates), and touches nothing outside it. Strings are code page 850
// bytes; each byte has exactly one glyph, control bytes included, so a
// device never lets a byte act as a control. Colours are Shades: the
// window system's palette has already given each colour value both the
// cell colour a terminal shows and the RGB a window shows.
//
// Showing: painting changes only the device's own surface. present() sends
// what changed since the last call to the screen (a cell device its
// changed spans, a pixel device its changed rectangles); the window system
// calls it once the message queue is empty, before it waits for input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/display/cell.h"
#include "platform/display/input_event.h"
#include "platform/display/rect.h"

namespace tav::display {

// The sizes that controls, frames and dialogs are built from. Nothing above
// the device uses a size of its own making.
struct Metrics {
  // Window rectangles are kept on multiples of the grid (a cell on a cell
  // device, a pixel on a pixel device).
  Size grid { 1, 1 };
  // The thickness of a dialog or sizing border, across and up.
  Size border { 1, 1 };
  LONG title_bar_height { 0 };
  LONG title_button_width { 0 }; // the system-menu, minimise and maximise buttons
  LONG menu_bar_height { 0 };
  LONG menu_item_height { 0 }; // a pull-down item or separator
  LONG scroll_bar_width { 0 };
  LONG scroll_arrow_height { 0 };
  LONG scroll_thumb_height { 0 };
  // A push button's height, and the room between its label and its edge.
  LONG button_height { 0 };
  LONG button_margin { 0 };
  Size icon { 0, 0 }; // the question icon of a message box
  Size minimized { 0, 0 }; // a minimised frame, at the desktop's lower-left corner
  // The system font's average character width and height, from which dialog
  // units come: x * char_width / 4 across, y * char_height / 8 up.
  LONG char_width { 0 };
  LONG char_height { 0 };
  // Two presses of the first button count as a double-click when they come
  // within this time and this near: |dx| < near.width and |dy| < near.height.
  Millis double_click_time { 400 };
  Size double_click_near { 1, 1 };
};

// A face and its size, as a window's "points.Face" font names it. An empty
// face is the system font.
struct Font {
  std::string face;
  LONG points { 0 };
  friend bool operator==(Font const&, Font const&) = default;
};

// The measurements of a face at a size, in device units. Text is drawn in a
// line box line_height high (on a pixel device max_baseline_ext plus the
// external leading; on a cell device always one cell, whatever the face
// reports), with the baseline max_descender above the box's bottom.
struct FontMetrics {
  std::string family;
  std::string face;
  LONG em_height { 0 };
  LONG x_height { 0 };
  LONG max_ascender { 0 };
  LONG max_descender { 0 };
  LONG lower_case_ascent { 0 };
  LONG lower_case_descent { 0 };
  LONG internal_leading { 0 };
  LONG external_leading { 0 };
  // For a fixed-pitch face, exactly the advance at which text is laid out,
  // so that the character at index i starts at i * ave_char_width.
  LONG ave_char_width { 0 };
  LONG max_char_inc { 0 };
  LONG em_inc { 0 };
  LONG max_baseline_ext { 0 };
  LONG nominal_points { 0 };
  bool fixed_pitch { true };
  LONG line_height { 0 };
};

struct Colors {
  Shade fg { Color::LightGray };
  Shade bg { Color::Black };
  friend bool operator==(Colors const&, Colors const&) = default;
};

// The named parts of the platform's look. Each is drawn whole inside the
// rectangle it is given; the device decides its shape.
enum class Part : std::uint8_t {
  Desktop, // the background behind every window
  DialogBorder, // the ring of a dialog's border, metrics().border thick
  SizingBorder, // the ring of a sizable frame's border
  MenuFrame, // the ring around a pull-down menu, metrics().border thick
  MenuSeparator, // one item's height across the whole pull-down, frame included
  SystemMenuButton, // title-bar buttons, each title_button_width wide
  MinimizeButton,
  MaximizeButton,
  RestoreButton,
  ScrollUpArrow, // scroll_bar_width by scroll_arrow_height
  ScrollDownArrow,
  ScrollTrack, // the track between the arrows
  ScrollThumb, // scroll_bar_width by scroll_thumb_height
  PushButton, // with its label centred; PartState::Focused shows the focus, Pressed the press
  QuestionIcon, // metrics().icon
  MinimizedFrame, // a minimised frame with its title as the label
};

// Pressed: a push button held down by the mouse (it has the focus too).
enum class PartState : std::uint8_t { Normal, Focused, Disabled, Pressed };

// The shades of the 3D look, from the palette: a raised face is the face
// colour with the light edge above and to the left and the dark one below
// and to the right (sunk, the other way round); the outline rings the
// default or focused button; lines are the thin frames of windows and
// menus; text is the glyphs and labels on a face; track is the scroll
// bar's track; disabled_text a label that cannot be chosen. A cell device draws its parts in the part's colours and
// needs none of them.
struct Bevel {
  Shade light { Color::White };
  Shade face { Color::LightGray };
  Shade dark { Color::DarkGray };
  Shade outline { Color::Black };
  Shade line { Color::Black };
  Shade text { Color::Black };
  Shade track { Color::LightGray };
  Shade disabled_text { Color::DarkGray }; // a label that cannot be chosen
  friend bool operator==(Bevel const&, Bevel const&) = default;
};

struct PartStyle {
  Colors colors;
  PartState state { PartState::Normal };
  std::string_view label {}; // PushButton and MinimizedFrame only
  Bevel bevel {};
};

// What a device hands the window system as input. Pointer positions are in
// device units, like everything else.
struct PointerEvent {
  MouseAction action { MouseAction::Press };
  int button { 1 }; // 1 left, 2 middle, 3 right; 0 for moves and the wheel
  Point at;
  friend bool operator==(PointerEvent const&, PointerEvent const&) = default;
};

// ResizeEvent: the desktop changed size; desktop_size() already gives the
// new one and the device's surface has it. RepaintEvent: the screen lost
// what it showed (a resume from Ctrl-Z, a host window exposed); the device
// already knows to send everything on the next present(). HangupEvent: the
// screen is gone or the program was told to end.
// FocusEvent: the screen (the host window) gained or lost the keyboard; a
// terminal never sends it, its screen always has the keyboard.
struct FocusEvent {
  bool focused { true };
  friend bool operator==(FocusEvent const&, FocusEvent const&) = default;
};
using DeviceEvent = std::variant<KeyEvent, PointerEvent, ResizeEvent, HangupEvent, RepaintEvent, FocusEvent>;

struct TimedDeviceEvent {
  DeviceEvent event;
  Millis time { 0 };
};

class Device {
  public:
  virtual ~Device() = default;

  virtual Metrics const& metrics() const = 0;
  virtual FontMetrics font_metrics(Font const& font) const = 0;
  // The advance of the bytes laid out in the font, in device units.
  virtual LONG text_width(Font const& font, std::string_view bytes) const = 0;

  virtual Size desktop_size() const = 0;

  // Fills the area with the background colour; a cell device keeps the
  // foreground colour in the cells as well.
  virtual void fill(Rect const& area, Colors colors, Rect const& clip) = 0;
  // Draws the bytes from the lower-left corner of their line box, on the
  // background colour, and returns how many glyphs it drew whole.
  virtual LONG text(Point at, std::string_view bytes, Font const& font, Colors colors, Rect const& clip) = 0;
  // Swaps foreground and background (a pixel device inverts the colours).
  virtual void invert(Rect const& area, Rect const& clip) = 0;
  virtual void part(Part part, Rect const& area, PartStyle const& style, Rect const& clip) = 0;

  // Sends what changed since the last call to the screen.
  virtual void present() = 0;
  // Blocks, sleeping in the kernel, until at least one event is there, and
  // appends the events. Never returns without appending one: a device whose
  // input is gone appends a HangupEvent every time.
  virtual void wait_input(std::vector<TimedDeviceEvent>& out) = 0;
  // The title under which the program is listed (the terminal's title, the
  // host window's caption).
  virtual void set_title(std::string_view title) = 0;
};

}
