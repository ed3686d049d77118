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
#define IDC_DEVINFO_FIRMWARE    1053
#define IDC_DEVINFO_NICKNAME    1054
#define IDC_DEVINFO_KIND        1055
#define IDC_DEVINFO_DRIVER      1056
#define IDC_DEVINFO_SDK         1057
#define IDC_DEVINFO_UPDATE      1058
#define IDC_DEVINFO_FIRMWARE_NOTE 1059
#define IDC_DEVINFO_NEW_NICKNAME 1060
#define IDC_DEVINFO_SET_NICKNAME 1061
#define IDC_DEVINFO_INTERFACE   1064
#define IDC_DEVINFO_PORT        1065
#define IDC_DEVINFO_SERIAL      1066

/* Manual guide page. */
#define IDD_GUIDE_PAGE          139
#define IDC_GUIDE_NORTH         1155
#define IDC_GUIDE_WEST          1156
#define IDC_GUIDE_SOUTH         1157
#define IDC_GUIDE_EAST          1158
#define IDC_GUIDE_DURATION      1159
#define IDC_GUIDE_RESET         1160

/* Image settings page. */
#define IDD_IMAGE_PAGE          330
#define IDC_IMAGE_MEDIA_TYPE    1003
#define IDC_IMAGE_OUTPUT_GROUP  1004
#define IDC_IMAGE_SPEED_GROUP   1005
#define IDC_IMAGE_SPEED_LOW     1006
#define IDC_IMAGE_SPEED_MEDIUM  1007
#define IDC_IMAGE_SPEED_HIGH    1008
#define IDC_IMAGE_MIRROR_H      1071
#define IDC_IMAGE_FLIP_V        1072
#define IDC_IMAGE_CONTRAST      1073
#define IDC_IMAGE_SHARPNESS     1074
#define IDC_IMAGE_SATURATION    1075
#define IDC_IMAGE_CONTRAST_TRACK 1076
#define IDC_IMAGE_SHARPNESS_TRACK 1077
#define IDC_IMAGE_SATURATION_TRACK 1078
#define IDC_IMAGE_MONOCHROME    1079
#define IDC_IMAGE_FILM          1080

/* Exposure control page. */
#define IDD_EXPOSURE_PAGE       335

/* White balance page. */
#define IDD_WHITE_BALANCE_PAGE  334

/* Crosshair page. */
#define IDD_CROSSHAIR_PAGE      332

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
