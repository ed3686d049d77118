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

/* Output settings page: trigger mode and parameters, input lines, output
 * lines whose level and PWM controls share the strobe controls' place. */
#define IDD_VIDEO_OUT_PAGE      333
#define IDC_VOUT_CONTINUOUS     1081
#define IDC_VOUT_SOFTWARE       1082
#define IDC_VOUT_TRIGGER_ONCE   1083
#define IDC_VOUT_HARDWARE       1115
#define IDC_VOUT_FRAME_COUNT    1116
#define IDC_VOUT_SIGNAL_TYPE    1117
#define IDC_VOUT_DEBOUNCE       1118
#define IDC_VOUT_TRIGGER_DELAY  1119
#define IDC_VOUT_PWM_HIGH       1120
#define IDC_VOUT_PWM_CYCLE      1121
#define IDC_VOUT_STROBE_DELAY   1127
#define IDC_VOUT_PULSE_WIDTH    1128
#define IDC_VOUT_STROBE_MODE    1129
#define IDC_VOUT_POLARITY       1130
#define IDC_VOUT_OUTPUT_LINE    1131
#define IDC_VOUT_OUTPUT_MODE    1132
#define IDC_VOUT_LEVEL_LABEL    1133
#define IDC_VOUT_LEVEL          1134
#define IDC_VOUT_PWM_HIGH_LABEL 1135
#define IDC_VOUT_PWM_CYCLE_LABEL 1136
#define IDC_VOUT_INPUT_LINE     1137
#define IDC_VOUT_STROBE_MODE_LABEL 1138
#define IDC_VOUT_POLARITY_LABEL 1139
#define IDC_VOUT_STROBE_DELAY_LABEL 1140
#define IDC_VOUT_PULSE_WIDTH_LABEL 1141
#define IDC_VOUT_INPUT_MODE     1142
#define IDC_VOUT_SIGNAL_LABEL   1143
#define IDC_VOUT_DEBOUNCE_LABEL 1144
#define IDS_VOUT_RISING_EDGE    333
#define IDS_VOUT_FALLING_EDGE   334
#define IDS_VOUT_HIGH_LEVEL     335
#define IDS_VOUT_LOW_LEVEL      336
#define IDS_VOUT_DOUBLE_EDGE    337
#define IDS_VOUT_AUTOMATIC      338
#define IDS_VOUT_SEMI_AUTOMATIC 339
#define IDS_VOUT_LOW_POLARITY   342
#define IDS_VOUT_HIGH_POLARITY  343
#define IDS_VOUT_STROBE         344
#define IDS_VOUT_OUTPUT_IO      345
#define IDS_VOUT_PWM            346
#define IDS_VOUT_TRIGGER        347
#define IDS_VOUT_INPUT_IO       348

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
