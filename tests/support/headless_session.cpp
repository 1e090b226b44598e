// SPDX-License-Identifier: MIT
#include "tests/support/headless_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/core/system.h"

namespace tav::testing {

namespace {
// Gives a test its own temporary directory and a headless cell screen, and keeps the start options
// until the window system takes them. The constructor prepares the device and enters the
// directory, a start moves the options into the system, and the destructor stops the system before
// it leaves and deletes the directory. The one reset hook is shared by all sessions and runs last
// in each construction.
void (*g_reset_more)() = nullptr;
}

void on_each_session(void (*reset)())
{
  g_reset_more = reset;
}

HeadlessSession::HeadlessSession(display::cell::CellSize size, display::cell::CellFaces faces)
    : m_screen(std::make_shared<display::headless::HeadlessScreen>(size))
    , m_faces(std::move(faces))
{
  m_options.device = cell_device();
  m_previous_dir = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrine-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in the string's own buffer, so pattern then names
  // the real directory.
  if (!mkdtemp(pattern.data()))
    std::abort();
  m_dir = pattern;
  std::filesystem::current_path(m_dir);
  if (g_reset_more)
    g_reset_more();
}

HeadlessSession::~HeadlessSession()
{
  // A program that ended without WinTerminate leaves the system running;
  // the session ends it, so the next one starts afresh.
  core::stop_system();
  // The working directory belongs to the whole process, so it goes back before the session's
  // directory is deleted.
  std::filesystem::current_path(m_previous_dir);
  std::error_code ignored;
  std::filesystem::remove_all(m_dir, ignored);
}

void HeadlessSession::write_items(std::string_view bytes)
{
  std::ofstream out(m_dir / "items.txt", std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void HeadlessSession::remove_items()
{
  std::filesystem::remove(m_dir / "items.txt");
}

std::unique_ptr<display::Device> HeadlessSession::cell_device() const
{
  return std::make_unique<display::cell::CellDevice>(
      std::make_unique<display::headless::HeadlessPresenter>(m_screen), m_faces);
}

void HeadlessSession::use_device(std::unique_ptr<display::Device> device)
{
  m_options.device = std::move(device);
}

void HeadlessSession::use_faces(display::cell::CellFaces faces)
{
  m_faces = std::move(faces);
  m_options.device = cell_device();
}

void HeadlessSession::start_system()
{
  if (core::system())
    return;
  std::string error;
  if (!core::start_system(std::move(m_options), error)) {
    std::fprintf(stderr, "the headless session cannot start: %s\n", error.c_str());
    std::abort();
  }
  // The move gave the old device away; a later start needs a new one.
  m_options = {};
  m_options.device = cell_device();
}

HAB HeadlessSession::start()
{
  start_system();
  return WinInitialize(0);
}

}
