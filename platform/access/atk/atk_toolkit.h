// SPDX-License-Identifier: MIT
// ATK's toolkit for the window system: the application's root object, the
// toolkit's name, and the listeners that the accessibility bridge adds to
// hear the tree's signals. It lives as long as the window system does (the
// program ends it at WinTerminate, as a layer's state); the bridge, when
// one is served, goes first, while everything it may ask about is still
// there.
#pragma once

#include <atk/atk.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/access/atk/atk_tree.h"
#include "platform/display/input_event.h"

namespace tav::access::atk {

class BusService;

class AtkToolkit final {
  public:
  AtkToolkit();
  ~AtkToolkit();
  AtkToolkit(AtkToolkit const&) = delete;
  AtkToolkit& operator=(AtkToolkit const&) = delete;

  AtkTree& tree() { return m_tree; }

  // A listener for "Toolkit:Type:signal" (the bridge names them so):
  // called on every emission of the type's signal. 0 when there is no such
  // type or signal.
  guint add_listener(GSignalEmissionHook listener, char const* event);
  void remove_listener(guint id);

  // A key event listener (ATK's key snooper), through which the bridge
  // hands every key to the assistive technologies before the window
  // system handles it: one that returns true takes the key. 0 when the
  // window system will not show the keys.
  guint add_key_listener(AtkKeySnoopFunc listener, gpointer data);
  void remove_key_listener(guint id);
  // Hands the key to every key listener; true when one took it.
  bool tell_key(display::KeyReport const& key, std::int64_t time);

  // Loads the bridge and serves the accessibility bus from the window
  // system's wait. Null when it serves; else why it cannot, in a string
  // that lives as long as the module.
  char const* serve_bus();

  private:
  struct Listener {
    guint signal { 0 };
    gulong hook { 0 };
  };
  std::map<guint, Listener> m_listeners;
  guint m_next_listener { 1 };
  std::map<guint, std::pair<AtkKeySnoopFunc, gpointer>> m_key_listeners;
  AtkTree m_tree;
  std::unique_ptr<BusService> m_bus;
};

// The running window system's toolkit, made on first use and ended with
// the system; null while no window system runs (or for want of memory).
AtkToolkit* toolkit();

}
