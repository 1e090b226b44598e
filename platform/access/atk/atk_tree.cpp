// SPDX-License-Identifier: MIT
#include "platform/access/atk/atk_tree.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/access/atk/host.h"
#include "platform/display/codepage/code_page.h"

// The GObject types of the tree's objects. Each stands for one node; which
// interfaces its type has follows the node's role, because a client reads
// what an object can do from its type: every object is a component (it has
// extents), a push button, menu item or list item has actions, a list has a
// selection, a top-level window is a window.
extern "C" {

// GObject casts between this and AtkObject by address, so parent must stay the first member. The
// instance is allocated zero-filled and no C++ constructor or destructor runs for it, so the
// fields must be plain data; finalize frees the two strings by hand.
struct TavAccessible {
  AtkObject parent;
  // NodeRef's own initializers do not run here: until make_object assigns the node, the zero fill
  // leaves index and sub at 0, not -1.
  tav::access::NodeRef node;
  // What get_name and get_keybinding last returned: ATK lends the strings,
  // so the object keeps them until it is asked again.
  gchar* name;
  gchar* key_binding;
};

struct TavAccessibleClass {
  AtkObjectClass parent_class;
};
}

namespace {

using tav::access::NodeRef;
using tav::access::Role;
namespace access = tav::access;
namespace host = tav::access::atk::host;

// Declared ahead because self_of checks against the base type, while the registrations further
// down need the functions that call self_of.
GType tav_accessible_get_type();
GType tav_actionable_get_type();
GType tav_list_accessible_get_type();
GType tav_window_accessible_get_type();

// Null for a null pointer or an object of a foreign type. The actionable, list and window types
// pass, being derived from TavAccessible, and so does an interface pointer such as AtkComponent*,
// which is the object's own address.
TavAccessible* self_of(gpointer object)
{
  return G_TYPE_CHECK_INSTANCE_TYPE(object, tav_accessible_get_type()) ? reinterpret_cast<TavAccessible*>(object)
                                                                       : nullptr;
}

// Null for a foreign object, for a node that is gone, and while no window system runs; the callers
// treat all three alike.
std::optional<access::Facts> facts_of(gpointer object)
{
  auto* self = self_of(object);
  if (!self || !host::system_running())
    return std::nullopt;
  return host::describe(self->node);
}

// Makes the object if the tree has none yet. The pointer is borrowed from the tree, so a function
// that must hand its caller a reference (ref_child, ref_selection) adds one itself.
AtkObject* object_of(std::optional<NodeRef> node)
{
  auto* tree = tav::access::atk::tree();
  return node && tree ? tree->object(*node) : nullptr;
}

// Lends the string: kept in the slot until the next call replaces it.
gchar const* lend(gchar*& slot, std::string const& text)
{
  // Unchanged text keeps its pointer, so asking twice does not invalidate the string lent first. A
  // slot is null until its first use, hence the test before the comparison.
  if (slot && text == slot)
    return slot;
  g_free(slot);
  slot = g_strdup(text.c_str());
  return slot;
}

AtkRole atk_role(Role role)
{
  switch (role) {
  case Role::Application:
    return ATK_ROLE_APPLICATION;
  case Role::Frame:
    return ATK_ROLE_FRAME;
  case Role::Dialog:
    return ATK_ROLE_DIALOG;
  case Role::Alert:
    return ATK_ROLE_ALERT;
  case Role::MenuBar:
    return ATK_ROLE_MENU_BAR;
  case Role::Menu:
    return ATK_ROLE_MENU;
  case Role::MenuItem:
    return ATK_ROLE_MENU_ITEM;
  case Role::Separator:
    return ATK_ROLE_SEPARATOR;
  case Role::List:
    // A list of one column is a table to ATK, as desktop toolkits give
    // their lists: a screen reader asks a table its rows and columns,
    // where it counts a plain list's or a list box's items one by one
    // (Orca 43 took 2.9 s for 32,767 of them at each announcement).
    return ATK_ROLE_TABLE;
  case Role::ListItem:
    return ATK_ROLE_TABLE_CELL;
  case Role::PushButton:
    return ATK_ROLE_PUSH_BUTTON;
  case Role::Label:
    return ATK_ROLE_LABEL;
  }
  return ATK_ROLE_UNKNOWN;
}

// Enabled is listed twice because ATK splits it into enabled and sensitive. A state missing from
// this table reaches clients only if ref_state_set adds it separately, as it does SingleLine.
constexpr std::array<std::pair<access::State, AtkStateType>, 14> k_states { {
    { access::Enabled, ATK_STATE_ENABLED },
    { access::Enabled, ATK_STATE_SENSITIVE },
    { access::Visible, ATK_STATE_VISIBLE },
    { access::Showing, ATK_STATE_SHOWING },
    { access::Focusable, ATK_STATE_FOCUSABLE },
    { access::Focused, ATK_STATE_FOCUSED },
    { access::Selectable, ATK_STATE_SELECTABLE },
    { access::Selected, ATK_STATE_SELECTED },
    { access::Active, ATK_STATE_ACTIVE },
    { access::Default, ATK_STATE_DEFAULT },
    { access::Modal, ATK_STATE_MODAL },
    { access::ManagesDescendants, ATK_STATE_MANAGES_DESCENDANTS },
    { access::Expandable, ATK_STATE_EXPANDABLE },
    { access::Expanded, ATK_STATE_EXPANDED },
} };

// AtkObject

gchar const* get_name(AtkObject* object)
{
  auto* self = self_of(object);
  auto const facts = facts_of(object);
  if (!self || !facts)
    return nullptr;
  return lend(self->name, tav::access::atk::to_utf8(facts->name));
}

// The parent is lent without a new reference, as ATK expects of get_parent, and is made here if
// nobody has asked for it before.
AtkObject* get_parent(AtkObject* object)
{
  auto* self = self_of(object);
  return self ? object_of(host::parent_of(self->node)) : nullptr;
}

gint get_n_children(AtkObject* object)
{
  auto* self = self_of(object);
  return self && host::system_running() ? host::child_count(self->node) : 0;
}

// The caller owns the result and will unref it, so a reference is added to the one the tree keeps.
// Asking for child 500 of a list makes the object of that item, not those of the items before it.
AtkObject* ref_child(AtkObject* object, gint index)
{
  auto* self = self_of(object);
  if (!self || !host::system_running())
    return nullptr;
  AtkObject* child = object_of(host::child_at(self->node, index));
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint get_index_in_parent(AtkObject* object)
{
  auto* self = self_of(object);
  return self && host::system_running() ? host::index_in_parent(self->node) : -1;
}

// INVALID says that the node is gone; UNKNOWN, from atk_role, would say that it is there but its
// role has no mapping.
AtkRole get_role(AtkObject* object)
{
  auto const facts = facts_of(object);
  return facts ? atk_role(facts->role) : ATK_ROLE_INVALID;
}

AtkStateSet* ref_state_set(AtkObject* object)
{
  AtkStateSet* set = atk_state_set_new();
  auto const facts = facts_of(object);
  // A node that is gone reports DEFUNCT and nothing else, so a client never sees old states beside
  // it.
  if (!facts) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  for (auto const& [state, atk_state] : k_states)
    if (facts->states & state)
      atk_state_set_add_state(set, atk_state);
  if (facts->states & access::SingleLine)
    atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
  return set;
}

// AtkComponent

// Where the node is on the user's screen, in its pixels, y down: the
// desktop's units, y up from the desktop's lower-left corner, turned round
// and moved to where the desktop lies. Null when the node has no extents.
struct ScreenBox {
  gint x { 0 }, y { 0 }, width { 0 }, height { 0 };
};

std::optional<ScreenBox> screen_extents(AtkComponent* component)
{
  auto* self = self_of(component);
  auto const facts = facts_of(component);
  if (!self || !facts || facts->extents.empty())
    return std::nullopt;
  tav::core::Point const origin = host::screen_origin();
  tav::core::Rect const& e = facts->extents;
  return ScreenBox { static_cast<gint>(origin.x + e.left), static_cast<gint>(origin.y - e.top),
    static_cast<gint>(e.width()), static_cast<gint>(e.height()) };
}

void get_extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords)
{
  gint fx = 0, fy = 0, fw = 0, fh = 0;
  auto* self = self_of(component);
  if (auto const at = screen_extents(component)) {
    fx = at->x;
    fy = at->y;
    fw = at->width;
    fh = at->height;
    // Where the user's desktop places the windows and never says where
    // (Wayland), the screen's coordinates are not known: they are given
    // from the window's top-left corner, as they are asked for relative to
    // the window, which is where a toolkit there puts every window too.
    if (coords == ATK_XY_SCREEN && !host::window_positions_known())
      coords = ATK_XY_WINDOW;
    std::optional<NodeRef> relative;
    if (coords == ATK_XY_WINDOW) {
      // The top-level window the node is in: itself for a window, which is
      // at its own top-left corner.
      for (std::optional<NodeRef> up = self->node; up && !up->is_application(); up = host::parent_of(*up))
        relative = up;
    } else if (coords == ATK_XY_PARENT) {
      relative = host::parent_of(self->node);
    }
    if (relative && !relative->is_application())
      if (AtkObject* other = object_of(relative))
        if (auto const from = screen_extents(ATK_COMPONENT(other))) {
          fx -= from->x;
          fy -= from->y;
        }
  }
  if (x)
    *x = fx;
  if (y)
    *y = fy;
  if (width)
    *width = fw;
  if (height)
    *height = fh;
}

void component_init(AtkComponentIface* iface)
{
  iface->get_extents = get_extents;
}

// AtkAction

gint get_n_actions(AtkAction* action)
{
  auto* self = self_of(action);
  return self && host::system_running() ? static_cast<gint>(host::actions(self->node).size()) : 0;
}

gchar const* get_action_name(AtkAction* action, gint index)
{
  auto* self = self_of(action);
  if (!self || !host::system_running())
    return nullptr;
  // The names are those of a fixed few; ATK lends them for good.
  static constexpr std::array<char const*, 4> k_names { "press", "click", "select", "activate" };
  // These strings die with this call, so the answer is the matching literal from k_names instead.
  // An action name that k_names lacks gives null, and so does an index out of range.
  auto const names = host::actions(self->node);
  if (index < 0 || index >= static_cast<gint>(names.size()))
    return nullptr;
  for (char const* name : k_names)
    if (names[static_cast<std::size_t>(index)] == name)
      return name;
  return nullptr;
}

// TRUE means that the host accepted the action, not that its effect can be seen yet, since it
// works by posted messages. The tree is fetched first so that nothing is posted that note_posted
// could not be told of.
gboolean do_action(AtkAction* action, gint index)
{
  auto* self = self_of(action);
  auto* tree = tav::access::atk::tree();
  if (!self || !tree || !host::do_action(self->node, index))
    return FALSE;
  tree->note_posted();
  return TRUE;
}

// "mnemonic;path of mnemonics from the bar;accelerator", the way desktop
// toolkits give a menu item's keys: "d;<Alt>f:d;F5".
gchar const* get_key_binding(AtkAction* action, gint index)
{
  // Only action 0 has keys. Past this test at least one of letter and accelerator is there; the
  // semicolons stay even around empty parts, so an item with F5 alone gives ";;F5".
  auto* self = self_of(action);
  auto const facts = facts_of(action);
  if (!self || !facts || index != 0 || (!facts->mnemonic && facts->accelerator.empty()))
    return nullptr;
  auto lower = [](char c) { return static_cast<char>(g_ascii_tolower(c)); };
  std::string mnemonic = facts->mnemonic ? std::string(1, lower(facts->mnemonic)) : std::string {};
  std::string path;
  if (facts->mnemonic) {
    std::vector<char> letters;
    // Walks up to the first node that is neither menu nor item, putting each letter in front: item
    // D gives [d], its menu F makes that [f, d], the menu bar ends the walk, and the path reads
    // "<Alt>f:d". A push button ends it at once, with an empty path.
    for (std::optional<NodeRef> n = self->node; n && !n->is_application(); n = host::parent_of(*n)) {
      auto const f = host::describe(*n);
      if (!f || (f->role != Role::Menu && f->role != Role::MenuItem))
        break;
      // One step without a letter breaks the key path from the bar, so the whole path is dropped
      // rather than given in part: "d;;F5".
      if (!f->mnemonic) {
        letters.clear();
        break;
      }
      letters.insert(letters.begin(), lower(f->mnemonic));
    }
    for (std::size_t i = 0; i < letters.size(); ++i)
      path += i == 0 ? std::string("<Alt>") + letters[i] : std::string(":") + letters[i];
  }
  return lend(self->key_binding, mnemonic + ";" + path + ";" + tav::access::atk::to_utf8(facts->accelerator));
}

void action_init(AtkActionIface* iface)
{
  iface->get_n_actions = get_n_actions;
  iface->get_name = get_action_name;
  iface->do_action = do_action;
  iface->get_keybinding = get_key_binding;
}

// AtkSelection: a list's one selected item.

AtkObject* ref_selection(AtkSelection* selection, gint index)
{
  // At most one item is selected, so index 0 is the only place in the selection; the caller owns
  // the reference added below.
  auto* self = self_of(selection);
  if (!self || index != 0 || !host::system_running())
    return nullptr;
  AtkObject* item = object_of(host::selected_child(self->node));
  return item ? ATK_OBJECT(g_object_ref(item)) : nullptr;
}

gint get_selection_count(AtkSelection* selection)
{
  auto* self = self_of(selection);
  return self && host::system_running() && host::selected_child(self->node) ? 1 : 0;
}

gboolean is_child_selected(AtkSelection* selection, gint index)
{
  auto* self = self_of(selection);
  if (!self || !host::system_running())
    return FALSE;
  auto const selected = host::selected_child(self->node);
  // A list item's NodeRef index is its place among the list's children, so the two numbers compare
  // directly.
  return selected && selected->index == index;
}

// Here index is the child's place in the list, not a place in the selection. An index without a
// child fails; otherwise the item's first action is posted, and the selection changes once those
// messages are handled.
gboolean add_selection(AtkSelection* selection, gint index)
{
  auto* self = self_of(selection);
  auto* tree = tav::access::atk::tree();
  if (!self || !tree)
    return FALSE;
  auto const item = host::child_at(self->node, index);
  if (!item || !host::do_action(*item, 0))
    return FALSE;
  tree->note_posted();
  return TRUE;
}

void selection_init(AtkSelectionIface* iface)
{
  iface->ref_selection = ref_selection;
  iface->get_selection_count = get_selection_count;
  iface->is_child_selected = is_child_selected;
  iface->add_selection = add_selection;
}

// AtkTable: the list as one column, a row per item.

AtkObject* table_ref_at(AtkTable* table, gint row, gint column)
{
  auto* self = self_of(table);
  if (!self || column != 0 || !host::system_running())
    return nullptr;
  AtkObject* item = object_of(host::child_at(self->node, row));
  return item ? ATK_OBJECT(g_object_ref(item)) : nullptr;
}

gint table_index_at(AtkTable*, gint row, gint column)
{
  return column == 0 ? row : -1;
}

gint table_column_at_index(AtkTable*, gint index)
{
  return index >= 0 ? 0 : -1;
}

gint table_row_at_index(AtkTable*, gint index)
{
  return index;
}

gint table_n_columns(AtkTable* table)
{
  return self_of(table) ? 1 : 0;
}

gint table_n_rows(AtkTable* table)
{
  auto* self = self_of(table);
  return self && host::system_running() ? host::child_count(self->node) : 0;
}

gint table_extent(AtkTable*, gint, gint)
{
  return 1;
}

gint table_selected_rows(AtkTable* table, gint** rows)
{
  auto* self = self_of(table);
  auto const selected = self && host::system_running() ? host::selected_child(self->node) : std::nullopt;
  if (rows)
    *rows = nullptr;
  if (!selected)
    return 0;
  if (rows) {
    *rows = g_new(gint, 1);
    (*rows)[0] = selected->index;
  }
  return 1;
}

gboolean table_row_selected(AtkTable* table, gint row)
{
  auto* self = self_of(table);
  auto const selected = self && host::system_running() ? host::selected_child(self->node) : std::nullopt;
  return selected && selected->index == row;
}

gboolean table_selected(AtkTable* table, gint row, gint column)
{
  return column == 0 && table_row_selected(table, row);
}

void table_init(AtkTableIface* iface)
{
  iface->ref_at = table_ref_at;
  iface->get_index_at = table_index_at;
  iface->get_column_at_index = table_column_at_index;
  iface->get_row_at_index = table_row_at_index;
  iface->get_n_columns = table_n_columns;
  iface->get_n_rows = table_n_rows;
  iface->get_column_extent_at = table_extent;
  iface->get_row_extent_at = table_extent;
  iface->get_selected_rows = table_selected_rows;
  iface->is_row_selected = table_row_selected;
  iface->is_selected = table_selected;
}

// There is nothing to fill in: the interface is wanted for its signals, which tell_windows emits
// on objects whose type has it.
void window_init(AtkWindowIface*)
{
}

void finalize(GObject* object);

}

