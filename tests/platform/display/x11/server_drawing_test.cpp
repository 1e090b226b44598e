// SPDX-License-Identifier: MIT
// Who draws the frames: the server where the pixels would cross the
// connection and it offers RENDER, pixels otherwise, and either when asked
// for measuring.
#include <gtest/gtest.h>

#include "platform/display/x11/server_drawing.h"

namespace tav::display::x11 {
namespace {

TEST(ServerDrawingChoice, TheServerDrawsWhereThePixelsWouldCrossALinkAndRenderIsThere)
{
  struct Case {
    char const* word;
    bool render;
    bool shared;
    bool server;
  };
  Case const cases[] = {
    { nullptr, true, false, true }, // a TCP display, another IPC namespace
    { nullptr, true, true, false }, // local: the server reads the pixels in place
    { nullptr, false, false, false }, // ssh -X untrusted: neither RENDER nor MIT-SHM
    { nullptr, false, true, false },
    { "server", true, true, true },
    { "server", false, false, false }, // asked for, but there is nothing to draw with
    { "pixels", true, false, false },
    { "pixels", true, true, false },
    { "", true, false, true }, // a word of neither kind is the default
    { "Server", true, true, false },
  };
  for (Case const& c : cases)
    EXPECT_EQ(server_draws(drawing_choice(c.word), c.render, c.shared), c.server)
        << (c.word ? c.word : "(unset)") << ", RENDER " << c.render << ", shared " << c.shared;
}

}
}
