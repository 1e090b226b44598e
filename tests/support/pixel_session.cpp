#include "tests/support/pixel_session.h"

#include <stdexcept>

namespace tav::testing {

using namespace display;
using sdl::PixelBuffer;
using sdl::PixelRect;

ScriptedPixelScreen::ScriptedPixelScreen(int width, int height, int dpi)
    : m_width(width)
    , m_height(height)
    , m_dpi(dpi)
{
}

ScriptedPixelScreen& ScriptedPixelScreen::add(Step step, Millis after)
{
  m_clock += after;
  if (auto* e = std::get_if<TimedDeviceEvent>(&step))
    e->time = m_clock;
  if (m_inserting)
    m_script.insert(m_script.begin() + static_cast<std::ptrdiff_t>((*m_inserting)++), std::move(step));
  else
    m_script.push_back(std::move(step));
  return *this;
}

ScriptedPixelScreen& ScriptedPixelScreen::key(Key key, bool alt)
{
  return add(TimedDeviceEvent { KeyEvent { key, 0, alt }, 0 }, 1000);
}

ScriptedPixelScreen& ScriptedPixelScreen::ch(char c, bool alt)
{
  return add(TimedDeviceEvent { KeyEvent { Key::Char, static_cast<std::uint8_t>(c), alt }, 0 }, 1000);
}

ScriptedPixelScreen& ScriptedPixelScreen::click(Point at, Millis after)
{
  add(TimedDeviceEvent { PointerEvent { MouseAction::Press, 1, at }, 0 }, after);
  return add(TimedDeviceEvent { PointerEvent { MouseAction::Release, 1, at }, 0 }, 10);
}

ScriptedPixelScreen& ScriptedPixelScreen::drag(Point from, Point to)
{
  add(TimedDeviceEvent { PointerEvent { MouseAction::Press, 1, from }, 0 }, 1000);
  add(TimedDeviceEvent { PointerEvent { MouseAction::Move, 0, to }, 0 }, 50);
  return add(TimedDeviceEvent { PointerEvent { MouseAction::Release, 1, to }, 0 }, 50);
}

ScriptedPixelScreen& ScriptedPixelScreen::press(Point at)
{
  return add(TimedDeviceEvent { PointerEvent { MouseAction::Press, 1, at }, 0 }, 1000);
}

ScriptedPixelScreen& ScriptedPixelScreen::move(Point to)
{
  return add(TimedDeviceEvent { PointerEvent { MouseAction::Move, 0, to }, 0 }, 50);
}

ScriptedPixelScreen& ScriptedPixelScreen::focus(bool focused)
{
  return add(TimedDeviceEvent { FocusEvent { focused }, 0 }, 1000);
}

ScriptedPixelScreen& ScriptedPixelScreen::resize(int width, int height)
{
  return add(Resize { width, height }, 1000);
}

ScriptedPixelScreen& ScriptedPixelScreen::check(Check check)
{
  return add(std::move(check), 0);
}

void ScriptedPixelScreen::show(PixelBuffer const&, std::vector<PixelRect> const& areas)
{
  m_shown.push_back(areas);
}

void ScriptedPixelScreen::wait(PixelBuffer& pixels, sdl::Argb background, std::vector<TimedDeviceEvent>& out)
{
  // Checks run before the next step: what they see is what was shown.
  while (!m_script.empty() && std::holds_alternative<Check>(m_script.front())) {
    Check check = std::move(std::get<Check>(m_script.front()));
    m_script.pop_front();
    m_inserting = 0;
    check(pixels);
    m_inserting.reset();
  }
  if (m_script.empty()) {
    out.push_back({ HangupEvent {}, m_clock });
    return;
  }
  Step step = std::move(m_script.front());
  m_script.pop_front();
  if (auto* r = std::get_if<Resize>(&step)) {
    m_width = r->width;
    m_height = r->height;
    pixels.resize(m_width, m_height, background);
    out.push_back({ ResizeEvent {}, m_clock });
    return;
  }
  out.push_back(std::get<TimedDeviceEvent>(step));
}

PixelSession::PixelSession(int width, int height)
{
  auto screen = std::make_unique<ScriptedPixelScreen>(width, height);
  m_screen = screen.get();
  std::string error;
  auto device = sdl::PixelDevice::open(std::move(screen), error);
  if (!device)
    throw std::runtime_error("no pixel device: " + error);
  m_device = device.get();
  m_session.use_device(std::move(device));
}

}