extern "C" {

// This type and the two after it add no fields; they differ from the base only in the interface
// registered for each.
struct TavActionable {
  TavAccessible parent;
};
struct TavActionableClass {
  TavAccessibleClass parent_class;
};
struct TavListAccessible {
  TavAccessible parent;
};
struct TavListAccessibleClass {
  TavAccessibleClass parent_class;
};
struct TavWindowAccessible {
  TavAccessible parent;
};
struct TavWindowAccessibleClass {
  TavAccessibleClass parent_class;
};
}

namespace {

// G_DEFINE_TYPE's parts, by hand: the macros' casts between function types
// are what -Wextra warns of in C++.
template <typename Instance, typename Class>
GType register_type(GType parent, char const* name, GClassInitFunc class_init,
    std::initializer_list<std::pair<GType, GInterfaceInitFunc>> interfaces)
{
  // GLib copies both info structs, so locals will do. The interfaces are added before the type is
  // returned, so no caller can make an object that lacks them.
  GTypeInfo info {};
  info.class_size = sizeof(Class);
  info.class_init = class_init;
  info.instance_size = sizeof(Instance);
  GType const type = g_type_register_static(parent, name, &info, GTypeFlags {});
  for (auto const& [iface, init] : interfaces) {
    GInterfaceInfo iinfo {};
    iinfo.interface_init = init;
    g_type_add_interface_static(type, iface, &iinfo);
  }
  return type;
}

// Taking init as a template argument yields a function with exactly the signature GLib calls, so
// no function pointer needs a cast.
template <typename Iface, void (*init)(Iface*)> void interface_init(gpointer iface, gpointer)
{
  init(static_cast<Iface*>(iface));
}

// A derived class starts as a copy of its parent's, so the other three types get these functions,
// finalize included, with an empty class init of their own.
void accessible_class_init(gpointer klass, gpointer)
{
  auto* object_class = ATK_OBJECT_CLASS(klass);
  object_class->get_name = get_name;
  object_class->get_parent = get_parent;
  object_class->get_n_children = get_n_children;
  object_class->ref_child = ref_child;
  object_class->get_index_in_parent = get_index_in_parent;
  object_class->get_role = get_role;
  object_class->ref_state_set = ref_state_set;
  G_OBJECT_CLASS(klass)->finalize = finalize;
}

void no_class_init(gpointer, gpointer)
{
}

GType tav_accessible_get_type()
{
  // The static local registers the type once per process, as a type name can be registered only
  // once. The three derived types do the same, and registering one of them registers this base
  // first.
  static GType const type = register_type<TavAccessible, TavAccessibleClass>(ATK_TYPE_OBJECT, "TavAccessible",
      accessible_class_init, { { ATK_TYPE_COMPONENT, interface_init<AtkComponentIface, component_init> } });
  return type;
}

GType tav_actionable_get_type()
{
  static GType const type = register_type<TavActionable, TavActionableClass>(tav_accessible_get_type(), "TavActionable",
      no_class_init, { { ATK_TYPE_ACTION, interface_init<AtkActionIface, action_init> } });
  return type;
}

GType tav_list_accessible_get_type()
{
  static GType const type = register_type<TavListAccessible, TavListAccessibleClass>(tav_accessible_get_type(),
      "TavListAccessible", no_class_init,
      { { ATK_TYPE_SELECTION, interface_init<AtkSelectionIface, selection_init> },
          { ATK_TYPE_TABLE, interface_init<AtkTableIface, table_init> } });
  return type;
}

GType tav_window_accessible_get_type()
{
  static GType const type = register_type<TavWindowAccessible, TavWindowAccessibleClass>(tav_accessible_get_type(),
      "TavWindowAccessible", no_class_init, { { ATK_TYPE_WINDOW, interface_init<AtkWindowIface, window_init> } });
  return type;
}

void finalize(GObject* object)
{
  if (auto* self = self_of(object)) {
    g_clear_pointer(&self->name, g_free);
    g_clear_pointer(&self->key_binding, g_free);
  }
  // AtkObject's own: every type of the tree has this one as its finalize,
  // so the class above the object's own is no guide to what comes next.
  G_OBJECT_CLASS(g_type_class_peek(ATK_TYPE_OBJECT))->finalize(object);
}

// The type is chosen once, from the role the node has when its object is made; get_role reads the
// role anew, but the object's interfaces cannot change later. A role that gains actions in the
// host must be added here too, or clients will not find them.
GType type_for(Role role)
{
  switch (role) {
  case Role::PushButton:
  case Role::MenuItem:
  case Role::Menu:
  case Role::ListItem:
    return tav_actionable_get_type();
  case Role::List:
    return tav_list_accessible_get_type();
  case Role::Frame:
  case Role::Dialog:
  case Role::Alert:
    return tav_window_accessible_get_type();
  default:
    return tav_accessible_get_type();
  }
}

// The node is set before atk_object_initialize so that anything called from there on sees the
// right one. The caller owns the single reference that g_object_new returns.
AtkObject* make_object(NodeRef node, Role role)
{
  auto* object = ATK_OBJECT(g_object_new(type_for(role), nullptr));
  self_of(object)->node = node;
  atk_object_initialize(object, nullptr);
  return object;
}

}

