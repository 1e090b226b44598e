// SPDX-License-Identifier: MIT
// Menus: the menu bar of a frame and the pull-down menus that hang from it,
// and a frame's system menu. Keys: F10 or Alt+letter opens the bar, the
// arrows move, Enter or an item's letter chooses, Escape backs out. The
// mouse works on all of it. Choosing posts the item's command to the frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classic/tavwin.h"
#include "platform/core/window.h"

namespace tav::controls {

struct MenuEntry {
  USHORT style { MIS_TEXT };
  USHORT attribute { 0 };
  USHORT id { 0 };
  std::string label; // without the tilde
  std::string key; // the text after the tab, shown at the right
  int mnemonic { -1 }; // index in label of the letter that chooses the item
  std::vector<MenuEntry> items;

  bool selectable() const { return !(style & MIS_SEPARATOR) && !(attribute & MIA_DISABLED); }
  char mnemonic_char() const;
};

struct MenuState : core::ControlState {
  bool bar { false };
  std::vector<MenuEntry> entries;
  int selected { -1 };
  HWND notify { NULLHANDLE }; // the frame that receives the commands
  ULONG command_msg { WM_COMMAND }; // WM_SYSCOMMAND for the system menu
  HWND bar_window { NULLHANDLE }; // for a pull-down: the bar it hangs from
  HWND popup { NULLHANDLE }; // for the bar: its open pull-down
  HWND return_focus { NULLHANDLE };
  bool active { false };
};

// Parses "~Dialog...\tF5" into label, mnemonic and key text.
MenuEntry parse_menu_text(USHORT style, USHORT attribute, USHORT id, PCSZ text);

bool load_menu_bar(HWND bar, MENUTEMPLATE const& menu, HWND notify);

// Opens the bar: with a letter, the pull-down whose mnemonic it is (false
// when no item has it); with 0, the bar with its first item selected.
bool activate_menu_bar(HWND bar, char mnemonic);

// Which of the system menu's size commands can be chosen.
struct SystemMenuSizes {
  bool restore { true };
  bool minimize { true };
  bool maximize { true };
};

// Where a system menu opens: hanging below (x, top), or standing on it.
// A minimised frame's menu stands on top of its icon rather than over it,
// so that the icon can still be seen and double-clicked.
enum class MenuPlacement : std::uint8_t { Below, Above };

// Opens a frame's system menu at (x, top) on the desktop.
void open_system_menu(HWND frame, LONG x, LONG top, SystemMenuSizes sizes, MenuPlacement placement);

MRESULT menu_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}
