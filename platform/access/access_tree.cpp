// SPDX-License-Identifier: MIT
#include "platform/access/access_tree.h"

#include <algorithm>

#include "platform/controls/list_box.h"
#include "platform/controls/menu.h"
#include "platform/controls/menu_layout.h"
#include "platform/controls/message_box.h"
#include "platform/core/activity.h"
#include "platform/core/class_names.h"
#include "platform/core/messages.h"
#include "platform/core/modal_loop.h"
#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "platform/display/program_identity.h"
#include "platform/frame/frame_window.h"

namespace tav::access {

namespace {

using controls::ListBoxState;
using controls::MenuEntry;
using controls::MenuState;
using core::Rect;

// What a window is in the tree. A window of no kind of its own (a frame's
// client, say) is passed through: its children stand in its place.
enum class Kind : std::uint8_t {
  None, // not in the tree, nor its children (a title bar, a bar's pull-down)
  PassThrough,
  Frame,
  Dialog,
  Alert,
  SystemMenu,
  MenuBar,
  List,
  PushButton,
  Label,
};

Kind kind_of(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  if (!window || hwnd == HWND_DESKTOP)
    return Kind::None;
  if (auto* menu = core::state_of<MenuState>(window)) {
    if (menu->bar)
      return Kind::MenuBar;
    // A pull-down of a bar is shown in the tree under the bar's item.
    return menu->bar_window ? Kind::None : Kind::SystemMenu;
  }
  if (controls::message_box_state(hwnd))
    return Kind::Alert;
  std::string const& cls = window->class_name;
  if (cls == core::list_box_class)
    return Kind::List;
  if (cls == core::button_class)
    return Kind::PushButton;
  if (cls == core::static_class)
    return Kind::Label;
  if (cls == core::title_bar_class)
    return Kind::None;
  if (cls == core::frame_class) {
    if (core::modality_of(hwnd) == core::Modality::Owner || (window->style & FS_DLGBORDER))
      return Kind::Dialog;
    return Kind::Frame;
  }
  return Kind::PassThrough;
}

bool is_node_window(HWND hwnd)
{
  Kind const k = kind_of(hwnd);
  return k != Kind::None && k != Kind::PassThrough;
}

// The node windows among the window's children, those of passed-through
// children in their place, bottom of the z-order first. A dialog is a
// window of the application's own, wherever its parent is, as it is on the
// screen: it is left out here and listed among the top-level windows.
void collect_child_windows(HWND hwnd, std::vector<NodeRef>& out)
{
  auto* window = core::find_window(hwnd);
  if (!window)
    return;
  for (HWND child : window->children) {
    auto* c = core::find_window(child);
    if (!c || !c->visible())
      continue;
    Kind const k = kind_of(child);
    if (k == Kind::PassThrough)
      collect_child_windows(child, out);
    else if (k == Kind::Dialog && hwnd != HWND_DESKTOP)
      continue;
    else if (k != Kind::None)
      out.push_back({ child });
  }
}

// The dialogs inside the window, at any depth, outermost first.
void collect_dialogs(HWND hwnd, std::vector<NodeRef>& out)
{
  auto* window = core::find_window(hwnd);
  if (!window)
    return;
  for (HWND child : window->children) {
    auto* c = core::find_window(child);
    if (!c || !c->visible())
      continue;
    if (kind_of(child) == Kind::Dialog)
      out.push_back({ child });
    collect_dialogs(child, out);
  }
}

MenuState* bar_of(NodeRef node)
{
  auto* s = controls::menu_state(node.window);
  return s && s->bar ? s : nullptr;
}

MenuEntry const* entry_of(std::vector<MenuEntry> const& entries, int index)
{
  return index >= 0 && index < static_cast<int>(entries.size()) ? &entries[static_cast<std::size_t>(index)] : nullptr;
}

// The entry that a menu node names: a bar's entry, an item of its
// pull-down, or an item of a system menu.
MenuEntry const* menu_entry(NodeRef node)
{
  auto* s = controls::menu_state(node.window);
  if (!s)
    return nullptr;
  MenuEntry const* entry = entry_of(s->entries, node.index);
  if (!entry || node.sub < 0)
    return entry;
  return s->bar ? entry_of(entry->items, node.sub) : nullptr;
}

// The bar's pull-down, if it is open for the entry.
HWND open_popup_for(MenuState const& bar, int entry)
{
  return bar.popup && bar.selected == entry && core::find_window(bar.popup) ? bar.popup : NULLHANDLE;
}

// The rectangle of a pull-down's item, on the desktop.
Rect popup_item_rect(HWND popup, int item)
{
  auto const& m = core::metrics();
  Rect const at = core::screen_rect(popup);
  LONG const top = at.top - m.border.height - static_cast<LONG>(item) * m.menu_item_height;
  return { at.left + m.border.width, top - m.menu_item_height, at.right - m.border.width, top };
}

struct ListGeometry {
  Rect items; // the list's rows, without the scroll bar's column
  int visible { 0 };
};

ListGeometry list_geometry(HWND list, ListBoxState const& s)
{
  Rect const at = core::screen_rect(list);
  ListGeometry g;
  g.items = { at.left, at.bottom, std::max(at.left, at.right - core::metrics().scroll_bar_width), at.top };
  g.visible = static_cast<int>(at.height() / std::max<LONG>(s.item_step, 1));
  return g;
}

// The text that the owner of a list draws, as a sighted user reads it: the
// item's text up to its first CR or LF, where WinDrawText ends a line,
// without the blanks that pad it.
std::string drawn_text(std::string_view text)
{
  text = text.substr(0, text.find_first_of("\r\n"));
  return std::string { text.substr(0, text.find_last_not_of(' ') + 1) };
}

// The item under the list's cursor: the selected one, else the first,
// which the keys select from (Down, Home) and where a screen reader starts
// reading; -1 for an empty list. It has the focus while the list does, and
// is selected only when it is.
int cursor_item(ListBoxState const& s)
{
  if (s.selected >= 0)
    return s.selected;
  return s.items.size() > 0 ? 0 : -1;
}

std::uint32_t window_states(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  std::uint32_t states = 0;
  if (window->enabled())
    states |= Enabled;
  if (window->visible())
    states |= Visible;
  if (core::is_showing(hwnd))
    states |= Showing;
  return states;
}

// The push button that Enter presses in the window that holds it: the one
// with the focus, else the first.
bool is_default_button(HWND button)
{
  auto* window = core::find_window(button);
  auto* parent = window ? core::find_window(window->parent) : nullptr;
  if (!parent)
    return false;
  HWND first = NULLHANDLE;
  for (HWND sibling : parent->children) {
    auto* s = core::find_window(sibling);
    if (!s || s->class_name != core::button_class)
      continue;
    if (sibling == core::focus())
      return sibling == button;
    if (!first)
      first = sibling;
  }
  return first == button;
}

// A frame's or a dialog's name: its title, else its text; a dialog
// without a title bar is known by the text at its top.
std::string frame_name(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  auto* frame = frame::frame_state(hwnd);
  std::string name = frame && !frame->title.empty() ? frame->title : window->text;
  return name.empty() ? core::first_label(hwnd) : name;
}

std::optional<Facts> describe_window(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  Kind const kind = kind_of(hwnd);
  if (!window || kind == Kind::None || kind == Kind::PassThrough)
    return std::nullopt;
  Facts f;
  f.states = window_states(hwnd);
  f.extents = core::screen_rect(hwnd);
  bool const focused = core::focus() == hwnd;
  switch (kind) {
  case Kind::Frame:
  case Kind::Dialog: {
    f.role = kind == Kind::Frame ? Role::Frame : Role::Dialog;
    f.name = frame_name(hwnd);
    break;
  }
  case Kind::Alert:
    f.role = Role::Alert;
    f.name = controls::message_box_state(hwnd)->caption;
    break;
  case Kind::SystemMenu:
    f.role = Role::Menu;
    f.name = "System Menu";
    f.states |= Expanded | Expandable;
    break;
  case Kind::MenuBar:
    f.role = Role::MenuBar;
    break;
  case Kind::List: {
    f.role = Role::List;
    f.states |= Focusable | ManagesDescendants;
    // Named by the static text that labels it, the one before it, unless
    // that text is already the name of the dialog it is in: a screen
    // reader that says the dialog and then the list would say it twice.
    auto* parent = core::find_window(window->parent);
    if (parent)
      for (HWND sibling : parent->children)
        if (auto* s = core::find_window(sibling); s && s->class_name == core::static_class && !s->text.empty()) {
          f.name = s->text;
          break;
        }
    for (HWND up = window->parent; up && up != HWND_DESKTOP;) {
      if (kind_of(up) == Kind::Dialog) {
        if (frame_name(up) == f.name)
          f.name.clear();
        break;
      }
      auto* w = core::find_window(up);
      up = w ? w->parent : NULLHANDLE;
    }
    break;
  }
  case Kind::PushButton:
    f.role = Role::PushButton;
    f.name = window->text;
    f.states |= Focusable;
    if (is_default_button(hwnd))
      f.states |= Default;
    break;
  case Kind::Label:
    f.role = Role::Label;
    f.name = window->text;
    break;
  default:
    return std::nullopt;
  }
  if (focused && (f.states & Focusable))
    f.states |= Focused;
  if (f.role == Role::Frame || f.role == Role::Dialog || f.role == Role::Alert) {
    // A frame stays active while its menu is up (the platform's rule), so
    // that what the menu says is heard as the frame's.
    if (core::is_active(hwnd))
      f.states |= Active;
    if (core::modality_of(hwnd))
      f.states |= Modal;
  }
  return f;
}

std::optional<Facts> describe_list_item(HWND list, int index)
{
  auto* s = core::state_of<ListBoxState>(core::find_window(list));
  if (!s || index < 0 || index >= static_cast<int>(s->items.size()))
    return std::nullopt;
  Facts f;
  f.role = Role::ListItem;
  f.name = drawn_text(s->items.text(static_cast<std::size_t>(index)));
  f.states = (window_states(list) & (Enabled | Visible)) | Selectable | Focusable | SingleLine;
  ListGeometry const g = list_geometry(list, *s);
  int const slot = index - s->top;
  LONG const top = g.items.top - static_cast<LONG>(slot) * s->item_step;
  f.extents = { g.items.left, top - s->item_step, g.items.right, top };
  if (slot >= 0 && slot < g.visible && core::is_showing(list))
    f.states |= Showing;
  if (index == s->selected)
    f.states |= Selected;
  if (index == cursor_item(*s) && core::focus() == list)
    f.states |= Focused;
  return f;
}

std::optional<Facts> describe_menu_entry(NodeRef node)
{
  auto* s = controls::menu_state(node.window);
  MenuEntry const* entry = menu_entry(node);
  if (!s || !entry)
    return std::nullopt;
  Facts f;
  f.name = entry->label;
  f.mnemonic = entry->mnemonic >= 0 ? entry->mnemonic_char() : 0;
  f.accelerator = entry->key;
  bool const separator = (entry->style & MIS_SEPARATOR) != 0;
  f.role = separator ? Role::Separator : Role::MenuItem;
  std::uint32_t const shown = window_states(node.window);
  f.states = shown & (Enabled | Visible | Showing);
  if (!entry->selectable())
    f.states &= ~std::uint32_t { Enabled };
  else
    f.states |= Selectable | Focusable;
  if (s->bar && node.sub < 0) {
    // An entry of the bar: a Menu when it opens a pull-down.
    bool const opens = (entry->style & MIS_SUBMENU) != 0;
    if (opens) {
      f.role = Role::Menu;
      f.states |= Expandable;
    }
    Rect const bar = core::screen_rect(node.window);
    f.extents = { bar.left + controls::bar_item_x(*s, node.index), bar.bottom,
      bar.left + controls::bar_item_x(*s, node.index + 1), bar.top };
    bool const open = opens && open_popup_for(*s, node.index);
    if (open)
      f.states |= Expanded;
    if (s->active && s->selected == node.index) {
      f.states |= Selected;
      if (core::focus() == node.window)
        f.states |= Focused;
    }
    return f;
  }
  // An item of a pull-down: on the screen only while the pull-down is open.
  HWND const popup = s->bar ? open_popup_for(*s, node.index) : node.window;
  int const item = s->bar ? node.sub : node.index;
  f.states &= ~std::uint32_t { Showing | Visible };
  auto* ps = popup ? controls::menu_state(popup) : nullptr;
  if (!ps)
    return f;
  f.states |= window_states(popup) & (Visible | Showing);
  f.extents = popup_item_rect(popup, item);
  if (ps->selected == item && !separator) {
    f.states |= Selected;
    if (core::focus() == popup)
      f.states |= Focused;
  }
  return f;
}

std::vector<NodeRef> listed_children(NodeRef node)
{
  std::vector<NodeRef> out;
  if (node.is_application()) {
    // Each window on the desktop, followed by the dialogs inside it.
    std::vector<NodeRef> tops;
    collect_child_windows(HWND_DESKTOP, tops);
    for (NodeRef const& top : tops) {
      out.push_back(top);
      collect_dialogs(top.window, out);
    }
    return out;
  }
  if (node.sub >= 0)
    return out;
  if (node.index >= 0) {
    // A bar's entry: the items of its pull-down.
    if (auto* s = bar_of(node))
      if (MenuEntry const* entry = entry_of(s->entries, node.index); entry && (entry->style & MIS_SUBMENU))
        for (int i = 0; i < static_cast<int>(entry->items.size()); ++i)
          out.push_back({ node.window, node.index, i });
    return out;
  }
  switch (kind_of(node.window)) {
  case Kind::MenuBar:
  case Kind::SystemMenu: {
    auto* s = controls::menu_state(node.window);
    for (int i = 0; i < static_cast<int>(s->entries.size()); ++i)
      out.push_back({ node.window, i });
    return out;
  }
  case Kind::Alert:
    out.push_back({ node.window, 0 });
    collect_child_windows(node.window, out);
    return out;
  case Kind::Frame:
  case Kind::Dialog:
    collect_child_windows(node.window, out);
    return out;
  default:
    return out;
  }
}

ListBoxState* list_of(NodeRef node)
{
  if (node.index >= 0 || kind_of(node.window) != Kind::List)
    return nullptr;
  return core::state_of<ListBoxState>(core::find_window(node.window));
}

}

std::optional<Facts> describe(NodeRef node)
{
  if (!core::system())
    return std::nullopt;
  if (node.is_application()) {
    Facts f;
    f.role = Role::Application;
    f.name = display::application_name();
    return f;
  }
  if (!core::find_window(node.window))
    return std::nullopt;
  if (node.index < 0)
    return describe_window(node.window);
  switch (kind_of(node.window)) {
  case Kind::List:
    return node.sub < 0 ? describe_list_item(node.window, node.index) : std::nullopt;
  case Kind::MenuBar:
  case Kind::SystemMenu:
    return describe_menu_entry(node);
  case Kind::Alert: {
    if (node.index != 0 || node.sub >= 0)
      return std::nullopt;
    Facts f;
    f.role = Role::Label;
    f.name = controls::message_box_state(node.window)->text;
    f.states = window_states(node.window) & (Enabled | Visible | Showing);
    Rect const at = core::screen_rect(node.window);
    f.extents = at;
    return f;
  }
  default:
    return std::nullopt;
  }
}

int child_count(NodeRef node)
{
  if (!core::system() || (!node.is_application() && !core::find_window(node.window)))
    return 0;
  if (auto* s = list_of(node))
    return static_cast<int>(s->items.size());
  return static_cast<int>(listed_children(node).size());
}

std::optional<NodeRef> child_at(NodeRef node, int index)
{
  if (!core::system() || index < 0 || (!node.is_application() && !core::find_window(node.window)))
    return std::nullopt;
  if (auto* s = list_of(node)) {
    if (index >= static_cast<int>(s->items.size()))
      return std::nullopt;
    return NodeRef { node.window, index };
  }
  auto const children = listed_children(node);
  if (index >= static_cast<int>(children.size()))
    return std::nullopt;
  return children[static_cast<std::size_t>(index)];
}

std::optional<NodeRef> parent_of(NodeRef node)
{
  if (node.is_application() || !core::system() || !core::find_window(node.window))
    return std::nullopt;
  if (node.sub >= 0)
    return NodeRef { node.window, node.index };
  if (node.index >= 0)
    return NodeRef { node.window };
  if (kind_of(node.window) == Kind::Dialog)
    return NodeRef {};
  for (auto* window = core::find_window(node.window); window;) {
    HWND const parent = window->parent;
    if (parent == HWND_DESKTOP)
      return NodeRef {};
    if (is_node_window(parent))
      return NodeRef { parent };
    window = core::find_window(parent);
  }
  return std::nullopt;
}

int index_in_parent(NodeRef node)
{
  auto const parent = parent_of(node);
  if (!parent)
    return -1;
  if (list_of(*parent))
    return node.index;
  auto const siblings = listed_children(*parent);
  auto const it = std::find(siblings.begin(), siblings.end(), node);
  return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

NodeRef focused_node()
{
  HWND const focus = core::focus();
  auto* window = core::find_window(focus);
  if (!window)
    return {};
  if (auto* s = controls::menu_state(focus)) {
    if (s->bar)
      return s->selected >= 0 ? NodeRef { focus, s->selected } : NodeRef { focus };
    if (auto* bar = s->bar_window ? controls::menu_state(s->bar_window) : nullptr) {
      if (s->selected >= 0)
        return { s->bar_window, bar->selected, s->selected };
      return { s->bar_window, bar->selected };
    }
    return s->selected >= 0 ? NodeRef { focus, s->selected } : NodeRef { focus };
  }
  if (auto* s = core::state_of<ListBoxState>(window); s && cursor_item(*s) >= 0)
    return { focus, cursor_item(*s) };
  for (HWND h = focus; h != HWND_DESKTOP;) {
    if (is_node_window(h))
      return { h };
    auto* w = core::find_window(h);
    if (!w)
      break;
    h = w->parent;
  }
  return {};
}

std::optional<NodeRef> selected_child(NodeRef list)
{
  auto* s = list_of(list);
  if (!s || s->selected < 0)
    return std::nullopt;
  return NodeRef { list.window, s->selected };
}

std::vector<std::string> actions(NodeRef node)
{
  auto const facts = describe(node);
  if (!facts)
    return {};
  switch (facts->role) {
  case Role::PushButton:
    return { "press" };
  case Role::MenuItem:
    return { "click" };
  case Role::Menu:
    return node.index >= 0 && facts->mnemonic ? std::vector<std::string> { "click" } : std::vector<std::string> {};
  case Role::ListItem:
    return { "select", "activate" };
  default:
    return {};
  }
}

bool do_action(NodeRef node, int action)
{
  auto const facts = describe(node);
  if (!facts || action < 0 || action >= static_cast<int>(actions(node).size()) || !(facts->states & Enabled))
    return false;
  switch (facts->role) {
  case Role::PushButton: {
    // As the button's own press does: its command to its owner.
    auto* window = core::find_window(node.window);
    HWND const owner = window->owner ? window->owner : window->parent;
    if (!core::accepts_input(node.window))
      return false;
    return core::post_message(owner, WM_COMMAND, MPFROMSHORT(window->id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }
  case Role::MenuItem: {
    // As choosing the item does: its command to the frame the menu serves.
    auto* s = controls::menu_state(node.window);
    MenuEntry const* entry = menu_entry(node);
    if (!s || !entry || !core::accepts_input(s->notify))
      return false;
    return core::post_message(s->notify, s->command_msg, MPFROMSHORT(entry->id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  }
  case Role::Menu: {
    // As its letter with Alt does: typed to the frame that holds the bar.
    auto* bar = core::find_window(node.window);
    if (!bar || !core::accepts_input(bar->parent))
      return false;
    return core::post_message(bar->parent, WM_CHAR, MPFROMSHORT(KC_ALT | KC_CHAR),
        MPFROM2SHORT(static_cast<unsigned char>(facts->mnemonic), 0));
  }
  case Role::ListItem: {
    // Selecting, and for activate Enter on the selection: LN_ENTER to the
    // list's owner once the selection is there.
    auto* window = core::find_window(node.window);
    if (!core::accepts_input(node.window))
      return false;
    bool const posted = core::post_message(node.window, LM_SELECTITEM, MPFROMSHORT(node.index), MPFROMLONG(TRUE));
    if (action == 0 || !posted)
      return posted;
    HWND const owner = window->owner ? window->owner : window->parent;
    return core::post_message(owner, WM_CONTROL, MPFROM2SHORT(window->id, LN_ENTER), MPFROMLONG(node.window));
  }
  default:
    return false;
  }
}

}