namespace tav::access::atk {

std::string to_utf8(std::string_view bytes)
{
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // The cast to an unsigned byte matters where char is signed: 0x84 must look up entry 132, not
    // a negative one. In code page 850 that is U+00E4, which becomes the two bytes C3 A4, so the
    // result can be longer than the input.
    char32_t const cp = display::codepage::unicode_glyph(static_cast<std::uint8_t>(c));
    char buf[6];
    gint const n = g_unichar_to_utf8(static_cast<gunichar>(cp), buf);
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

std::optional<NodeRef> node_of(AtkObject* object)
{
  auto* self = self_of(object);
  return self ? std::optional(self->node) : std::nullopt;
}

// The root is made while the AtkToolkit holding this tree is still being constructed and g_live is
// unset. Nothing on this path may call toolkit() or tree(), which would start a second toolkit.
AtkTree::AtkTree()
    : m_root(make_object({}, Role::Application))
{
  // The interfaces' signals (a selection's, a window's) come to be when a
  // class that has the interface is first made: made now, so that a
  // listener added before the first list or window opens finds them. The
  // classes of static types are never let go of.
  for (GType type : { tav_actionable_get_type(), tav_list_accessible_get_type(), tav_window_accessible_get_type() })
    g_type_class_unref(g_type_class_ref(type));
}

AtkTree::~AtkTree()
{
  // What a client still holds turns defunct: its node is no more.
  for (auto& [key, object] : m_objects) {
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(object);
  }
  // The root is held outside m_objects, so the loop has not released it.
  g_object_unref(m_root);
}

// Looks up without making anything, which lets the signals find the object of a node that is
// already gone, and skips nodes whose objects nobody has asked for.
AtkObject* AtkTree::existing(NodeRef node) const
{
  if (node.is_application())
    return m_root;
  auto const it = m_objects.find(key_of(node));
  return it == m_objects.end() ? nullptr : it->second;
}

// The facts are read first, so a node that is gone leaves no entry behind. The map takes over the
// new object's reference; the caller's pointer is borrowed, and a later refresh may release it.
AtkObject* AtkTree::object(NodeRef node)
{
  if (AtkObject* object = existing(node))
    return object;
  auto const facts = host::describe(node);
  if (!facts)
    return nullptr;
  AtkObject* object = make_object(node, facts->role);
  m_objects.emplace(key_of(node), object);
  return object;
}

void AtkTree::refresh()
{
  if (!host::system_running())
    return;
  // In the order a screen reader follows (and other toolkits give it): the
  // windows that opened, the one now active, the selection, the focus, and
  // only then the windows that closed, so that closing a box is heard as
  // the return to the window under it rather than as the box's end.
  std::vector<NodeRef> const closed = tell_windows();
  tell_selections();
  tell_focus(host::focused_node());
  tell_closed(closed);
  let_go_of_the_gone();
}

void AtkTree::tell_closed(std::vector<NodeRef> const& closed)
{
  for (NodeRef const& gone : closed)
    if (AtkObject* object = existing(gone)) {
      g_signal_emit_by_name(m_root, "children-changed::remove", -1, object);
      if (ATK_IS_WINDOW(object))
        g_signal_emit_by_name(object, "destroy");
    }
}

std::vector<NodeRef> AtkTree::tell_windows()
{
  std::vector<NodeRef> now;
  for (int i = 0, n = host::child_count({}); i < n; ++i)
    if (auto const child = host::child_at({}, i))
      now.push_back(*child);
  std::vector<NodeRef> closed;
  for (NodeRef const& gone : m_windows)
    if (std::find(now.begin(), now.end(), gone) == now.end())
      closed.push_back(gone);
  for (std::size_t i = 0; i < now.size(); ++i)
    if (std::find(m_windows.begin(), m_windows.end(), now[i]) == m_windows.end())
      if (AtkObject* object = this->object(now[i])) {
        g_signal_emit_by_name(m_root, "children-changed::add", static_cast<gint>(i), object);
        if (ATK_IS_WINDOW(object))
          g_signal_emit_by_name(object, "create");
      }
  m_windows = std::move(now);

  HWND active = NULLHANDLE;
  for (NodeRef const& window : m_windows)
    if (auto const facts = host::describe(window); facts && (facts->states & Active))
      active = window.window;
  if (active == m_active)
    return closed;
  // A window that closed is not told deactivated: a screen reader that
  // finds it gone as it hears so lets go of the application's active
  // window, and then of what is said next (Orca 43 did, as a box closed).
  // Its destroy tells it.
  AtkObject* old = m_active && host::describe({ m_active }) ? existing({ m_active }) : nullptr;
  if (old) {
    atk_object_notify_state_change(old, ATK_STATE_ACTIVE, FALSE);
    if (ATK_IS_WINDOW(old))
      g_signal_emit_by_name(old, "deactivate");
  }
  m_active = active;
  if (AtkObject* now_active = active ? object({ active }) : nullptr) {
    atk_object_notify_state_change(now_active, ATK_STATE_ACTIVE, TRUE);
    if (ATK_IS_WINDOW(now_active))
      g_signal_emit_by_name(now_active, "activate");
  }
  return closed;
}

void AtkTree::tell_selections()
{
  // The lists someone has seen: those whose objects were made.
  for (auto const& [key, object] : m_objects) {
    NodeRef const node { std::get<0>(key), std::get<1>(key), std::get<2>(key) };
    // Leaves out the parts of windows and every object that is not a list.
    if (node.index >= 0 || !ATK_IS_SELECTION(object))
      continue;
    auto const selected = host::selected_child(node);
    int const now = selected ? selected->index : -1;
    auto const told = m_selections.find(node.window);
    // A list not told of before counts as having no selection. First seen with item 3 selected, it
    // goes from -1 to 3 and is reported; first seen with none, it stays silent.
    int const before = told == m_selections.end() ? -1 : told->second;
    if (now == before)
      continue;
    m_selections[node.window] = now;
    // The old item is told only if its object is still kept, while the new one is made for the
    // purpose. From 3 to 5, item 3 loses SELECTED, item 5 gains it, and then the list reports the
    // change.
    if (AtkObject* old = before >= 0 ? existing({ node.window, before }) : nullptr)
      atk_object_notify_state_change(old, ATK_STATE_SELECTED, FALSE);
    if (AtkObject* item = now >= 0 ? this->object({ node.window, now }) : nullptr)
      atk_object_notify_state_change(item, ATK_STATE_SELECTED, TRUE);
    g_signal_emit_by_name(object, "selection-changed");
  }
}

void AtkTree::tell_focus(NodeRef focus)
{
  if (m_focus_told && focus == m_focus)
    return;
  if (AtkObject* old = m_focus_told ? existing(m_focus) : nullptr; old && old != m_root)
    atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
  m_focus = focus;
  m_focus_told = true;
  AtkObject* now = focus.is_application() ? nullptr : object(focus);
  if (!now)
    return;
  // A list's item: the list tells which of its descendants is active (the
  // list's object made for it, when the item is the first of it asked for).
  if (focus.index >= 0 && focus.sub < 0)
    if (AtkObject* list = object({ focus.window }); list && ATK_IS_SELECTION(list))
      g_signal_emit_by_name(list, "active-descendant-changed", now);
  atk_object_notify_state_change(now, ATK_STATE_FOCUSED, TRUE);
}

// Drops only the tree's own reference, so an object that a client still holds lives on until the
// client releases it.
void AtkTree::let_go_of_the_gone()
{
  for (auto it = m_objects.begin(); it != m_objects.end();) {
    NodeRef const node { std::get<0>(it->first), std::get<1>(it->first), std::get<2>(it->first) };
    auto const facts = host::describe(node);
    // A list item that cannot be seen, is not selected and has no focus is
    // let go of too, so that reading a long list keeps no more objects
    // than it shows; asked again, it is made again.
    bool const idle_item = facts && facts->role == Role::ListItem && !(facts->states & (Showing | Selected | Focused));
    if (facts && !idle_item) {
      ++it;
      continue;
    }
    // An idle list item still exists, so it is dropped without a word; DEFUNCT is for nodes that
    // are really gone.
    if (!facts)
      atk_object_notify_state_change(it->second, ATK_STATE_DEFUNCT, TRUE);
    // Forgets the told selection once the window itself is gone, so a later window with the same
    // handle starts again from no selection.
    if (!facts && node.index < 0)
      m_selections.erase(node.window);
    g_object_unref(it->second);
    // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
    it = m_objects.erase(it);
  }
}

}
