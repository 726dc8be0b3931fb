// Ids of the MFC-layer test resources, shared by the test script and the tests.
#pragma once

#define IDR_TEST_FRAME 128
#define ID_FILE_NEW 0xE100
#define ID_APP_EXIT 0xE141
#define ID_TEST_HANDLED 32801
#define ID_TEST_UNHANDLED 32802
#define ID_TEST_CHECKED 32803
#define ID_TEST_SELECT_ALL 49015
#define ID_TEST_FULL_SCREEN 32772
#define IDS_TEST_OPEN 31001
#define IDS_TEST_ENGLISH_ONLY 31002
#define IDS_TEST_MENU 31003
