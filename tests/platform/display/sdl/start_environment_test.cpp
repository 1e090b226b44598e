#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/display/sdl/sdl_window.h"

namespace tav::display::sdl {

namespace {

std::optional<std::string> variable(char const* name)
{
  char const* v = std::getenv(name);
  return v ? std::optional<std::string> { v } : std::nullopt;
}

void put(char const* name, std::optional<std::string> const& value)
{
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

// A runtime folder of its own, with or without a bus socket in it.
struct RuntimeFolder {
  std::filesystem::path path;
  explicit RuntimeFolder(bool with_bus)
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "tav-runtime-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    if (with_bus)
      std::ofstream { path / "bus" };
  }
  ~RuntimeFolder() { std::filesystem::remove_all(path); }
};

}

// A variable set for a while is given back as it was: unset stays unset,
// empty stays empty, a value comes back.
TEST(ScopedVariable, GivesTheVariableBackAsItWas)
{
  for (std::optional<std::string> const& before : { std::optional<std::string> {}, std::optional<std::string> { "" },
           std::optional<std::string> { "de_DE.UTF-8" } }) {
    put("TAV_SCOPED_TEST", before);
    {
      ScopedVariable const scoped { "TAV_SCOPED_TEST", "C" };
      EXPECT_EQ(variable("TAV_SCOPED_TEST"), "C");
    }
    EXPECT_EQ(variable("TAV_SCOPED_TEST"), before) << "was " << before.value_or("(unset)");
  }
  ::unsetenv("TAV_SCOPED_TEST");
}

// SDL starts in the C locale, whatever the user's; a bus address is given
// only where none is named and none listens at the usual socket, and it is
// that socket's, so that the bus library connects and fails instead of
// forking a helper. Everything is as it was afterwards.
TEST(StartEnvironment, CLocaleAndABusAddressOnlyWhereNoneWouldBeFound)
{
  struct Case {
    char const* what;
    bool bus_socket;
    std::optional<std::string> address;
    bool address_given;
  };
  Case const cases[] = {
    { "no address, no socket", false, std::nullopt, true },
    { "no address, a socket", true, std::nullopt, false },
    { "an address named", false, std::string { "unix:path=/somewhere/else" }, false },
  };
  auto const lc_all = variable("LC_ALL");
  auto const runtime = variable("XDG_RUNTIME_DIR");
  auto const address = variable("DBUS_SESSION_BUS_ADDRESS");
  for (Case const& c : cases) {
    RuntimeFolder const folder { c.bus_socket };
    put("LC_ALL", std::string { "de_DE.UTF-8" });
    put("XDG_RUNTIME_DIR", folder.path.string());
    put("DBUS_SESSION_BUS_ADDRESS", c.address);
    {
      StartEnvironment const environment;
      EXPECT_EQ(variable("LC_ALL"), "C") << c.what;
      if (c.address_given)
        EXPECT_EQ(variable("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + (folder.path / "bus").string()) << c.what;
      else
        EXPECT_EQ(variable("DBUS_SESSION_BUS_ADDRESS"), c.address) << c.what;
    }
    EXPECT_EQ(variable("LC_ALL"), "de_DE.UTF-8") << c.what;
    EXPECT_EQ(variable("DBUS_SESSION_BUS_ADDRESS"), c.address) << c.what;
  }
  put("LC_ALL", lc_all);
  put("XDG_RUNTIME_DIR", runtime);
  put("DBUS_SESSION_BUS_ADDRESS", address);
}

}
