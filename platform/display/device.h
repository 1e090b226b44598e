// SPDX-License-Identifier: MIT
// The device: the one seam between the window system and a screen. It knows
// its own metrics, paints in its own units, shows what changed and hands
// back input. The cell device (on a terminal, or the headless cell screen
// of the tests) and the pixel device (in a desktop window, or on the
// headless pixel screen of the tests) implement it; nothing above it knows
// which one it has.
//
// Units and coordinates: device units, with the origin at the desktop's
// lower-left corner and y growing upward; the desktop is the terminal's
// screen, or the work area of the user's screen, where each of its children
// is a window of the user's desktop. A cell device counts 8 units across
// and 16 up per cell; a pixel device counts pixels.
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

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/color.h"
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

// What a face has at a size, in device units: its names, the size it was
// opened at, and its measurements. Text is drawn in a line box
// line_height() high, with the baseline descent above the box's bottom. A
// cell device draws every face in its one cell, so there the line box is
// always one cell, whatever the face's extent.
struct FontMetrics {
  std::string family;
  std::string face; // the family with its style
  LONG points { 0 };
  LONG ascent { 0 }; // above the baseline, the face's own or its tallest glyph
  LONG descent { 0 }; // below the baseline, likewise
  LONG line_gap { 0 }; // what the face adds between lines
  LONG x_height { 0 };
  LONG em { 0 };
  // For a fixed-pitch face, exactly the advance at which text is laid out,
  // so that the character at index i starts at i * average_advance.
  LONG average_advance { 0 };
  LONG max_advance { 0 };
  bool fixed_pitch { true };
  // The underline's top edge, this far below the baseline, and its
  // thickness.
  LONG underline_position { 0 };
  LONG underline_thickness { 1 };

  LONG extent() const { return ascent + descent; }
  LONG line_height() const { return ascent + descent + line_gap; }
};

// The bytes of a text that are underlined: count of them from first (a
// menu's mnemonic is one).
struct TextSpan {
  std::size_t first { 0 };
  std::size_t count { 0 };
  bool empty() const { return count == 0; }
  bool holds(std::size_t i) const { return i >= first && i - first < count; }
  friend bool operator==(TextSpan const&, TextSpan const&) = default;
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

// What the desktop's windows are: on a desktop of its own (a terminal) a
// device draws them all on its one screen; on the user's desktop each
// child of the window system's desktop is a window of the user's, and the
// device keeps one there for each.
enum class DesktopWindowKind : std::uint8_t {
  Main, // a frame window: listed by the task bar, under its title
  Dialog, // a dialog or message box, transient for its owner
  Menu, // a pull-down or system menu: a popup, over everything
};

struct DesktopWindow {
  DesktopWindowId id { 0 };
  DesktopWindowKind kind { DesktopWindowKind::Main };
  // The desktop window this one is transient for (0: none).
  DesktopWindowId owner { 0 };
  Rect rect; // desktop units
  std::string title; // code page 850
  bool modal { false }; // its owner takes no input while it is up
  bool maximized { false };
  bool minimized { false };
  bool active { false }; // the window the user's keys go to
  friend bool operator==(DesktopWindow const&, DesktopWindow const&) = default;
};

// Which edges of a window follow the pointer in a move or a size: all
// four move it.
enum DesktopEdge : std::uint8_t { EdgeLeft = 1, EdgeRight = 2, EdgeBottom = 4, EdgeTop = 8 };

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
  // background colour, the span's bytes underlined as the face has it, and
  // returns how many glyphs it drew whole.
  virtual LONG text(
      Point at, std::string_view bytes, Font const& font, Colors colors, Rect const& clip, TextSpan underline)
      = 0;
  // Swaps foreground and background (a pixel device inverts the colours).
  virtual void invert(Rect const& area, Rect const& clip) = 0;
  virtual void part(Part part, Rect const& area, PartStyle const& style, Rect const& clip) = 0;
  // Moves what the area shows (cut to the clip) by dy units, up when dy is
  // positive, as a list's rows move when it scrolls: what leaves the area
  // is gone, and the strip the move uncovers keeps what it showed, for the
  // caller to paint. The caller has made sure that nothing above the area
  // shows in it. False, with nothing changed, where the device cannot move
  // it (its screen cannot copy, or the area or the distance is off its
  // grid): the caller then paints the whole area itself.
  virtual bool scroll_by(Rect const& area, LONG dy, Rect const& clip)
  {
    (void)area;
    (void)dy;
    (void)clip;
    return false;
  }

