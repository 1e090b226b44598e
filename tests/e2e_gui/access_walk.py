#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Walks tavrine-gui's accessibility tree over AT-SPI, as a screen reader
does, while keys are typed into it: F5, Down, Enter, Tab, Escape, then F3,
Tab and Escape. After each step it waits (with a deadline) for the focus
event that the step must send, and checks the roles, names and states of
what the tree then holds. The first fault ends the walk: one line on
standard output, and status 1. Status 0 when every step held.

Before F5 it listens to the keys as a screen reader does (AT-SPI's
keystroke listeners, which the program serves through ATK's key-event
listeners): F5's press and release must be reported with their key
symbol, hardware code and name, and a key the listener takes must never
reach the program.

Runs with the display, the session bus and the accessibility bus of the
test in its environment; argv[1] is the headline shown on top. With
argv[2] "wayland" the desktop is a Wayland compositor's: keys are asked of
the test (a line "KEYS F5" on standard output, answered "done" on standard
input once they are typed), and the extents, from the screen's origin
where X places the windows, are from each window's own top-left corner."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

DEADLINE = 15.0
WAYLAND = len(sys.argv) > 2 and sys.argv[2] == "wayland"
focus_events = []
selection_events = []
key_events = []
# The key names the listener takes for itself, as a screen reader takes
# its own keys: the program must never see them.
keys_taken = set()


def fail(message):
    print("FAIL: " + message)
    sys.stdout.flush()
    sys.exit(1)


def on_focus(event):
    if event.detail1 == 1:
        focus_events.append(event.source)


def on_selection(event):
    selection_events.append(event.source)


def on_key(event):
    key_events.append((event.type, event.id, event.hw_code, event.event_string))
    return event.event_string in keys_taken


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(what, condition):
    context = GLib.MainContext.default()
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        try:
            found = condition()
        except Exception:  # an object that went away while it was read
            found = None
        if found:
            return found
        time.sleep(0.05)
    fail("no " + (what() if callable(what) else what) + " before the deadline")


def states(acc):
    return set(acc.getState().getStates())


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Tavrine":
            return app
    return None


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def find(acc, role, name=None, depth=0):
    if acc is None or depth > 8:
        return None
    if acc.getRole() == role and (name is None or acc.name == name):
        return acc
    if acc.getRole() == pyatspi.ROLE_TABLE:
        return None  # its items are checked one by one, never walked
    for child in children(acc):
        hit = find(child, role, name, depth + 1)
        if hit:
            return hit
    return None


def top_level(app, role, name=None):
    """A window of the application's own: one of its children."""
    for child in children(app):
        if child.getRole() == role and (name is None or child.name == name):
            return child
    return None


def expect(condition, message):
    if not condition:
        fail(message)


def press(keys):
    del focus_events[:]
    del selection_events[:]
    if not WAYLAND:
        subprocess.run(["xdotool", "key", keys], check=True)
        return
    print("KEYS " + keys)
    sys.stdout.flush()
    answer = sys.stdin.readline().strip()
    if answer != "done":
        fail("the test answered %r to the keys %r" % (answer, keys))


def focused(role, name):
    """Waits for a focus event on an object of the role and name, and
    returns the object."""

    def seen():
        for source in focus_events:
            if source.getRole() == role and source.name == name:
                return source
        return None

    return wait_for(lambda: "focus event on %s %r (saw %s)" % (role, name, describe_events()), seen)


def describe_events():
    try:
        return ", ".join("%s %r" % (e.getRoleName(), e.name) for e in focus_events) or "none"
    except Exception:
        return "objects already gone"


def key_binding(acc):
    action = acc.queryAction()
    return action.getKeyBinding(0) if action.nActions > 0 else ""


