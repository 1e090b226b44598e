// A scripted session on the headless presenter: the real platform and the
// real procedures, with the user replaced by a script of keys, clicks and
// checks. Each test gets a fresh window system and a working directory of
// its own, and leaves no state behind.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/classic/tavwin.h"
#include "platform/display/cell/cell_device.h"
#include "platform/display/headless/headless_presenter.h"

namespace tav::testing {

class HeadlessSession {
  public:
  // The cell device reports the faces' metrics from the table, where given.
  explicit HeadlessSession(display::cell::CellSize size = { 80, 24 }, display::cell::CellFaces faces = {});
  ~HeadlessSession();
  HeadlessSession(HeadlessSession const&) = delete;
  HeadlessSession& operator=(HeadlessSession const&) = delete;

  display::headless::HeadlessScreen& screen() { return *m_screen; }
  // The session's cell device: the window system owns it from start() until
  // it ends.
  display::cell::CellDevice& cell_device() { return *m_device; }

  // The working directory holds "items.txt" with exactly these bytes.
  void write_items(std::string_view bytes);
  void remove_items();
  std::filesystem::path const& directory() const { return m_dir; }

  // Runs the session on another device instead of the headless cell screen.
  void use_device(std::unique_ptr<display::Device> device);

  // Starts the window system on the headless presenter.
  HAB start();

  // Runs the program's entry function; the script drives it.
  int run_program();

  private:
  std::shared_ptr<display::headless::HeadlessScreen> m_screen;
  display::cell::CellDevice* m_device { nullptr };
  std::filesystem::path m_dir;
  std::filesystem::path m_previous_dir;
};

// Records of headlines as the file holds them: each text padded with spaces
// to 75 bytes and ended by CR LF.
std::string text_records(std::initializer_list<std::string_view> lines);

// A scripted check that records failures without aborting the script.
#define TAV_CHECK_SCREEN(screen, body) (screen).check([&](tav::display::headless::HeadlessScreen& s) { body; })

}

int TavrineMain(int argc, char* argv[]);
