// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/twm.h"

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <thread>

// After the project's headers: X's define None, Bool and Status.
#include <X11/Xlib.h>

namespace tav::e2e_gui {

namespace {

// Xlib hands an error handler no data of the caller's, so the answer comes back through this
// global, cleared before each probe.
bool g_refused = false;

int note_refusal(Display*, XErrorEvent* error)
{
  g_refused = error->error_code == BadAccess;
  return 0;
}

// Whether another client holds the root's redirection: asking for it too
// is refused then.
bool managed(Xvfb const& x)
{
  Display* display = XOpenDisplay(x.display().c_str());
  if (!display)
    return false;
  g_refused = false;
  XErrorHandler const before = XSetErrorHandler(note_refusal);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  // XSelectInput only queues the request. The round trip brings any refusal in while note_refusal
  // is still installed; Xlib's default handler would end the test program.
  XSync(display, False);
  XSetErrorHandler(before);
  // Where the probe was granted the redirection, closing its connection gives it up again, leaving
  // it free for twm.
  XCloseDisplay(display);
  return g_refused;
}

}

Twm::Twm(Xvfb const& x)
{
  e2e::SpawnRequest request;
  request.argv = { "twm" };
  request.working_directory = std::filesystem::temp_directory_path();
  request.environment = x.environment();
  request.stdin_source = e2e::StdinSource::DevNull;
  m_process = std::make_unique<e2e::PtyProcess>(request);
  auto const deadline = Clock::now() + kDeadline;
  while (!managed(x)) {
    // A twm that has exited ends the wait early. After a throw here ~Twm does not run, only
    // m_process's own destructor.
    if (Clock::now() > deadline || !m_process->running())
      throw std::runtime_error("twm did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

Twm::~Twm()
{
  m_process->signal(SIGTERM);
  if (!wait_exit(*m_process, std::chrono::seconds(5)))
    m_process->signal(SIGKILL);
}

}
