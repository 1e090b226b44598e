// SPDX-License-Identifier: MIT
// The X presenter in the test's own process, on a display of the test's
// own and no window manager: each desktop window of an arrangement is an X
// window carrying what ICCCM and EWMH have a window manager read of it
// (its names in both encodings, its type, its owner, its state), at the
// place the desktop gives it on the screen, and it goes when an
// arrangement leaves it out.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/display/x11/x_desktop.h"
#include "tests/e2e_gui/eventually.h"
#include "tests/e2e_gui/window_properties.h"
#include "tests/e2e_gui/x_session.h"

namespace tav::e2e_gui {
namespace {

using display::DesktopWindow;
using display::DesktopWindowKind;

// DISPLAY names the test's own server while the object lives.
class DisplayVariable {
  public:
  explicit DisplayVariable(std::string const& display)
  {
    if (char const* was = std::getenv("DISPLAY"))
      m_was = was;
    ::setenv("DISPLAY", display.c_str(), 1);
  }
  ~DisplayVariable()
  {
    if (m_was)
      ::setenv("DISPLAY", m_was->c_str(), 1);
    else
      ::unsetenv("DISPLAY");
  }
  DisplayVariable(DisplayVariable const&) = delete;
  DisplayVariable& operator=(DisplayVariable const&) = delete;

  private:
  std::optional<std::string> m_was;
};

// xdotool's decimal id as xprop writes it.
std::string hex(std::string const& decimal)
{
  std::ostringstream out;
  out << "0x" << std::hex << std::stoul(decimal);
  return out.str();
}

TEST(XPresenter, EachDesktopWindowIsAnXWindowWithItsProperties)
{
  Xvfb x;
  DisplayVariable const use { x.display() };
  std::string error;
  std::unique_ptr<display::x11::XDesktop> desktop = display::x11::XDesktop::open(error);
  ASSERT_TRUE(desktop) << error;
  ASSERT_EQ(desktop->width(), 1024);
  ASSERT_EQ(desktop->height(), 768);

  DesktopWindow main;
  main.id = 1;
  main.kind = DesktopWindowKind::Main;
  main.rect = { 0, 0, 400, 300 };
  main.title = "Headlines \x82t\x82"; // été in code page 850
  main.active = true;
  DesktopWindow dialog;
  dialog.id = 2;
  dialog.kind = DesktopWindowKind::Dialog;
  dialog.owner = 1;
  dialog.rect = { 100, 200, 400, 500 };
  dialog.title = "Find";
  dialog.modal = true;
  desktop->arrange({ main, dialog });

  std::string const m = window_named(x, "Headlines .*");
  std::string const d = window_named(x, "Find");
  ASSERT_FALSE(m.empty());
  ASSERT_FALSE(d.empty());
  EXPECT_NE(prop(x, m, "_NET_WM_NAME").find("\"Headlines \xC3\xA9t\xC3\xA9\""), std::string::npos);
  EXPECT_NE(prop(x, m, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos);
  EXPECT_NE(prop(x, d, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos);
  EXPECT_NE(prop(x, d, "WM_TRANSIENT_FOR").find(hex(m)), std::string::npos);
  EXPECT_NE(prop(x, d, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"), std::string::npos);
  EXPECT_EQ(prop(x, m, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"), std::string::npos);
  // Both in the main window's group, which the close button asks to close.
  EXPECT_NE(prop(x, d, "WM_HINTS").find(hex(m)), std::string::npos);
  EXPECT_NE(prop(x, d, "WM_PROTOCOLS").find("WM_DELETE_WINDOW"), std::string::npos);

  // The desktop's origin is the work area's lower-left corner, y upward.
  std::optional<Geometry> const gm = geometry(x, m);
  std::optional<Geometry> const gd = geometry(x, d);
  ASSERT_TRUE(gm && gd);
  EXPECT_EQ((std::array { gm->x, gm->y, gm->w, gm->h }), (std::array<long, 4> { 0, 468, 400, 300 }));
  EXPECT_EQ((std::array { gd->x, gd->y, gd->w, gd->h }), (std::array<long, 4> { 100, 268, 300, 300 }));

  // A title changed is listed again; a window left out goes.
  main.title = "Headlines - items.txt";
  desktop->arrange({ main });
  EXPECT_TRUE(eventually(
      [&] { return prop(x, m, "WM_NAME").find("\"Headlines - items.txt\"") != std::string::npos; }, kDeadline));
  EXPECT_TRUE(eventually(
      [&] { return prop(x, d, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG") == std::string::npos; },
      kDeadline));
}

}
}
