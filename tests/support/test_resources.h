// SPDX-License-Identifier: MIT
// The resources of the platform tests' own windows, under ids of their own:
// a main frame's menu and accelerator table shaped as a small program's
// (a File menu whose two commands also have the keys F5 and F3), and a
// dialog template holding a list and its title.
#pragma once

#define IDR_TEST_MAIN 900
#define IDM_TEST_FILE 901
#define IDM_TEST_DIALOG 902
#define IDM_TEST_EXIT 903
#define IDD_TEST_DIALOG 910
#define IDL_TEST_LIST 911
#define IDT_TEST_TITLE 912

// The dialog's title, shown above its list while it is open.
#define TEST_DIALOG_TITLE "A modal dialog"
