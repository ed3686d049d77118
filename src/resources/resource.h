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

#endif
