// Ids of the echo-sounder display's settings dialogs, shared by their
// resource script (marivane_dialogs.rc) and the dialog classes.
#pragma once

// View properties (130).
#define IDD_VIEW_PROPERTIES 130
#define IDC_VP_TIME 1000
#define IDC_VP_DISTANCE 1001
#define IDC_VP_LINES 1003
#define IDC_VP_PLOTWIDTH 1004
#define IDC_VP_GRID 1005
#define IDC_VP_AUTORANGE 1006
#define IDC_VP_PLOTWIDTH_UNIT 1009
#define IDC_VP_TIMESPAN_LABEL 1010
#define IDC_VP_TIMESPAN 1011
#define IDC_VP_SECONDS 1014
#define IDC_VP_PLOTWIDTH_LABEL 1015
#define IDC_VP_START_UNIT 1016
#define IDC_VP_RANGE_UNIT 1017
#define IDC_VP_ANNOTATION 1032
#define IDC_VP_BIGDOTS 1054
#define IDC_VP_RANGE 1064
#define IDC_VP_START 1065
#define IDC_VP_RAW 1066
#define IDC_VP_CORRECTED 1067
#define IDC_VP_CHART 1068
#define IDC_VP_UNIT 1069

// System properties (141).
#define IDD_SYSTEM_PROPERTIES 141
#define IDC_SP_SHOW_DEPTH 1024
#define IDC_SP_COLOR 1027
#define IDC_SP_SELECT_BEAM 1033
#define IDC_SP_WCD_SETTINGS 1035
#define IDC_SP_SYSTEMS 1037
#define IDC_SP_FOCUS 1042
#define IDC_SP_SHOW_WCD 1043
#define IDC_SP_BROWSE 1047
#define IDC_SP_COLORMAP_FILE 1048
#define IDC_SP_MONOCHROME 1049
#define IDC_SP_COLOR_PALETTE 1050
#define IDC_SP_COLORMAP_LABEL 1052
#define IDC_SP_COLOR_LABEL 1055

// Select beam (142).
#define IDD_SELECT_BEAM 142
#define IDC_SB_BEAMS 1034

// Display colours (143).
#define IDD_DISPLAY_COLORS 143
#define IDC_DC_BACKGROUND 1038
#define IDC_DC_GRID_MAIN 1039
#define IDC_DC_GRID_WING 1040
#define IDC_DC_FIX 1041

// Water-column settings (144) and the picture of its second palette.
#define IDD_WCD_SETTINGS 144
#define IDB_WCD_PALETTE 144
#define IDC_WS_RANGE_TEXT 1049
#define IDC_WS_SLIDER 1057
#define IDC_WS_COLOR 1058
#define IDC_WS_AUTO 1059
#define IDC_WS_MONOCHROME 1060
#define IDC_WS_EA400 1061
#define IDC_WS_PICTURE 1063
