// SPDX-License-Identifier: MIT
// The accessibility tree: what the window system shows, as a screen reader
// reads it. Every node is named by a NodeRef (a window, and a part of it),
// and everything about it is read from the window tree and the controls'
// states when it is asked for, so the tree never goes stale and costs
// nothing while no one asks: a list of 32,767 items is 32,767 refs that are
// never made until their index is asked for.
//
// Texts are code page 850 bytes, as the windows hold them; rectangles are in
// desktop units (y up from the desktop's lower-left corner). Whoever serves
// the tree to the outside (the accessibility bus) turns both into its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/classic/tavwin.h"
#include "platform/core/geometry.h"

namespace tav::access {

enum class Role : std::uint8_t {
  Application,
  Frame, // a frame window with a title bar: the main window
  Dialog, // a frame run modally for its owner
  Alert, // a message box
  MenuBar,
  Menu, // a pull-down (the bar's item that opens it), or a system menu
  MenuItem,
  Separator,
  List,
  ListItem,
  PushButton,
  Label, // static text, or a message box's text
};

enum State : std::uint32_t {
  Enabled = 1u << 0, // takes input; sensitive
  Visible = 1u << 1,
  Showing = 1u << 2, // visible, and every ancestor too
  Focusable = 1u << 3,
  Focused = 1u << 4,
  Selectable = 1u << 5,
  Selected = 1u << 6,
  Active = 1u << 7, // the top-level window the keys go to
  Default = 1u << 8, // the push button that Enter presses
  Modal = 1u << 9,
  ManagesDescendants = 1u << 10, // children are made when asked for
  Expandable = 1u << 11,
  Expanded = 1u << 12,
  SingleLine = 1u << 13,
};

// A node: a window (index and sub -1), or a part of one. The parts:
//   list box      {list, item}
//   menu bar      {bar, entry}: the entry (a Menu when it opens a pull-down)
//                 {bar, entry, item}: an item of that pull-down
//   system menu   {menu, item}
//   message box   {box, 0}: its text
// The application is {NULLHANDLE}.
struct NodeRef {
  HWND window { NULLHANDLE };
  int index { -1 };
  int sub { -1 };
  bool is_application() const { return window == NULLHANDLE; }
  friend bool operator==(NodeRef const&, NodeRef const&) = default;
};

struct Facts {
  Role role { Role::Application };
  std::string name;
  std::uint32_t states { 0 };
  // Where it is on the desktop; empty for what is not on the screen (a
  // pull-down's item while the pull-down is closed).
  core::Rect extents;
  // The letter that chooses it where it is shown (a menu's mnemonic), and
  // the key that chooses it from anywhere (a menu item's accelerator, as
  // shown: "F5"); empty when there is none.
  char mnemonic { 0 };
  std::string accelerator;
};

// Null when the node is gone (its window destroyed, its item deleted).
std::optional<Facts> describe(NodeRef node);

int child_count(NodeRef node);
// Null when there is no such child.
std::optional<NodeRef> child_at(NodeRef node, int index);
// The application for a top-level node; null for the application itself
// and for a node that is gone.
std::optional<NodeRef> parent_of(NodeRef node);
// Where it is among its parent's children; -1 when it is not.
int index_in_parent(NodeRef node);

// The node that has the keyboard's focus: the highlighted menu item, the
// list's item under its cursor (the selected one, else the first, selected
// or not), the focused button; the application when none.
NodeRef focused_node();
// The list's selected item, none when nothing is selected.
std::optional<NodeRef> selected_child(NodeRef list);

// What a user can do to the node, by name ("press", "click", "activate").
std::vector<std::string> actions(NodeRef node);
// Does the action the way the user's keys would, by posting messages: it
// never runs a window procedure itself, so it may be called from inside
// the window system's wait. False when the node or the action is not there
// or cannot be done now (a disabled item, a window that takes no input).
bool do_action(NodeRef node, int action);

}
