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
#define IDC_EXP_AUTO            1018
#define IDC_EXP_MANUAL          1019
#define IDC_EXP_AE_TARGET       1020
#define IDC_EXP_AE_TIME_MIN     1021
#define IDC_EXP_AE_GAIN_MIN     1022
#define IDC_EXP_AE_TIME_MAX     1023
#define IDC_EXP_AE_GAIN_MAX     1024
#define IDC_EXP_ANTI_FLICK      1025
#define IDC_EXP_50HZ            1026
#define IDC_EXP_60HZ            1027
#define IDC_EXP_GAIN            1028
#define IDC_EXP_TIME            1029
#define IDC_EXP_GAIN_TRACK      1008
#define IDC_EXP_TIME_TRACK      1009
#define IDC_EXP_TARGET_TRACK    1050
#define IDC_EXP_AE_WINDOW       1051
#define IDC_EXP_AE_WIN_VISIBLE  1052

/* White balance page. */
#define IDD_WHITE_BALANCE_PAGE  334
#define IDC_WB_AUTO             1030
#define IDC_WB_MANUAL           1031
#define IDC_WB_BLUE             1032
#define IDC_WB_RED              1033
#define IDC_WB_GREEN            1034
#define IDC_WB_RED_TRACK        1035
#define IDC_WB_GREEN_TRACK      1036
#define IDC_WB_BLUE_TRACK       1010
#define IDC_WB_WINDOW           1037
#define IDC_WB_WIN_VISIBLE      1038
#define IDC_WB_ONCE             1039
#define IDC_WB_COLOR_TEMP       1049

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
#define IDS_RES_CUSTOMIZE       322
#define IDC_RES_LIST            1062
#define IDC_RES_ROI             1063
#define IDC_RES_OFFSET_X        1067
#define IDC_RES_OFFSET_Y        1068
#define IDC_RES_WIDTH           1069
#define IDC_RES_HEIGHT          1070

/* Gamma settings page (its curve frame is IDC_CURVE_FRAME). */
#define IDD_GAMMA_PAGE          340
#define IDS_CHANNEL_ALL         316
#define IDS_CHANNEL_RED         317
#define IDS_CHANNEL_GREEN       318
#define IDS_CHANNEL_BLUE        319
#define IDC_GAMMA_EDIT          1116
#define IDC_LUT_CONTRAST_EDIT   1117
#define IDC_GAMMA_TRACK         1118
#define IDC_LUT_CONTRAST_TRACK  1119
#define IDC_LUT_DYNAMIC         1120
#define IDC_LUT_PRESET_MODE     1121
#define IDC_LUT_CUSTOM          1122
#define IDC_LUT_LOAD            1123
#define IDC_LUT_PRESET_LIST     1124
#define IDC_LUT_CHANNEL         1126

/* GigE network page. */
#define IDD_GIGE_PAGE           341
#define IDC_GIGE_REFRESH        3
#define IDC_GIGE_SET            4
#define IDC_GIGE_MAC            1028
#define IDC_GIGE_NIC_NAME       1029
#define IDC_GIGE_LOCAL_IP       1145
#define IDC_GIGE_LOCAL_GATEWAY  1146
#define IDC_GIGE_LOCAL_MASK     1147
#define IDC_GIGE_CAMERA_IP      1148
#define IDC_GIGE_CAMERA_GATEWAY 1149
#define IDC_GIGE_CAMERA_MASK    1150
#define IDC_GIGE_PERSISTENT     1151
#define IDC_GIGE_DHCP           1152
#define IDC_GIGE_PACKET_SIZE    1153
#define IDC_GIGE_SET_PACKET     1154

/* Region selection dialogs. */
#define IDD_AREA_REGION         336
#define IDD_RESOLUTION_REGION   338
#define IDC_REGION_PREVIEW      1040
#define IDC_REGION_IMAGE_WIDTH  1041
#define IDC_REGION_IMAGE_HEIGHT 1042
#define IDC_REGION_LEFT         1044
#define IDC_REGION_TOP          1045
#define IDC_REGION_WIDTH        1046
#define IDC_REGION_HEIGHT       1047
#define IDC_REGION_PRESET_RES   1062
#define IDC_REGION_MAXIMUM      1097
#define IDC_REGION_CENTERED     1098
#define IDC_REGION_UPPER_LEFT   1099
#define IDC_REGION_TOP_RIGHT    1100
#define IDC_REGION_LOWER_LEFT   1101
#define IDC_REGION_BOTTOM_RIGHT 1102
#define IDC_REGION_REFRESH      1103
#define IDC_REGION_MAX_WIDTH    1104
#define IDC_REGION_MAX_HEIGHT   1105
#define IDC_REGION_OUT_WIDTH    1106
#define IDC_REGION_OUT_HEIGHT   1107
#define IDC_REGION_PIXEL_MODE   1108
#define IDC_REGION_HW_SCALING   1109
#define IDC_REGION_SW_SCALING   1110
#define IDC_REGION_HW_WIDTH     1111
#define IDC_REGION_SW_HEIGHT    1112
#define IDC_REGION_SW_WIDTH     1113
#define IDC_REGION_HW_HEIGHT    1114
#define IDS_ZOOM_NONE           323
#define IDS_ZOOM_HALF           324
#define IDS_ZOOM_THIRD          325
#define IDS_ZOOM_QUARTER        326

#endif
