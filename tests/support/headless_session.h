// SPDX-License-Identifier: MIT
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
#include "platform/core/system.h"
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

  // The working directory holds "items.txt" with exactly these bytes.
  void write_items(std::string_view bytes);
  void remove_items();
  std::filesystem::path const& directory() const { return m_dir; }

  // What the next start hands the window system: a cell device on the
  // session's screen, the usual capacity and colours, unless the test says
  // otherwise. Each start takes them; the one after it gets a new cell
  // device on the same screen and the usual settings.
  core::StartOptions& options() { return m_options; }
  // Runs the next start on another device instead of the headless cell
  // screen.
  void use_device(std::unique_ptr<display::Device> device);
  // The next start's cell device reports the faces' metrics from the table.
  void use_faces(display::cell::CellFaces faces);

  // Starts the window system with the options, unless it runs already,
  // without an anchor block.
  void start_system();

  // Starts the window system with the options, unless it runs already.
  HAB start();

  private:
  std::unique_ptr<display::Device> cell_device() const;

  std::shared_ptr<display::headless::HeadlessScreen> m_screen;
  display::cell::CellFaces m_faces;
  core::StartOptions m_options;
  std::filesystem::path m_dir;
  std::filesystem::path m_previous_dir;
};

// What else each new session resets, installed by the helpers of a
// program's tests (tests/support/program): the program's own state, which
// these helpers do not know. Nothing by default.
void on_each_session(void (*reset)());

// A scripted check that records failures without aborting the script.
#define TAV_CHECK_SCREEN(screen, body) (screen).check([&](tav::display::headless::HeadlessScreen& s) { body; })

}
