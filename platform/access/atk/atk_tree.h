// SPDX-License-Identifier: MIT
// The accessibility tree as ATK objects: one object for each node that
// someone has asked for, kept while its node is there, so that a client
// sees the same object for the same node each time. Nothing is made until
// it is asked for: a list's items are made one by one, as they are read.
//
// Changes are told as ATK signals when refresh() is called, which the bus
// service does each time the window system is about to sleep (the queue is
// empty and the screen shows everything): focus, selection, windows opened
// and closed, the active window.
#pragma once

#include <atk/atk.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/access/access_tree.h"

namespace tav::access::atk {

class AtkTree {
  public:
  AtkTree();
  ~AtkTree();
  AtkTree(AtkTree const&) = delete;
  AtkTree& operator=(AtkTree const&) = delete;

  // The application's object. Borrowed: the tree keeps it.
  AtkObject* root() { return m_root; }
  // The node's object, made on first use; null when the node is gone.
  // Borrowed: the tree keeps it while the node is there.
  AtkObject* object(NodeRef node);

  // Tells the listeners what changed since the last call, and lets go of
  // the objects whose nodes are gone (they turn defunct).
  void refresh();

  // An action posted work for the window system: true once, then false
  // until another does.
  void note_posted() { m_posted = true; }

  // Tells the active window and the focus again at the next refresh, as
  // if they had just come to be: for listeners that could not hear them
  // the first time (a bridge not yet told who listens).
  void tell_again()
  {
    m_active = NULLHANDLE;
    m_focus_told = false;
  }
  bool take_posted() { return std::exchange(m_posted, false); }

  private:
  using Key = std::tuple<HWND, int, int>;
  static Key key_of(NodeRef node) { return { node.window, node.index, node.sub }; }
  // The object of a node, only if it has been made.
  AtkObject* existing(NodeRef node) const;
  void tell_focus(NodeRef focus);
  // Tells the windows opened and the active one; gives those that closed.
  std::vector<NodeRef> tell_windows();
  void tell_closed(std::vector<NodeRef> const& closed);
  void tell_selections();
  void let_go_of_the_gone();

  AtkObject* m_root { nullptr };
  std::map<Key, AtkObject*> m_objects;
  NodeRef m_focus;
  bool m_focus_told { false };
  std::vector<NodeRef> m_windows;
  HWND m_active { NULLHANDLE };
  std::map<HWND, int> m_selections; // each list's selected item, as last told
  bool m_posted { false };
};

// The running window system's tree (its toolkit's), made on first use;
// null while no window system runs.
AtkTree* tree();

// The node an object of the tree stands for; null for another object.
std::optional<NodeRef> node_of(AtkObject* object);

// Code page 850 bytes as UTF-8, each byte as the glyph that shows it.
std::string to_utf8(std::string_view bytes);

}
