/* Resource ids of QMCamera.dll, shared by the .rc files and the code that loads them. */
#ifndef QMC_RESOURCE_H
#define QMC_RESOURCE_H

/* Names of the capability tables. */
#define IDS_LUT_STRAIGHT_LINE   320
#define IDS_LUT_CURVE           321
#define IDS_SPEED_HIGH          327
#define IDS_SPEED_MEDIUM        328
#define IDS_SPEED_LOW           329
#define IDS_TRIGGER_CONTINUE    330
#define IDS_TRIGGER_SOFTWARE    331
#define IDS_TRIGGER_HARDWARE    332

/* Tab titles of the settings window's pages. */
#define IDS_TAB_DEVINFO         305
#define IDS_TAB_WHITE_BALANCE   308
#define IDS_TAB_CROSSHAIR       310
#define IDS_TAB_IMAGE           311
#define IDS_TAB_RESOLUTION      312
#define IDS_TAB_VIDEO_OUT       313
#define IDS_TAB_GAMMA           314
#define IDS_TAB_EXPOSURE        315
#define IDS_TAB_GIGE            349
#define IDS_TAB_GUIDE           350

/* The settings window and its parameter panel. */
#define IDD_CAMERA_SETTINGS     329
#define IDC_SETTING_TAB         1011
#define IDC_LOAD_MODEL          1084
#define IDC_LOAD_NICKNAME       1085
#define IDC_LOAD_SERIAL         1086
#define IDC_GROUP_A             1087
#define IDC_GROUP_B             1088
#define IDC_GROUP_C             1089
#define IDC_GROUP_D             1090
#define IDC_SAVE_PARAMS         1091
#define IDC_RESTORE_DEFAULTS    1092
#define IDC_AUTO_SAVE_SWITCH    1093
#define IDC_AUTO_SAVE_CLOSE     1094
#define IDC_SAVE_TO_FILE        1095
#define IDC_LOAD_FROM_FILE      1096

/* The gamma page's curve frame, drawn by the dialog utilities. */
#define IDC_CURVE_FRAME         1125

/* Tab pages: each page keeps its dialog id and its control ids in its own
 * section, so that pages are added side by side. */

/* Device information page. */
#define IDD_DEVINFO_PAGE        331

/* Manual guide page. */
#define IDD_GUIDE_PAGE          139

/* Image settings page. */
#define IDD_IMAGE_PAGE          330

/* Exposure control page. */
#define IDD_EXPOSURE_PAGE       335

/* White balance page. */
#define IDD_WHITE_BALANCE_PAGE  334

/* Crosshair page. */
#define IDD_CROSSHAIR_PAGE      332
/* Line k (0 to 8) has its check box, X and Y edits and colour swatch at
 * these ids + IDC_CROSS_STRIDE * k. */
#define IDC_CROSS_SHOW          1012
#define IDC_CROSS_X             1013
#define IDC_CROSS_Y             1014
#define IDC_CROSS_COLOR         1015
#define IDC_CROSS_STRIDE        4

/* Output settings page. */
#define IDD_VIDEO_OUT_PAGE      333

/* Resolution page. */
#define IDD_RESOLUTION_PAGE     337

/* Gamma settings page. */
#define IDD_GAMMA_PAGE          340

/* GigE network page. */
#define IDD_GIGE_PAGE           341

/* Region selection dialogs. */
#define IDD_RESOLUTION_REGION   336
#define IDD_AREA_REGION         338

#endif