def main():
    top_headline = sys.argv[1]
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(on_selection, "object:selection-changed")
    app = wait_for("application named Tavrine on the bus", application)
    # The toolkit names no program of its own: it gives the application's name.
    expect(app.toolkitName == "Tavrine", "the toolkit's name is %r" % app.toolkitName)

    frame = wait_for("frame", lambda: top_level(app, pyatspi.ROLE_FRAME, "Tavrine"))
    menu = find(frame, pyatspi.ROLE_MENU, "File")
    expect(menu is not None, "no File menu under the frame")
    expect(menu.parent.getRole() == pyatspi.ROLE_MENU_BAR, "the File menu is not on a menu bar")
    items = [c for c in children(menu) if c.getRole() == pyatspi.ROLE_MENU_ITEM]
    expect([i.name for i in items] == ["Dialog...", "Exit..."], "File's items are %r" % [i.name for i in items])
    expect(key_binding(items[0]) == "d;<Alt>f:d;F5", "Dialog...'s keys are %r" % key_binding(items[0]))
    expect(key_binding(items[1]) == "x;<Alt>f:x;F3", "Exit...'s keys are %r" % key_binding(items[1]))
    expect(key_binding(menu) == "f;<Alt>f;", "File's keys are %r" % key_binding(menu))

    # The keys as a screen reader hears them: F5 taken by the listener
    # (the program opens no dialog), then F3 let through (the exit box).
    # The program serves its keys in order, so had F5 reached it, its
    # dialog would be there before the box.
    pyatspi.Registry.registerKeystrokeListener(
        on_key, mask=pyatspi.allModifiers(),
        kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), synchronous=True, preemptive=True)
    keys_taken.add("F5")
    press("F5")
    press("F3")
    focused(pyatspi.ROLE_PUSH_BUTTON, "OK")
    wait_for("exit box", lambda: top_level(app, pyatspi.ROLE_ALERT, "Tavrine"))
    expect(top_level(app, pyatspi.ROLE_DIALOG) is None, "F5, taken by the screen reader, reached the program")
    f5 = [e for e in key_events if e[3] == "F5"]
    expect(f5 == [(pyatspi.KEY_PRESSED_EVENT, 0xFFC2, 71, "F5"), (pyatspi.KEY_RELEASED_EVENT, 0xFFC2, 71, "F5")],
           "F5 was heard as %r" % f5)
    expect([e[0] for e in key_events if e[3] == "F3"] == [pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT],
           "F3 was heard as %r" % key_events)
    keys_taken.clear()
    press("Escape")
    wait_for("exit box gone", lambda: top_level(app, pyatspi.ROLE_ALERT) is None)

    # F5: the dialog, its list focused with nothing selected yet: the top
    # item, under the cursor, has the focus.
    press("F5")
    dialog = wait_for("dialog", lambda: top_level(app, pyatspi.ROLE_DIALOG, "News Headlines"))
    expect(pyatspi.STATE_MODAL in states(dialog), "the dialog is not modal")
    lst = wait_for("list", lambda: find(dialog, pyatspi.ROLE_TABLE))
    item = focused(pyatspi.ROLE_TABLE_CELL, top_headline)
    expect(pyatspi.STATE_MANAGES_DESCENDANTS in states(lst), "the list does not manage its descendants")
    expect(lst.childCount == 3, "the list holds %d items, not 3" % lst.childCount)
    table = lst.queryTable()
    expect((table.nRows, table.nColumns) == (3, 1), "the list is a table of %d rows and %d columns, not 3 and 1"
           % (table.nRows, table.nColumns))
    expect(pyatspi.STATE_SELECTED not in states(item), "the top item is selected before any key")
    expect(lst.querySelection().nSelectedChildren == 0, "the list has a selection before any key")

    # Down: the top item, now selected, keeps the focus.
    press("Down")
    wait_for("selection event on the list",
             lambda: any(e.getRole() == pyatspi.ROLE_TABLE for e in selection_events))
    expect({pyatspi.STATE_SELECTED, pyatspi.STATE_FOCUSED} <= states(item), "the item is not selected and focused")
    expect(item.getIndexInParent() == 0, "the item is at %d" % item.getIndexInParent())
    selection = lst.querySelection()
    expect(selection.nSelectedChildren == 1 and selection.getSelectedChild(0).name == top_headline,
           "the list's selection is not its top item")
    x, y, w, h = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    expect(w > 0 and h > 0 and 0 <= x < 1024 and 0 <= y < 768, "the item is at %r" % ((x, y, w, h),))
    # From the window's corner, the item lies inside the dialog, which is
    # at (0, 0) of its own; on Wayland the screen's extents are those.
    wx, wy, ww, wh = item.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    dx, dy, dw, dh = dialog.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    expect((dx, dy) == (0, 0) and 0 < wx and 0 < wy and wx + w <= dw and wy + h <= dh,
           "the item is at %r in the dialog %r" % ((wx, wy, w, h), (dx, dy, dw, dh)))
    if WAYLAND:
        expect((x, y) == (wx, wy), "on Wayland the item's screen extents %r are not the window's %r"
               % ((x, y), (wx, wy)))
        sx, sy, _, _ = dialog.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        expect((sx, sy) == (0, 0), "on Wayland the dialog is at %r on the screen" % ((sx, sy),))

    # Enter: the report, an alert with its text and its one button.
    press("Return")
    ok = focused(pyatspi.ROLE_PUSH_BUTTON, "OK")
    alert = wait_for("alert", lambda: top_level(app, pyatspi.ROLE_ALERT, "Item Selected"))
    label = find(alert, pyatspi.ROLE_LABEL)
    expect(label is not None and label.name == "Index of selected item: 0", "the alert's text is %r"
           % (label.name if label else None))
    expect({pyatspi.STATE_FOCUSED, pyatspi.STATE_IS_DEFAULT} <= states(ok), "OK is not focused and default")

    # Tab: one button, so the focus stays on OK.
    press("Tab")
    pump(0.3)
    expect(pyatspi.STATE_FOCUSED in states(ok), "OK lost the focus on Tab")

    # Escape: the alert goes, the focus is back on the item.
    press("Escape")
    focused(pyatspi.ROLE_TABLE_CELL, top_headline)
    wait_for("alert gone", lambda: top_level(app, pyatspi.ROLE_ALERT) is None)

    # Escape again: the dialog goes and the main frame has the focus
    # again; F3 asks, and Tab moves to Cancel, which is then the button
    # Enter presses.
    press("Escape")
    focused(pyatspi.ROLE_FRAME, "Tavrine")
    wait_for("dialog gone", lambda: top_level(app, pyatspi.ROLE_DIALOG) is None)
    press("F3")
    ok = focused(pyatspi.ROLE_PUSH_BUTTON, "OK")
    top_level(app, pyatspi.ROLE_ALERT, "Tavrine") or fail("no alert named Tavrine")
    press("Tab")
    cancel = focused(pyatspi.ROLE_PUSH_BUTTON, "Cancel")
    expect(pyatspi.STATE_IS_DEFAULT in states(cancel), "Cancel is not the default after Tab")
    expect(pyatspi.STATE_IS_DEFAULT not in states(ok), "OK is still the default after Tab")
    press("Escape")
    wait_for("exit box gone", lambda: top_level(app, pyatspi.ROLE_ALERT) is None)

    # The menu item's action, as a screen reader does it: the dialog again.
    items[0].queryAction().doAction(0)
    wait_for("dialog opened by the action", lambda: top_level(app, pyatspi.ROLE_DIALOG, "News Headlines"))
    print("PASS")


main()
