// SPDX-License-Identifier: MIT
// The program's accessibility tree as a screen reader reads it: its
// windows and the focus as keys are typed, the list's items named as drawn,
// and the actions doing what the keys do.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/access/atk/atk_toolkit.h"
#include "platform/access/atk/host.h"
#include "platform/access/atk/program_services.h"
#include "tests/support/headline_records.h"
#include "tests/support/pixel_session.h"
#include "tests/support/program/program_session.h"

namespace tav::testing {

namespace {

using test_files::record;

// The module's code reaches the window system through the table the
// program hands it; here, the program's own table.
[[maybe_unused]] bool const g_attached = access::atk::host::attach(&access::atk::program_services());

using access::atk::AtkTree;
using display::Key;
using display::headless::PixelScreen;

// A reference that ATK handed out, given back when it goes.
struct Ref {
  AtkObject* object { nullptr };
  explicit Ref(AtkObject* o = nullptr)
      : object(o)
  {
  }
  Ref(Ref&& other) noexcept
      : object(std::exchange(other.object, nullptr))
  {
  }
  Ref& operator=(Ref&&) = delete;
  ~Ref()
  {
    if (object)
      g_object_unref(object);
  }
  AtkObject* operator->() const { return object; }
  explicit operator bool() const { return object != nullptr; }
};

Ref child(AtkObject* parent, int index)
{
  return Ref { atk_object_ref_accessible_child(parent, index) };
}

std::string name_of(AtkObject* object)
{
  char const* name = atk_object_get_name(object);
  return name ? name : "";
}

bool has(AtkObject* object, AtkStateType state)
{
  AtkStateSet* set = atk_object_ref_state_set(object);
  bool const in = atk_state_set_contains_state(set, state);
  g_object_unref(set);
  return in;
}

// The first of the object's descendants (itself included) with the role,
// and the name where one is given; a list's items are not walked.
Ref find(AtkObject* object, AtkRole role, std::string const& name = {})
{
  if (atk_object_get_role(object) == role && (name.empty() || name_of(object) == name))
    return Ref { ATK_OBJECT(g_object_ref(object)) };
  if (atk_object_get_role(object) == ATK_ROLE_TABLE)
    return Ref {};
  for (int i = 0; i < atk_object_get_n_accessible_children(object); ++i) {
    Ref const c = child(object, i);
    if (!c)
      continue;
    if (Ref hit = find(c.object, role, name))
      return hit;
  }
  return Ref {};
}

AtkObject* root()
{
  return access::atk::tree()->root();
}

struct Extents {
  gint x { 0 }, y { 0 }, w { 0 }, h { 0 };
};

Extents extents(AtkObject* object, AtkCoordType coords = ATK_XY_SCREEN)
{
  Extents e;
  atk_component_get_extents(ATK_COMPONENT(object), &e.x, &e.y, &e.w, &e.h, coords);
  return e;
}

// What the bridge hears: every state change the tree tells, through the
// toolkit's listeners as the bridge adds them.
struct Heard {
  AtkObject* object;
  std::string state;
  bool value;
};
std::vector<Heard> g_heard;

gboolean hear(GSignalInvocationHint* hint, guint n, GValue const* values, gpointer)
{
  if (n >= 3)
    g_heard.push_back({ ATK_OBJECT(g_value_get_object(&values[0])), g_quark_to_string(hint->detail),
        g_value_get_boolean(&values[2]) != FALSE });
  return TRUE;
}

int g_selection_changes = 0;

gboolean hear_selection(GSignalInvocationHint*, guint, GValue const*, gpointer)
{
  ++g_selection_changes;
  return TRUE;
}

// The objects that gained the focus since the last call, by role and name.
std::vector<std::string> focus_gained()
{
  std::vector<std::string> out;
  for (auto const& h : g_heard)
    if (h.state == "focused" && h.value)
      out.push_back(std::string(atk_role_get_name(atk_object_get_role(h.object))) + " " + name_of(h.object));
  g_heard.clear();
  return out;
}

// Serves the tree as the bus service does before each sleep: tells what
// changed since it last did.
void refresh()
{
  access::atk::tree()->refresh();
}

}

// The program's windows, as a screen reader sees them when the keys of a
// session are typed: the frame's menus and their keys, the dialog and its
// list, the report's alert; and the focus events each key sends.
TEST(AtkTree, TheProgramsWindowsAndTheFocusAsKeysAreTyped)
{
  PixelSession session;
  session.write_items(test_files::three_headlines());
  guint listener = 0;
  guint selection_listener = 0;
  int steps = 0;
  session.screen()
      .check([&](PixelScreen& s) {
        listener = access::atk::toolkit()->add_listener(hear, "Gtk:AtkObject:state-change");
        ASSERT_NE(listener, 0u);
        selection_listener = access::atk::toolkit()->add_listener(hear_selection, "Gtk:AtkSelection:selection-changed");
        ASSERT_NE(selection_listener, 0u);
        EXPECT_EQ(access::atk::toolkit()->add_listener(hear, "window:create"), 0u);
        refresh();
        g_heard.clear();
        EXPECT_EQ(atk_object_get_role(root()), ATK_ROLE_APPLICATION);
        EXPECT_EQ(name_of(root()), "Tavrine");
        ASSERT_EQ(atk_object_get_n_accessible_children(root()), 1);
        Ref const frame = child(root(), 0);
        EXPECT_EQ(atk_object_get_role(frame.object), ATK_ROLE_FRAME);
        EXPECT_EQ(name_of(frame.object), "Tavrine");
        EXPECT_TRUE(has(frame.object, ATK_STATE_ACTIVE));
        EXPECT_TRUE(ATK_IS_WINDOW(frame.object));
        EXPECT_EQ(atk_object_get_parent(frame.object), root());
        // Maximised on a desktop that is the whole screen: at its top-left.
        Extents const e = extents(frame.object);
        EXPECT_EQ(e.x, 0);
        EXPECT_EQ(e.y, 0);
        EXPECT_EQ(e.w, s.size().width);
        EXPECT_EQ(e.h, s.size().height);

        Ref const bar = find(frame.object, ATK_ROLE_MENU_BAR);
        ASSERT_TRUE(bar);
        Ref const file = find(bar.object, ATK_ROLE_MENU, "File");
        ASSERT_TRUE(file);
        EXPECT_STREQ(atk_action_get_keybinding(ATK_ACTION(file.object), 0), "f;<Alt>f;");
        ASSERT_EQ(atk_object_get_n_accessible_children(file.object), 3);
        struct Item {
          AtkRole role;
          char const* name;
          char const* keys;
        };
        Item const items[] = {
          { ATK_ROLE_MENU_ITEM, "Dialog...", "d;<Alt>f:d;F5" },
          { ATK_ROLE_SEPARATOR, "", nullptr },
          { ATK_ROLE_MENU_ITEM, "Exit...", "x;<Alt>f:x;F3" },
        };
        for (int i = 0; i < 3; ++i) {
          SCOPED_TRACE(items[i].name);
          Ref const item = child(file.object, i);
          EXPECT_EQ(atk_object_get_role(item.object), items[i].role);
          EXPECT_EQ(name_of(item.object), items[i].name);
          EXPECT_EQ(atk_object_get_index_in_parent(item.object), i);
          // The pull-down is closed: its items are not on the screen.
          EXPECT_FALSE(has(item.object, ATK_STATE_SHOWING));
          if (items[i].keys) {
            EXPECT_STREQ(atk_action_get_keybinding(ATK_ACTION(item.object), 0), items[i].keys);
            EXPECT_STREQ(atk_action_get_name(ATK_ACTION(item.object), 0), "click");
          }
        }
        ++steps;
      })
      .key(Key::F10)
      .check([&](PixelScreen&) {
        refresh();
        EXPECT_EQ(focus_gained(), (std::vector<std::string> { "menu File" }));
        ++steps;
      })
      .key(Key::Down)
      .check([&](PixelScreen&) {
        refresh();
        EXPECT_EQ(focus_gained(), (std::vector<std::string> { "menu item Dialog..." }));
        Ref const item = find(root(), ATK_ROLE_MENU_ITEM, "Dialog...");
        EXPECT_TRUE(has(item.object, ATK_STATE_SHOWING));
        EXPECT_TRUE(has(item.object, ATK_STATE_SELECTED));
        Ref const file = find(root(), ATK_ROLE_MENU, "File");
        EXPECT_TRUE(has(file.object, ATK_STATE_EXPANDED));
        EXPECT_GT(extents(item.object).w, 0);
        // The pull-down has the keys, yet the frame stays active: a screen
        // reader hears the menu only in the active window.
        EXPECT_TRUE(has(find(root(), ATK_ROLE_FRAME, "Tavrine").object, ATK_STATE_ACTIVE));
        ++steps;
      })
      .key(Key::Escape)
      .key(Key::Escape)
      .key(Key::F5)
      .check([&](PixelScreen&) {
        refresh();
        // Nothing is selected, and the first row, under the cursor, has the
        // focus: read as the dialog opens. The list's label is the
        // dialog's name: said once, with the dialog.
        EXPECT_EQ(focus_gained(), (std::vector<std::string> { "table cell Newest headline, shown on top" }));
        ASSERT_EQ(atk_object_get_n_accessible_children(root()), 2);
        Ref const dialog = child(root(), 1);
        EXPECT_EQ(atk_object_get_role(dialog.object), ATK_ROLE_DIALOG);
        EXPECT_EQ(name_of(dialog.object), "News Headlines");
        EXPECT_TRUE(has(dialog.object, ATK_STATE_MODAL));
        Ref const list = find(dialog.object, ATK_ROLE_TABLE);
        ASSERT_TRUE(list);
        EXPECT_TRUE(has(list.object, ATK_STATE_MANAGES_DESCENDANTS));
        EXPECT_TRUE(has(list.object, ATK_STATE_FOCUSED));
        EXPECT_EQ(atk_object_get_n_accessible_children(list.object), 3);
        EXPECT_EQ(atk_selection_get_selection_count(ATK_SELECTION(list.object)), 0);
        // A table of one column: its size is asked, never counted item by
        // item, and each row is its item.
        AtkTable* table = ATK_TABLE(list.object);
        EXPECT_EQ(atk_table_get_n_rows(table), 3);
        EXPECT_EQ(atk_table_get_n_columns(table), 1);
        {
          Ref const cell { atk_table_ref_at(table, 1, 0) };
          ASSERT_TRUE(cell);
          EXPECT_EQ(name_of(cell.object), "Traders SELL short-dated bonds");
          EXPECT_EQ(atk_object_get_index_in_parent(cell.object), 1);
          EXPECT_FALSE(Ref { atk_table_ref_at(table, 1, 1) });
          EXPECT_FALSE(Ref { atk_table_ref_at(table, 3, 0) });
        }
        {
          Ref const top = child(list.object, 0);
          EXPECT_TRUE(has(top.object, ATK_STATE_FOCUSED));
          EXPECT_FALSE(has(top.object, ATK_STATE_SELECTED));
          EXPECT_FALSE(has(Ref { child(list.object, 1) }.object, ATK_STATE_FOCUSED));
          EXPECT_FALSE(atk_table_is_row_selected(table, 0));
        }
        g_selection_changes = 0;
        Ref const title = find(dialog.object, ATK_ROLE_LABEL, "News Headlines");
        EXPECT_TRUE(title);
        ++steps;
      })
      .key(Key::Down)
      .check([&](PixelScreen&) {
        refresh();
        // Down selects the row under the cursor: the focus stays, and the
        // selection is told.
        EXPECT_EQ(focus_gained(), std::vector<std::string> {});
        EXPECT_EQ(std::exchange(g_selection_changes, 0), 1);
        Ref const list = find(root(), ATK_ROLE_TABLE);
        Ref const top { atk_selection_ref_selection(ATK_SELECTION(list.object), 0) };
        ASSERT_TRUE(top);
        EXPECT_EQ(name_of(top.object), "Newest headline, shown on top");
        EXPECT_TRUE(has(top.object, ATK_STATE_SELECTED));
        EXPECT_TRUE(has(top.object, ATK_STATE_FOCUSED));
        ++steps;
      })
      .key(Key::Down)
      .check([&](PixelScreen&) {
        refresh();
        EXPECT_EQ(focus_gained(), (std::vector<std::string> { "table cell Traders SELL short-dated bonds" }));
        // Told once, for where the selection is now.
        EXPECT_EQ(g_selection_changes, 1);
        Ref const list = find(root(), ATK_ROLE_TABLE);
        Ref const selected { atk_selection_ref_selection(ATK_SELECTION(list.object), 0) };
        ASSERT_TRUE(selected);
        EXPECT_EQ(name_of(selected.object), "Traders SELL short-dated bonds");
        EXPECT_EQ(atk_object_get_index_in_parent(selected.object), 1);
        EXPECT_TRUE(has(selected.object, ATK_STATE_SELECTED));
        EXPECT_TRUE(has(selected.object, ATK_STATE_FOCUSED));
        // The same node is the same object, however it is reached.
        Ref const again = child(list.object, 1);
        EXPECT_EQ(again.object, selected.object);
        Ref const top = child(list.object, 0);
        EXPECT_FALSE(has(top.object, ATK_STATE_SELECTED));
        // The second row, right under the first, inside the list.
        Extents const l = extents(list.object), a = extents(top.object), b = extents(selected.object);
        EXPECT_EQ(b.y, a.y + a.h);
        EXPECT_EQ(a.x, l.x);
        EXPECT_EQ(a.y, l.y);
        EXPECT_LT(a.w, l.w); // the scroll bar's column is not the item's
        ++steps;
      })
      .key(Key::Enter)
      .check([&](PixelScreen&) {
        refresh();
        EXPECT_EQ(focus_gained(), (std::vector<std::string> { "push button OK" }));
        Ref const alert = find(root(), ATK_ROLE_ALERT, "Item Selected");
        ASSERT_TRUE(alert);
        Ref const text = find(alert.object, ATK_ROLE_LABEL);
        ASSERT_TRUE(text);
        EXPECT_EQ(name_of(text.object), "Index of selected item: 1");
        Ref const ok = find(alert.object, ATK_ROLE_PUSH_BUTTON, "OK");
        ASSERT_TRUE(ok);
        EXPECT_TRUE(has(ok.object, ATK_STATE_FOCUSED));
        EXPECT_TRUE(has(ok.object, ATK_STATE_DEFAULT));
        EXPECT_STREQ(atk_action_get_name(ATK_ACTION(ok.object), 0), "press");
        ++steps;
      })
      .key(Key::Escape)
      .check([&](PixelScreen&) {
        refresh();
        EXPECT_EQ(focus_gained(), (std::vector<std::string> { "table cell Traders SELL short-dated bonds" }));
        EXPECT_FALSE(find(root(), ATK_ROLE_ALERT));
        ++steps;
      })
      .key(Key::Escape)
      .key(Key::F3)
      .check([&](PixelScreen&) {
        refresh();
        EXPECT_EQ(focus_gained(), (std::vector<std::string> { "push button OK" }));
        ++steps;
      })
      .key(Key::Tab)
      .check([&](PixelScreen&) {
        refresh();
        EXPECT_EQ(focus_gained(), (std::vector<std::string> { "push button Cancel" }));
        Ref const alert = find(root(), ATK_ROLE_ALERT, "Tavrine");
        ASSERT_TRUE(alert);
        Ref const ok = find(alert.object, ATK_ROLE_PUSH_BUTTON, "OK");
        Ref const cancel = find(alert.object, ATK_ROLE_PUSH_BUTTON, "Cancel");
        EXPECT_FALSE(has(ok.object, ATK_STATE_DEFAULT));
        EXPECT_TRUE(has(cancel.object, ATK_STATE_DEFAULT));
        EXPECT_FALSE(has(root(), ATK_STATE_DEFUNCT));
        access::atk::toolkit()->remove_listener(listener);
        access::atk::toolkit()->remove_listener(selection_listener);
        ++steps;
      })
      .key(Key::Escape)
      .key(Key::F3)
      .key(Key::Enter);
  EXPECT_EQ(run_program(session), 0);
  EXPECT_EQ(steps, 10);
  g_heard.clear();
}

// List items are named by the text the owner draws: up to the first CR or
// LF, without the blanks that pad it, each byte as the glyph that shows it. A full list's far items are
// there when asked for, and off the screen.
TEST(AtkTree, ListItemsAreNamedAsDrawnAndReadOnlyWhenAskedFor)
{
  PixelSession session;
  std::string items;
  for (int i = 0; i < 32767 - 4; ++i)
    items += record("Filler headline " + std::to_string(i));
  items += record("Ends here\rnot this") + record("Ends\nhere too") + record("\x01 caf\x82 \x1b[31m")
      + record("Padded, then blank   ");
  session.write_items(items);
  int steps = 0;
  session.screen()
      .key(Key::F5)
      .check([&](PixelScreen&) {
        Ref const list = find(root(), ATK_ROLE_TABLE);
        ASSERT_TRUE(list);
        EXPECT_EQ(atk_object_get_n_accessible_children(list.object), 32767);
        struct Case {
          int index;
          char const* name;
        };
        Case const cases[] = {
          { 0, "Padded, then blank" },
          { 1, "\u263A caf\u00E9 \u2190[31m" },
          { 2, "Ends" },
          { 3, "Ends here" },
          { 32766, "Filler headline 0" },
        };
        for (auto const& c : cases) {
          SCOPED_TRACE(c.index);
          Ref const item = child(list.object, c.index);
          ASSERT_TRUE(item);
          EXPECT_EQ(name_of(item.object), c.name);
          EXPECT_EQ(atk_object_get_role(item.object), ATK_ROLE_TABLE_CELL);
          EXPECT_EQ(has(item.object, ATK_STATE_SHOWING), c.index < 4);
          // Nothing selected: the first row has the focus, and only it.
          EXPECT_EQ(has(item.object, ATK_STATE_FOCUSED), c.index == 0);
          EXPECT_FALSE(has(item.object, ATK_STATE_SELECTED));
        }
        EXPECT_FALSE(child(list.object, 32767));
        ++steps;
      })
      .key(Key::End)
      .check([&](PixelScreen&) {
        Ref const list = find(root(), ATK_ROLE_TABLE);
        Ref const last { atk_selection_ref_selection(ATK_SELECTION(list.object), 0) };
        ASSERT_TRUE(last);
        EXPECT_EQ(name_of(last.object), "Filler headline 0");
        EXPECT_TRUE(has(last.object, ATK_STATE_SHOWING));
        // The focus went with the selection, off the first row.
        EXPECT_TRUE(has(last.object, ATK_STATE_FOCUSED));
        EXPECT_FALSE(has(Ref { child(list.object, 0) }.object, ATK_STATE_FOCUSED));
        ++steps;
      });
  run_program(session);
  EXPECT_EQ(steps, 2);
}

// What a screen reader does through the actions reaches the program as the
// user's keys would: the menu item opens the dialog, the list item's
// activate reports it, the button dismisses the report. An action is
// posted, never run inside the wait, and tells the service it left work.
TEST(AtkTree, ActionsDoWhatTheKeysDo)
{
  PixelSession session;
  session.write_items(test_files::three_headlines());
  int steps = 0;
  auto act = [](AtkRole role, char const* name, int action) {
    Ref const target = find(root(), role, name);
    EXPECT_TRUE(target) << name;
    if (!target)
      return;
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(target.object), action)) << name;
    EXPECT_TRUE(access::atk::tree()->take_posted());
    EXPECT_FALSE(access::atk::tree()->take_posted());
  };
  session.screen()
      .check([&](PixelScreen&) {
        act(ATK_ROLE_MENU_ITEM, "Dialog...", 0);
        // Nothing has run yet: the dialog comes once the queue runs.
        EXPECT_FALSE(find(root(), ATK_ROLE_DIALOG));
        ++steps;
      })
      .send(display::WakeEvent {})
      .check([&](PixelScreen&) {
        EXPECT_TRUE(find(root(), ATK_ROLE_DIALOG, "News Headlines"));
        Ref const list = find(root(), ATK_ROLE_TABLE);
        Ref const second = child(list.object, 1);
        EXPECT_STREQ(atk_action_get_name(ATK_ACTION(second.object), 1), "activate");
        EXPECT_TRUE(atk_action_do_action(ATK_ACTION(second.object), 1));
        EXPECT_TRUE(access::atk::tree()->take_posted());
        ++steps;
      })
      .send(display::WakeEvent {})
      .check([&](PixelScreen&) {
        Ref const alert = find(root(), ATK_ROLE_ALERT, "Item Selected");
        ASSERT_TRUE(alert);
        EXPECT_EQ(name_of(find(alert.object, ATK_ROLE_LABEL).object), "Index of selected item: 1");
        // The frame's menu takes no input while the box is up.
        Ref const exit = find(root(), ATK_ROLE_MENU_ITEM, "Exit...");
        EXPECT_FALSE(atk_action_do_action(ATK_ACTION(exit.object), 0));
        EXPECT_FALSE(access::atk::tree()->take_posted());
        act(ATK_ROLE_PUSH_BUTTON, "OK", 0);
        ++steps;
      })
      .send(display::WakeEvent {})
      .check([&](PixelScreen&) {
        EXPECT_FALSE(find(root(), ATK_ROLE_ALERT));
        Ref const list = find(root(), ATK_ROLE_TABLE);
        EXPECT_EQ(atk_selection_get_selection_count(ATK_SELECTION(list.object)), 1);
        ++steps;
      })
      .key(Key::Escape)
      .key(Key::F3)
      .key(Key::Enter);
  EXPECT_EQ(run_program(session), 0);
  EXPECT_EQ(steps, 4);
}

}

