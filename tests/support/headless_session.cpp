#include "tests/support/headless_session.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/core/system.h"
#include "platform/display/device_registry.h"
#include "shell/tavrine.h"

namespace tav::testing {

HeadlessSession::HeadlessSession(display::cell::CellSize size, display::cell::CellFaces faces)
    : m_screen(std::make_shared<display::headless::HeadlessScreen>(size))
{
  auto device = std::make_unique<display::cell::CellDevice>(
      std::make_unique<display::headless::HeadlessPresenter>(m_screen), std::move(faces));
  m_device = device.get();
  display::install_device(std::move(device));
  m_previous_dir = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrine-test-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    std::abort();
  m_dir = pattern;
  std::filesystem::current_path(m_dir);
  hwndFrame = NULLHANDLE;
  hwndClient = NULLHANDLE;
  fDialogOpen = 0;
  lCharWidth = 0;
}

HeadlessSession::~HeadlessSession()
{
  // A program that ended without WinTerminate leaves the system running;
  // the session ends it, so the next one starts afresh.
  core::stop_system();
  display::install_device(nullptr);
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

void HeadlessSession::use_device(std::unique_ptr<display::Device> device)
{
  display::install_device(std::move(device));
}

HAB HeadlessSession::start()
{
  return WinInitialize(0);
}

int HeadlessSession::run_program()
{
  char name[] = "tavrine";
  char* argv[] = { name, nullptr };
  return TavrineMain(1, argv);
}

std::string text_records(std::initializer_list<std::string_view> lines)
{
  std::string all;
  for (auto line : lines) {
    std::string record(line.substr(0, 75));
    record.resize(75, ' ');
    all += record;
    all += "\r\n";
  }
  return all;
}

}
