#pragma once

// Resource, command and control identifiers. The numbers are part of the program's
// contract: menus, accelerators, the toolbar and the string table refer to them.

// Resources
constexpr unsigned IDR_MAINFRAME = 128;
constexpr unsigned IDI_DOCTYPE = 129;
constexpr unsigned IDD_ABOUTBOX = 100;
constexpr unsigned IDD_PALETTE = 130;
constexpr unsigned IDD_TIMINFO = 131;
constexpr unsigned IDB_LISTICONS = 134;
// LoadMenu knows this ID and IDR_MAINFRAME; other IDs give an empty menu.
constexpr unsigned IDR_CONTEXT = 135;

// The program's own commands
constexpr unsigned ID_FILE_IMPORT = 1001;
constexpr unsigned ID_FILE_EXPORT = 1002;
// The four zoom commands, 1003 to 1006, run from the smallest scale to the largest without a gap.
constexpr unsigned ID_VIEW_ZOOM_HALF = 1003;
constexpr unsigned ID_VIEW_ZOOM_1 = 1004;
constexpr unsigned ID_VIEW_ZOOM_2 = 1005;
constexpr unsigned ID_VIEW_ZOOM_4 = 1006;
constexpr unsigned ID_FILE_EXPORT_ALL = 1007;
constexpr unsigned ID_EDIT_DELETE_TIM = 1008;
constexpr unsigned ID_EDIT_REPOSITION = 1012;
constexpr unsigned ID_EDIT_ARRANGE = 1013;
constexpr unsigned ID_FILE_RELATIVE_PATHS = 1030;
constexpr unsigned ID_FILE_OPEN_REFERENCE = 1040;
constexpr unsigned ID_FILE_CLOSE_REFERENCE = 1041;
constexpr unsigned ID_FILE_REFRESH_REFERENCE = 1042;
constexpr unsigned ID_VIEW_REFERENCE_LAYER = 1043;
// The four opacities of the reference layer, in the order of kReferenceOpacities.
constexpr unsigned ID_VIEW_REFERENCE_25 = 1044;
constexpr unsigned ID_VIEW_REFERENCE_50 = 1045;
constexpr unsigned ID_VIEW_REFERENCE_75 = 1046;
// 1044 to 1047 follow one another, so an ID less ID_VIEW_REFERENCE_25 is the opacity's position, 0
// to 3. A new command must not be put between them.
constexpr unsigned ID_VIEW_REFERENCE_100 = 1047;
constexpr unsigned ID_VIEW_REFERENCE_DECODED = 1048;
constexpr unsigned ID_FILE_TAKE_OUT_REFERENCE = 1049;
// Far from the other commands of this group, which lie between 1001 and 1049, yet still below the
// standard ones from 57600.
constexpr unsigned ID_EDIT_PALETTE = 32772;

// Standard commands
constexpr unsigned ID_SEPARATOR = 0;
// From here to ID_VIEW_STATUS_BAR the numbers are those of MFC's predefined commands.
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_CLOSE = 57602;
constexpr unsigned ID_FILE_SAVE = 57603;
constexpr unsigned ID_FILE_SAVE_AS = 57604;
constexpr unsigned ID_FILE_MRU_FILE1 = 57616;
// Both ends count: 57616 to 57631 makes sixteen IDs, and ID_EDIT_CLEAR follows directly, so the
// range cannot grow upwards.
constexpr unsigned ID_FILE_MRU_FILE16 = 57631;
constexpr unsigned ID_EDIT_CLEAR = 57632;
constexpr unsigned ID_EDIT_CLEAR_ALL = 57633;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_FIND = 57636;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_REPEAT = 57640;
constexpr unsigned ID_EDIT_REPLACE = 57641;
constexpr unsigned ID_EDIT_SELECT_ALL = 57642;
// Sent by Ctrl+Z and by Alt+Backspace as well as by the Edit menu.
constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_EDIT_REDO = 57644;
constexpr unsigned ID_WINDOW_SPLIT = 57653;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
// F6 sends this command and Shift+F6 the next one.
constexpr unsigned ID_NEXT_PANE = 57680;
constexpr unsigned ID_PREV_PANE = 57681;
// The status bar's panes are picked from this group by s_indicators, which uses KANA, CAPS, NUM
// and SCRL.
constexpr unsigned ID_INDICATOR_EXT = 59136;
constexpr unsigned ID_INDICATOR_CAPS = 59137;
constexpr unsigned ID_INDICATOR_NUM = 59138;
constexpr unsigned ID_INDICATOR_SCRL = 59139;
constexpr unsigned ID_INDICATOR_OVR = 59140;
constexpr unsigned ID_INDICATOR_REC = 59141;
constexpr unsigned ID_INDICATOR_KANA = 59142;
constexpr unsigned ID_VIEW_TOOLBAR = 59392;
constexpr unsigned ID_VIEW_STATUS_BAR = 59393;

