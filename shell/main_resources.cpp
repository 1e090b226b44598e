// SPDX-License-Identifier: MIT
/* The main window's menu and accelerator table, resource IDR_MAIN, in code
   page 850. */
#include "platform/classic/tavres.h"
#include "shell/tavrine.h"

// The first column is the nesting level: 0 sits on the bar, 1 in its pull-down. The text after the
// tab only shows the key.
static const MENUTEMPLATEITEM amtiMain[] = {
  { 0, MIS_TEXT | MIS_SUBMENU, 0, IDM_FILE, "~File" },
  { 1, MIS_TEXT, 0, IDM_DIALOG, "~Dialog...\tF5" },
  { 1, MIS_SEPARATOR, MIA_DISABLED, 0xFFFF, NULL },
  { 1, MIS_TEXT, 0, IDM_EXIT, "E~xit...\tF3" },
};

static const MENUTEMPLATE mtMain = { 850, sizeof amtiMain / sizeof amtiMain[0], amtiMain };

// These keys send the menu items' own identifiers, so CLIENTWNDPROC handles both alike; keep them
// matching the labels above.
static const ACCEL aaccelMain[] = {
  { AF_VIRTUALKEY, VK_F3, IDM_EXIT },
  { AF_VIRTUALKEY, VK_F5, IDM_DIALOG },
};

static const ACCELTABLE acctMain = { 850, sizeof aaccelMain / sizeof aaccelMain[0], aaccelMain };

TAV_RESOURCE(RT_MENU, IDR_MAIN, &mtMain, sizeof mtMain);
TAV_RESOURCE(RT_ACCELTABLE, IDR_MAIN, &acctMain, sizeof acctMain);
