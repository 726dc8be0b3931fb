// Ids of the test dialogs, shared by their resource script and the tests.
#pragma once

#define IDD_TEST_EXCHANGE 200
#define IDD_TEST_MISSING 299
#define IDC_TEST_INT 1001
#define IDC_TEST_UINT 1002
#define IDC_TEST_FLOAT 1003
#define IDC_TEST_DOUBLE 1004
#define IDC_TEST_TEXT 1005
#define IDC_TEST_RADIO_A 1006
#define IDC_TEST_RADIO_B 1007
#define IDC_TEST_RADIO_C 1008
#define IDC_TEST_CHECK 1009
#define IDC_TEST_LIST 1010
#define IDC_TEST_LIST_QUIET 1011
#define IDC_TEST_COMBO 1012
#define IDC_TEST_COLOUR_COMBO 1013
#define IDC_TEST_SLIDER 1014
#define IDC_TEST_ICON 1015
#define IDC_TEST_RADIO_D 1016
#define IDC_TEST_HELP 0xE146