// Strings
constexpr unsigned IDS_FILE_FILTER = 3001;
constexpr unsigned IDS_IMPORT_TITLE = 3002;
constexpr unsigned IDS_COL_NAME = 3003;
constexpr unsigned IDS_COL_PIXEL_X = 3004;
constexpr unsigned IDS_COL_PIXEL_Y = 3005;
constexpr unsigned IDS_COL_WIDTH = 3006;
constexpr unsigned IDS_COL_HEIGHT = 3007;
constexpr unsigned IDS_COL_CLUT_X = 3008;
constexpr unsigned IDS_EXPORT_TITLE = 3009;
constexpr unsigned IDS_COL_CLUT_Y = 3010;
constexpr unsigned IDS_COL_DEPTH = 3011;
constexpr unsigned IDS_EXPORT_ALL_DONE = 3012;
constexpr unsigned IDS_CONVERT_BMP_QUESTION = 3013;
constexpr unsigned IDS_REPLACE_NOT_TIM = 3014;
constexpr unsigned IDS_REFERENCE_FILTER = 3015;
constexpr unsigned IDS_REFERENCE_TITLE = 3016;
constexpr unsigned IDS_COL_REFERENCE = 3017;
constexpr unsigned IDS_TAKE_OUT_TITLE = 3018;
// The tooltips of a list row's icons, and the palette editor's line for an image without a CLUT
constexpr unsigned IDS_LIST_UNWRITTEN = 3019;
constexpr unsigned IDS_LIST_FILE_NOT_FOUND = 3020;
constexpr unsigned IDS_PAL_NO_CLUT = 3021;
constexpr unsigned IDS_UNUSED_4000 = 4000;
constexpr unsigned IDS_BMP_BAD_WIDTH = 4001;
constexpr unsigned IDS_BMP_COMPRESSED = 4002;
constexpr unsigned IDS_BMP_BAD_PLANES = 4003;
constexpr unsigned IDS_BMP_BAD_CLR_USED = 4004;
constexpr unsigned IDS_BMP_BAD_BIT_COUNT = 4005;
constexpr unsigned IDS_IMPORT_FAILED = 4006;
constexpr unsigned IDS_WRITE_FAILED = 4007;
constexpr unsigned IDS_EXPORT_ALL_FAILED = 4008;
constexpr unsigned IDS_NOT_A_PROJECT = 4009;
constexpr unsigned IDS_ALREADY_IN_PROJECT = 4010;
constexpr unsigned IDS_IMAGES_FOUND_ELSEWHERE = 4020;
constexpr unsigned IDS_REFERENCE_FAILED = 4030;
constexpr unsigned IDS_REFERENCE_FETCH_FAILED = 4031;
constexpr unsigned IDS_TAKE_OUT_FAILED = 4032;

// The framework's own messages, which this program words itself
constexpr unsigned IDS_OPEN_FAILED = 5001;
constexpr unsigned IDS_SAVE_FAILED = 5002;
constexpr unsigned IDS_SAVE_CHANGES = 5003;
constexpr unsigned IDS_UNTITLED = 5004;
constexpr unsigned IDS_PROJECT_FILTER = 5005;
constexpr unsigned IDS_FILE_NOT_FOUND = 5006;
constexpr unsigned IDS_DROP_SEVERAL_PROJECTS = 5007;
// Asked before a project is closed while TIM entries hold moves or palette edits their files
// do not: for one entry, and for %d of them
constexpr unsigned IDS_UNWRITTEN_ONE = 5008;
constexpr unsigned IDS_UNWRITTEN_MANY = 5009;