namespace tav::testing {

namespace {

struct Snooped {
  gint type;
  guint keyval;
  std::string string;
  guint state;
  guint16 keycode;
};

// A screen reader's listener, as the bridge adds it: it hears each key and
// takes KP_Enter, its own "where am I".
gint snoop(AtkKeyEventStruct* event, gpointer data)
{
  static_cast<std::vector<Snooped>*>(data)->push_back({ event->type, event->keyval,
      std::string(event->string, static_cast<std::size_t>(event->length)), event->state, event->keycode });
  return event->keyval == 0xff8d ? TRUE : FALSE;
}

display::KeyReport report(bool release, std::uint32_t symbol, char const* name, std::uint32_t modifiers = 0)
{
  display::KeyReport r;
  r.release = release;
  r.symbol = symbol;
  r.code = static_cast<std::uint16_t>(symbol & 0xff);
  r.modifiers = modifiers;
  std::string_view(name).copy(r.name.data(), r.name.size() - 1);
  return r;
}

}

// Every key reaches the key listeners before the program handles it, and a
// key a listener takes goes no further: KP_Enter, taken, opens no box;
// once the listener is gone it does.
TEST(AtkTree, KeyListenersHearEveryKeyFirstAndMayTakeIt)
{
  PixelSession session;
  session.write_items(test_files::three_headlines());
  std::vector<Snooped> snooped;
  guint id = 0;
  int steps = 0;
  display::KeyReport typed_a = report(false, 'a', "a");
  std::string_view("a").copy(typed_a.text.data(), 1);
  session.screen()
      .check([&](PixelScreen&) {
        // As the bridge does, once the toolkit is there.
        ASSERT_TRUE(access::atk::toolkit());
        id = atk_add_key_event_listener(snoop, &snooped);
        ASSERT_NE(id, 0u);
        ++steps;
      })
      .send(report(false, 0xffc2, "F5"))
      .key(Key::F5)
      .send(report(true, 0xffc2, "F5"), 50)
      .send(typed_a)
      .send(report(false, 0xff8d, "KP_Enter", 0x10))
      .key(Key::Enter)
      .send(report(true, 0xff8d, "KP_Enter", 0x10), 50)
      .check([&](PixelScreen&) {
        refresh();
        EXPECT_TRUE(find(root(), ATK_ROLE_DIALOG, "News Headlines")) << "F5, not taken, opened the dialog";
        EXPECT_FALSE(find(root(), ATK_ROLE_ALERT)) << "KP_Enter, taken, reached the list";
        struct Want {
          gint type;
          guint keyval;
          char const* string;
          guint state;
        };
        Want const wanted[] = {
          { ATK_KEY_EVENT_PRESS, 0xffc2, "F5", 0 },
          { ATK_KEY_EVENT_RELEASE, 0xffc2, "F5", 0 },
          { ATK_KEY_EVENT_PRESS, 'a', "a", 0 },
          { ATK_KEY_EVENT_PRESS, 0xff8d, "KP_Enter", 0x10 },
          { ATK_KEY_EVENT_RELEASE, 0xff8d, "KP_Enter", 0x10 },
        };
        ASSERT_EQ(snooped.size(), std::size(wanted));
        for (std::size_t i = 0; i < snooped.size(); ++i) {
          SCOPED_TRACE(wanted[i].string);
          EXPECT_EQ(snooped[i].type, wanted[i].type);
          EXPECT_EQ(snooped[i].keyval, wanted[i].keyval);
          EXPECT_EQ(snooped[i].string, wanted[i].string);
          EXPECT_EQ(snooped[i].state, wanted[i].state);
          EXPECT_EQ(snooped[i].keycode, wanted[i].keyval & 0xff);
        }
        atk_remove_key_event_listener(id);
        ++steps;
      })
      .send(report(false, 0xff8d, "KP_Enter"))
      .key(Key::Enter)
      .check([&](PixelScreen&) {
        refresh();
        EXPECT_TRUE(find(root(), ATK_ROLE_ALERT, "Item Selected")) << "no listener: Enter reached the list";
        EXPECT_EQ(snooped.size(), 5u);
        ++steps;
      })
      .key(Key::Enter)
      .key(Key::Escape)
      .key(Key::F3)
      .key(Key::Enter);
  EXPECT_EQ(run_program(session), 0);
  EXPECT_EQ(steps, 3);
}

}

