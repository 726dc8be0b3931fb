// Ids of the windowed test dialog, shared by its resource script and the tests.
#pragma once

#include "tests/platform/mfc/resources/dialog_test_ids.h"

#define IDD_TEST_WINDOWED 210
#define IDB_TEST_DIALOG_BITMAP 211
#define IDC_WIN_ARROWS 1301
#define IDC_WIN_COLOURS 1302
#define IDC_WIN_COMBO 1303
#define IDC_WIN_LIST 1304
#define IDC_WIN_BITMAP 1305
#define IDC_WIN_NOTES 1306
#define IDC_WIN_GROUP 1307
#define IDC_WIN_LINK 1308
#define IDC_WIN_VIEW 1309
#define IDC_WIN_CAPTION 1310
#define IDC_WIN_OPTION_A 1311
#define IDC_WIN_OPTION_B 1312
#define IDC_WIN_QUIET 1313