  // Sends what changed since the last call to the screen.
  virtual void present() = 0;
  // Blocks, sleeping in the kernel, until at least one event is there, and
  // appends the events. Never returns without appending one: a device whose
  // input is gone appends a HangupEvent every time.
  virtual void wait_input(std::vector<TimedEvent>& out) = 0;
  // The same, but returns with nothing appended once the device's clock
  // (the clock of its events' times) reaches the time: what a timer that
  // is due then needs. A device without a clock waits for input.
  virtual void wait_input_until(std::vector<TimedEvent>& out, Millis until)
  {
    (void)until;
    wait_input(out);
  }
  // The title under which the program is listed (the terminal's title, the
  // host window's caption).
  virtual void set_title(std::string_view title) = 0;

  // Where the focus is, in desktop units: the line box of the focused
  // thing's text (the selected item's, the highlighted menu item's or the
  // focused button's label), its first character at the upper-left. The
  // window system says so before each present(). A cell device stands the
  // terminal's hidden cursor on that character, where screen readers and
  // braille displays that follow the cursor read; a device without a
  // cursor may let it pass.
  virtual void focus_at(Rect const& area) { (void)area; }

  // The desktop's windows that show, bottom of the z-order first. The
  // window system says so before each present() in which they changed. A
  // device on the user's desktop keeps a window of the desktop for each
  // (and reports what the user does to them as Focus, Close and Placed
  // events); a device whose screen is the desktop lets it pass.
  virtual void arrange(std::vector<DesktopWindow> const& windows) { (void)windows; }
  // The desktop window that the next verbs paint into, and its rectangle
  // (desktop units); 0 is the desktop itself. The window system says so
  // before each verb. A device that keeps one picture of the whole desktop
  // (a terminal, a window system's desktop of one buffer) lets it pass; a
  // device that keeps each window's pixels apart (a Wayland surface each,
  // where the compositor and not the program places the windows) paints
  // into that window's own pixels, so that what a window covers of another
  // never shows in it.
  virtual void paint_into(DesktopWindowId window, Rect const& rect)
  {
    (void)window;
    (void)rect;
  }
  // A press on a window's title bar or border, still held, starts a move
  // (all four edges) or a size of it: true when the user's desktop has
  // taken it over (its window manager moves the window, and reports where
  // it put it), false when the window system is to follow the pointer
  // itself.
  virtual bool begin_move(DesktopWindowId window, std::uint8_t edges)
  {
    (void)window;
    (void)edges;
    return false;
  }
  // Where the desktop's lower-left corner is on the user's screen, in
  // device units from the screen's upper-left, y downward: what places the
  // desktop's windows for tools that read the screen (the accessibility
  // bus).
  virtual Point screen_origin() const { return { 0, 0 }; }
  // Whether the desktop's windows are where screen_origin() says they are
  // on the user's screen: false where the user's desktop places them and
  // never tells where (Wayland), where a tool reading the screen can only
  // be told where things are inside their window.
  virtual bool window_positions_known() const { return true; }
  // True on the user's desktop, where a dialog is a window of the desktop
  // of its own wherever its parent is (placed where the parent would put
  // it); false where the device's screen is the desktop.
  virtual bool on_users_desktop() const { return false; }
  // The accessibility bus's address as the user's screen names it (on X,
  // the bus launcher's AT_SPI_BUS on the root window); empty where it
  // names none. It may change while the program runs: asked again, it says
  // the screen's latest word.
  virtual std::string accessibility_bus() const { return {}; }
};

}