namespace tav::testing {

// Where the user's desktop places the windows and never says where (as a
// Wayland compositor does), a node's screen extents are given from its
// window's top-left corner, as those relative to the window are; where the
// places are known they are the screen's. Either way a node keeps its place
// in its window and in its parent.
TEST(AtkTree, ScreenExtentsAreTheWindowsWhereItsPlaceIsUnknown)
{
  struct Seen {
    Extents window;
    Extents parent;
  };
  std::vector<Seen> seen;
  for (auto const pixels : { PixelScreen::Pixels::Desktop, PixelScreen::Pixels::PerWindow }) {
    bool const known = pixels == PixelScreen::Pixels::Desktop;
    SCOPED_TRACE(known ? "places known" : "places unknown");
    PixelSession session { { 1024, 768 }, real_faces(), pixels };
    session.write_items(test_files::three_headlines());
    bool checked = false;
    session.screen().key(Key::F5).check([&](PixelScreen& s) {
      refresh();
      Ref const dialog = find(root(), ATK_ROLE_DIALOG);
      ASSERT_TRUE(dialog);
      Ref const list = find(dialog.object, ATK_ROLE_TABLE);
      ASSERT_TRUE(list);
      Ref const item = child(list.object, 1);
      ASSERT_TRUE(item);
      Extents const box = extents(dialog.object);
      Extents const at = extents(item.object);
      Extents const in_window = extents(item.object, ATK_XY_WINDOW);
      // A window is at its own top-left corner.
      Extents const own = extents(dialog.object, ATK_XY_WINDOW);
      EXPECT_EQ(own.x, 0);
      EXPECT_EQ(own.y, 0);
      EXPECT_GT(in_window.x, 0);
      EXPECT_GT(in_window.y, 0);
      EXPECT_EQ(at.w, in_window.w);
      EXPECT_EQ(at.h, in_window.h);
      if (known) {
        // Over the main window, away from the screen's corner.
        EXPECT_GT(box.x, 0);
        EXPECT_GT(box.y, 0);
        EXPECT_EQ(at.x, box.x + in_window.x);
        EXPECT_EQ(at.y, box.y + in_window.y);
      } else {
        auto const* d = s.arranged_window(display::DesktopWindowKind::Dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_GT(d->rect.left, 0) << "the dialog is at the desktop's corner: the test tells nothing";
        EXPECT_EQ(box.x, 0);
        EXPECT_EQ(box.y, 0);
        EXPECT_EQ(box.w, d->rect.width());
        EXPECT_EQ(box.h, d->rect.height());
        EXPECT_EQ(at.x, in_window.x);
        EXPECT_EQ(at.y, in_window.y);
      }
      seen.push_back({ in_window, extents(item.object, ATK_XY_PARENT) });
      checked = true;
    });
    run_program(session);
    EXPECT_TRUE(checked);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].window.x, seen[1].window.x);
  EXPECT_EQ(seen[0].window.y, seen[1].window.y);
  EXPECT_EQ(seen[0].parent.x, seen[1].parent.x);
  EXPECT_EQ(seen[0].parent.y, seen[1].parent.y);
}

}
