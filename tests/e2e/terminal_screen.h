// SPDX-License-Identifier: MIT
// What a person sees on the emulated terminal: libvterm's screen, read back as
// text, cells with colours and attributes, and which screen buffer is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace tav::e2e {

struct Colour {
  enum class Kind { Default, Indexed, Rgb };

  Kind kind = Kind::Default;
  std::uint8_t index = 0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  static Colour terminal_default() { return {}; }
  static Colour indexed(std::uint8_t i) { return { Kind::Indexed, i, 0, 0, 0 }; }
  static Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return { Kind::Rgb, 0, r, g, b }; }

  friend bool operator==(const Colour&, const Colour&) = default;
};

std::ostream& operator<<(std::ostream& out, const Colour& colour);

struct CellInfo {
  // The base character and any combining marks; empty for a blank cell and for
  // the right half of a wide character (which has continuation set).
  std::u32string chars;
  int width = 1;
  bool continuation = false;
  Colour fg;
  Colour bg;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  bool blink = false;
  bool reverse = false;

  std::string text() const;
};

std::ostream& operator<<(std::ostream& out, const CellInfo& cell);

struct Position {
  int col = 0;
  int row = 0;

  friend bool operator==(const Position&, const Position&) = default;
};

std::ostream& operator<<(std::ostream& out, const Position& position);

enum class Trailing { Trim, Keep };

class TerminalScreen {
  public:
  // Receives the bytes the terminal answers with (device attributes, cursor
  // position reports); the owner writes them back to the program.
  using ReplySink = std::function<void(std::string_view)>;

  TerminalScreen(int cols, int rows, ReplySink reply);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void feed(std::string_view bytes);
  void resize(int cols, int rows);

  int cols() const;
  int rows() const;

  // A row as a person reads it: blank cells are spaces, a wide character
  // appears once, combining marks follow their base. Column positions are
  // therefore only those of cell() and find() when the row is all narrow.
  // Rows and columns out of range throw std::out_of_range.
  std::string row_text(int row, Trailing trailing) const;
  std::u32string row_chars(int row, Trailing trailing) const;
  CellInfo cell(int col, int row) const;

  // The screen column and row where utf8 first starts, searching each row
  // top to bottom (text never matches across rows).
  std::optional<Position> find(std::string_view utf8) const;

  Position cursor() const;
  bool alt_screen() const { return m_alt_screen; }
  int bell_count() const { return m_bells; }

  private:
  friend struct ScreenCallbacks;

  void check_row(int row) const;
  // Feeds bytes to libvterm, correcting what it gets wrong about REP.
  void feed_repeat_aware(std::string_view bytes);

  // Where the scan for REP (CSI n b) stands; sequences may be split anywhere.
  enum class RepeatScan { Ground, Escape, Csi };

  struct VTermDeleter {
    void operator()(VTerm* vt) const;
  };

  std::unique_ptr<VTerm, VTermDeleter> m_vt;
  VTermScreen* m_screen = nullptr;
  ReplySink m_reply;
  bool m_alt_screen = false;
  int m_bells = 0;
  RepeatScan m_scan = RepeatScan::Ground;
  std::string m_csi_params;
  bool m_csi_plain = true;
};

}
