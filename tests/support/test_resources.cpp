// SPDX-License-Identifier: MIT
// The test windows' resources. Registered as the program's are, by
// TAV_RESOURCE, so this file is linked as objects of the test program
// (tests/support/CMakeLists.txt): a static archive would drop it.
#include "tests/support/test_resources.h"

#include <cstdint>

#include "platform/classic/tavres.h"

namespace {

MENUTEMPLATEITEM const menu_items[] = {
  { 0, MIS_TEXT | MIS_SUBMENU, 0, IDM_TEST_FILE, "~File" },
  { 1, MIS_TEXT, 0, IDM_TEST_DIALOG, "~Dialog...\tF5" },
  { 1, MIS_SEPARATOR, MIA_DISABLED, 0xFFFF, nullptr },
  { 1, MIS_TEXT, 0, IDM_TEST_EXIT, "E~xit...\tF3" },
};
MENUTEMPLATE const menu = { 850, sizeof menu_items / sizeof menu_items[0], menu_items };

ACCEL const accels[] = {
  { AF_VIRTUALKEY, VK_F3, IDM_TEST_EXIT },
  { AF_VIRTUALKEY, VK_F5, IDM_TEST_DIALOG },
};
ACCELTABLE const accel_table = { 850, sizeof accels / sizeof accels[0], accels };

constexpr std::uint8_t lo(unsigned w)
{
  return static_cast<std::uint8_t>(w & 0xFF);
}
constexpr std::uint8_t hi(unsigned w)
{
  return static_cast<std::uint8_t>((w >> 8) & 0xFF);
}
#define TAV_W(w) lo(w), hi(w)
#define TAV_L(l) TAV_W((l)&0xFFFFu), TAV_W(((l) >> 16) & 0xFFFFu)

// Laid out as the template parser reads it (platform/dialog/dialog_template.h):
// a 14-byte header, three 30-byte items (the frame with a dialog border,
// the list, the title), then the texts and the frame's control data.
BYTE const dialog_template[125] = { TAV_W(125), TAV_W(0), TAV_W(850), TAV_W(14), TAV_W(1), TAV_W(0xFFFF), TAV_W(0),
  // 14: the frame, with 2 children, 416 x 130 dialog units
  TAV_W(0), TAV_W(2), TAV_W(0), TAV_W(1), TAV_W(0), TAV_W(104), TAV_L(0x94000090u), TAV_W(5), TAV_W(7), TAV_W(416),
  TAV_W(130), TAV_W(IDD_TEST_DIALOG), TAV_W(0xFFFF), TAV_W(105),
  // 44: the list, visible and a tab stop
  TAV_W(0), TAV_W(0), TAV_W(0), TAV_W(7), TAV_W(0), TAV_W(109), TAV_L(0x80020000u), TAV_W(1), TAV_W(1), TAV_W(412),
  TAV_W(110), TAV_W(IDL_TEST_LIST), TAV_W(0xFFFF), TAV_W(0xFFFF),
  // 74: the title
  TAV_W(0), TAV_W(0), TAV_W(0), TAV_W(5), TAV_W(14), TAV_W(110), TAV_L(0x80010501u), TAV_W(1), TAV_W(115), TAV_W(410),
  TAV_W(14), TAV_W(IDT_TEST_TITLE), TAV_W(0xFFFF), TAV_W(0xFFFF),
  // 104: the frame's empty text, 105: its control data, 109: the list's
  // empty text, 110: the title and its terminator
  0, 0, 0, 0, 0, 0, 'A', ' ', 'm', 'o', 'd', 'a', 'l', ' ', 'd', 'i', 'a', 'l', 'o', 'g', 0 };
static_assert(sizeof TEST_DIALOG_TITLE == 15, "the template's offsets hold a title of 14 bytes");

}

TAV_RESOURCE(RT_MENU, IDR_TEST_MAIN, &menu, sizeof menu);
TAV_RESOURCE(RT_ACCELTABLE, IDR_TEST_MAIN, &accel_table, sizeof accel_table);
TAV_RESOURCE(RT_DIALOG, IDD_TEST_DIALOG, dialog_template, sizeof dialog_template);