// Texts of the status bar's position pane (%1 and %2: VRAM X and Y)
constexpr unsigned IDS_MAP_POSITION = 5101;
constexpr unsigned IDS_DROP_POSITION = 5102;
// After the position while a VRAM reference is loaded: its word there (%1, four hexadecimal
// digits), the word's 5-bit red, green and blue (%2 to %4) and its STP bit (%5)
constexpr unsigned IDS_REFERENCE_WORD = 5103;
// While File > Refresh VRAM Reference from Emulator waits (%s: the address)
constexpr unsigned IDS_REFERENCE_FETCHING = 5104;

// Names of the steps of the history, shown after "Undo" and "Redo" in the Edit menu
constexpr unsigned IDS_STEP_MOVE = 6001;
constexpr unsigned IDS_STEP_DELETE = 6002;
constexpr unsigned IDS_STEP_IMPORT_ONE = 6003;
constexpr unsigned IDS_STEP_IMPORT = 6004;
constexpr unsigned IDS_STEP_EDIT_PALETTE = 6005;
constexpr unsigned IDS_STEP_EDIT_COLOUR = 6006;
constexpr unsigned IDS_STEP_TRANSPARENCY = 6007;
constexpr unsigned IDS_STEP_REVERSE_ALL = 6008;
constexpr unsigned IDS_STEP_ARRANGE = 6009;
constexpr unsigned IDS_STEP_REPOSITION = 6010;
constexpr unsigned IDS_STEP_NUDGE = 6011;
constexpr unsigned IDS_STEP_TAKE_OUT = 6012;
constexpr unsigned IDS_STEP_RELOAD = 6020;

// Messages of the automatic arrangement
constexpr unsigned IDS_ARRANGE_NOT_PLACED = 7001;
constexpr unsigned IDS_ARRANGE_TOO_LARGE = 7002;
constexpr unsigned IDS_ARRANGE_MORE = 7003;

// These two also carry MFC's own numbers.
constexpr unsigned AFX_IDS_APP_TITLE = 57344;
constexpr unsigned AFX_IDS_IDLEMESSAGE = 57345;

// Palette dialog controls
constexpr unsigned IDC_PAL_TRANSPARENT = 113;
constexpr unsigned IDC_PAL_GRID = 1001;
constexpr unsigned IDC_PAL_PREVIEW = 1003;
constexpr unsigned IDC_PAL_REVERSE_ALL = 1016;
constexpr unsigned IDC_PAL_EDIT_COLOUR = 1017;
constexpr unsigned IDC_PAL_SELECTED = 1019;
constexpr unsigned IDC_PAL_CLUT_ROW = 1020;
constexpr unsigned IDC_PAL_ROW_PREVIOUS = 1021;
constexpr unsigned IDC_PAL_ROW_NEXT = 1022;
constexpr unsigned IDC_PAL_SELECTED_LABEL = 1023;

// TIM information dialog controls
constexpr unsigned IDC_INFO_PIX_DX = 1004;
constexpr unsigned IDC_INFO_PIX_DY = 1005;
constexpr unsigned IDC_INFO_PIX_W = 1006;
constexpr unsigned IDC_INFO_PIX_H = 1007;
constexpr unsigned IDC_INFO_CLUT_DX = 1008;
constexpr unsigned IDC_INFO_CLUT_DY = 1009;
constexpr unsigned IDC_INFO_CLUT_W = 1010;
constexpr unsigned IDC_INFO_CLUT_H = 1011;
// The depth buttons run from 1012 to 1015 in the order the dialog shows them: 4, 8, 15 and 24
// bits.
constexpr unsigned IDC_INFO_DEPTH4 = 1012;
constexpr unsigned IDC_INFO_DEPTH8 = 1013;
constexpr unsigned IDC_INFO_DEPTH15 = 1014;
constexpr unsigned IDC_INFO_DEPTH24 = 1015;
// Out of sequence, because 1016 and 1017 belong to the palette dialog.
constexpr unsigned IDC_INFO_FILENAME = 1018;
