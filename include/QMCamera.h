/* QMCamera.h: the public interface of QMCamera.dll.
 *
 * Plain C, usable from C and C++. Every function uses the stdcall convention
 * and, unless its comment says otherwise, returns a CameraStatus: 0 for
 * success, a negative code for each failure. The camera handle is the value
 * that CameraInit and its variants hand out; a null handle gives
 * CAMERA_STATUS_INVALID_ARGUMENT. */
#ifndef QMCAMERA_H
#define QMCAMERA_H

#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#define QMC_API __stdcall
#else
#define QMC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- status */

typedef int CameraStatus;

#define CAMERA_STATUS_SUCCESS               0
#define CAMERA_STATUS_FAILED               (-1)  /* generic failure, null output buffer, no device */
#define CAMERA_STATUS_NOT_SUPPORTED        (-4)
#define CAMERA_STATUS_NOT_INITIALIZED      (-5)
#define CAMERA_STATUS_INVALID_ARGUMENT     (-6)  /* null handle or pointer, value outside the allowed set */
#define CAMERA_STATUS_OUT_OF_RANGE         (-7)  /* value does not fit the device register */
#define CAMERA_STATUS_TIMEOUT              (-12)
#define CAMERA_STATUS_TRANSFER_FAILED      (-13) /* USB control transfer failed */
#define CAMERA_STATUS_NO_CAMERA            (-16)
#define CAMERA_STATUS_DEVICE_IN_USE        (-18)
#define CAMERA_STATUS_PARAM_FILE_MISSING   (-23)
#define CAMERA_STATUS_DEVICE_LOST          (-38)
#define CAMERA_STATUS_PARAM_FILE_FOREIGN   (-40) /* parameter file of another kind of camera */
#define CAMERA_STATUS_TRIGGER_USED_UP      (-50)
#define CAMERA_STATUS_DEVICE_DATA_MISSING  (-51)
#define CAMERA_STATUS_OPEN_FAILED          (-52)
#define CAMERA_STATUS_STREAM_OPEN_FAILED   (-53)
#define CAMERA_STATUS_NO_HANDLE            (-56) /* no device handle, or sensor mismatch */
#define CAMERA_STATUS_NO_SENSOR            (-57)
#define CAMERA_STATUS_PROPERTY_INVALID     (-58)
#define CAMERA_STATUS_FPGA_FAILED          (-59)

/* The address of the camera's control object; only ever tested for null. */
typedef void* CameraHandle;

/* ----------------------------------------------------------- media types */

#define CAMERA_MEDIA_TYPE_BAYGR8            0x01080008u
#define CAMERA_MEDIA_TYPE_BAYRG8            0x01080009u
#define CAMERA_MEDIA_TYPE_BAYGB8            0x0108000Au
#define CAMERA_MEDIA_TYPE_BAYBG8            0x0108000Bu
#define CAMERA_MEDIA_TYPE_BAYGR10           0x0110000Cu
#define CAMERA_MEDIA_TYPE_BAYRG10           0x0110000Du
#define CAMERA_MEDIA_TYPE_BAYGB10           0x0110000Eu
#define CAMERA_MEDIA_TYPE_BAYBG10           0x0110000Fu
#define CAMERA_MEDIA_TYPE_BAYGR12           0x01100010u
#define CAMERA_MEDIA_TYPE_BAYRG12           0x01100011u
#define CAMERA_MEDIA_TYPE_BAYGB12           0x01100012u
#define CAMERA_MEDIA_TYPE_BAYBG12           0x01100013u
#define CAMERA_MEDIA_TYPE_BAYGR10_PACKED    0x010C0026u
#define CAMERA_MEDIA_TYPE_BAYRG10_PACKED    0x010C0027u
#define CAMERA_MEDIA_TYPE_BAYGB10_PACKED    0x010C0028u
#define CAMERA_MEDIA_TYPE_BAYBG10_PACKED    0x010C0029u
#define CAMERA_MEDIA_TYPE_BAYGR12_PACKED    0x010C002Au
#define CAMERA_MEDIA_TYPE_BAYRG12_PACKED    0x010C002Bu
#define CAMERA_MEDIA_TYPE_BAYGB12_PACKED    0x010C002Cu
#define CAMERA_MEDIA_TYPE_BAYBG12_PACKED    0x010C002Du
#define CAMERA_MEDIA_TYPE_BAYGR16           0x0110002Eu
#define CAMERA_MEDIA_TYPE_BAYRG16           0x0110002Fu
#define CAMERA_MEDIA_TYPE_BAYBG16           0x01100031u
#define CAMERA_MEDIA_TYPE_RGB8              0x02180014u
#define CAMERA_MEDIA_TYPE_BGR8              0x02180015u
#define CAMERA_MEDIA_TYPE_RGBA8             0x02200014u
#define CAMERA_MEDIA_TYPE_BGRA8             0x02200015u
#define CAMERA_MEDIA_TYPE_MONO8             0x01080000u
#define CAMERA_MEDIA_TYPE_MONO8_SIGNED      0x01080002u
#define CAMERA_MEDIA_TYPE_MONO10            0x01100003u
#define CAMERA_MEDIA_TYPE_MONO10_PACKED     0x010C0004u
#define CAMERA_MEDIA_TYPE_MONO12            0x01100005u
#define CAMERA_MEDIA_TYPE_MONO12_PACKED     0x010C0006u
#define CAMERA_MEDIA_TYPE_MONO14            0x01100025u
#define CAMERA_MEDIA_TYPE_MONO16            0x01100007u
/* Mono without a bit depth, as the capability's output formats list it;
 * CameraSetIspOutFormat takes it as CAMERA_MEDIA_TYPE_MONO8. */
#define CAMERA_MEDIA_TYPE_MONO              0x01000000u

/* Bits 16 to 23 of a media type: the stored bits per pixel. */
#define CAMERA_MEDIA_TYPE_BITS(code)        (((code) >> 16) & 0xFFu)

/* --------------------------------------------------------- shared records */

/* One resolution: a preset of the capability table or the custom one (index 255). */
typedef struct CameraResolution {
    uint32_t index;            /* preset index, 255 = custom */
    char     name[32];
    uint32_t reserved9[2];
    uint32_t skipBinMode;      /* 0 none; n > 0 uses bit n-1 of the sensor's mask, scales by n+1 */
    uint32_t reserved12;
    uint32_t offsetX, offsetY; /* crop offset in sensor pixels */
    uint32_t cropWidth, cropHeight;
    uint32_t width, height;    /* output size: width a multiple of 4, height even */
    uint32_t reserved19[2];
    uint32_t resizeWidth, resizeHeight; /* software resize, 0 and 0 = none */
} CameraResolution;

/* The head that travels with every frame. Exposure and gain are the
 * settings in force when the frame was taken from the stream: just after a
 * change they may be one frame ahead of the pixels. */
typedef struct CameraFrameHead {
    uint32_t width;
    uint32_t height;
    uint32_t byteSize;
    uint32_t mediaType;
    double   exposureUs;
    double   lineTimeUs;
    uint32_t analogGain;       /* thousandths, 1000 = x1 */
    uint32_t reserved;
} CameraFrameHead;

/* The current image settings: part of the parameter record, the factory
 * settings of the device and the current device information. */
typedef struct CameraImageSettings {
    uint32_t aeOn;
    uint32_t reserved4;
    double   exposureUs;
    uint32_t analogGain;
    uint16_t aeTarget;
    uint16_t reserved22;
    uint32_t aeExposureMode;
    uint32_t reserved28;
    double   aeExposureMin;    /* microseconds, -1.0 = derived */
    double   aeExposureMax;
    uint32_t aeGainMin;
    uint32_t aeGainMax;
    uint32_t antiFlicker;
    uint32_t lightFrequency;   /* 1 = 50 Hz, 2 = 60 Hz */
    int32_t  aeWindow[4];      /* left, top, width, height; -1 = whole image */
    uint32_t awbOn;
    uint32_t wbGain[3];        /* R, G, B in 1/128 (128 = x1); percent in CameraCurDevInfo */
    int32_t  wbWindow[4];
    int32_t  colorMatrix[9];
    uint32_t triggerMode;      /* 0 continuous, 1 software, 2 hardware */
    uint32_t resolutionIndex;  /* 255 = custom */
    uint32_t outputMediaType;
    uint32_t frameSpeed;
    uint32_t sharpness;
    uint32_t saturation;
    uint32_t contrast;
    uint32_t lutMode;
    uint32_t gamma;
    uint32_t lutContrast;
    uint32_t lutPreset;
    uint8_t  reserved192[20];
    uint32_t paramNameMode;    /* 0 product name (the default), 1 friendly name, 2 serial number */
    uint32_t paramGroup;       /* 0 to 3, 255 */
    uint32_t mirrorH;
    uint32_t mirrorV;
    uint32_t monochrome;
    uint32_t blackLevel;
    uint32_t reserved236;
} CameraImageSettings;

/* ------------------------------------------------------- device records */

/* One entry of a name table (trigger modes, frame speeds, LUT presets,
 * Bayer algorithms): index in table order and its display name. */
typedef struct CameraNameEntry {
    uint32_t index;
    char     name[32];
} CameraNameEntry;

/* One entry of a media-type list; also the entry of the output formats. */
typedef struct CameraMediaTypeEntry {
    uint32_t index;            /* position in the list, from 0 */
    char     name[32];         /* display name, at most 31 characters */
    uint32_t mediaType;
} CameraMediaTypeEntry;

/* What the sensor allows, 37 words. */
typedef struct SensorCapability {
    uint32_t aeTargetMin;
    uint32_t aeTargetMax;
    uint32_t analogGainMin;    /* thousandths, 1000 = x1 */
    uint32_t analogGainMax;
    uint32_t exposureLinesMin;
    uint32_t exposureLinesMax;
    uint32_t heightMax;
    uint32_t heightMin;
    uint32_t widthMax;
    uint32_t widthMin;
    uint32_t skipBinMask;      /* bit n-1 set: skip or binning mode n allowed */
    uint32_t reserved11[26];
} SensorCapability;

/* Description of one camera, as enumeration hands it out. */
typedef struct CameraDeviceInfo {
    char     infoText[32];
    char     productName[32];
    char     friendlyName[32];
    char     reserved96[32];
    char     description[128];
    char     driverVersion[32];
    char     sensorName[32];   /* "Sensor Unknow" without a sensor driver */
    char     portType[32];
    uint32_t linkWord;         /* second word of the driver's link information */
    char     serialNumber[32]; /* not terminated when it has 32 characters */
    uint16_t structVersion;    /* always 0x1216 */
    uint16_t boardId;
    uint16_t firmwareVersion;  /* four nibbles, most significant first */
    uint16_t reserved394;
    uint32_t deviceKind;       /* 0x2001: network camera */
    char     devicePath[128];
    char     reserved528[64];
    uint32_t sensorId;
    uint8_t  inUse;            /* another client uses the camera */
    uint8_t  reserved597[3];
} CameraDeviceInfo;

/* Capability block of an opened camera (a 32-bit layout: the tables are
 * pointers). The camera allocates the tables with the record and frees them. */
typedef struct CameraCapability {
    uint32_t wbGainLimits[6];  /* percent: R min, R max, G min, G max, B min, B max */
    uint32_t saturationMin, saturationMax;
    uint32_t gammaMin, gammaMax;
    uint32_t lutContrastMin, lutContrastMax;
    uint32_t contrastMin, contrastMax;
    uint32_t sharpnessMin, sharpnessMax;
    uint32_t imageFeatures[14]; /* 0 mono, 1 one-shot WB, 2 continuous WB, 3 AE */
    CameraNameEntry*      triggerModes;
    uint32_t              triggerModeCount;
    CameraResolution*     resolutions;  /* ordered by size: CameraSetResolution takes an entry's index */
    uint32_t              resolutionCount;
    uint32_t              reserved136[2];
    CameraMediaTypeEntry* sensorMediaTypes;
    uint32_t              sensorMediaTypeCount;
    CameraMediaTypeEntry* outputMediaTypes;     /* may hold CAMERA_MEDIA_TYPE_MONO */
    uint32_t              outputMediaTypeCount;
    CameraNameEntry*      frameSpeeds;
    uint32_t              frameSpeedCount;
    uint32_t              reserved168[2];
    uint32_t              outputCount, inputCount; /* trigger and strobe IO lines */
    CameraNameEntry*      lutPresets;
    uint32_t              lutPresetCount;
    uint32_t              userDataSize;            /* 0: no user-data area */
    uint32_t              savedNameFilesAllowed;
    uint32_t              reserved200[4];
    CameraNameEntry*      bayerAlgorithms;
    uint32_t              bayerAlgorithmCount;
    uint32_t              reserved224[2];
    /* The sensor's capability; once the camera is open its words 14 to 36
     * (reserved by the sensor) hold the camera's default resolution. */
    union {
        SensorCapability sensor;
        struct {
            uint32_t         sensorWords[14];
            CameraResolution defaultResolution;
        } withDefault;
    } sensorCap;
} CameraCapability;


/* ---------------------------------------------------- parameter records */

#define CAMERA_PARAMETER_MAGIC    0xAB673EF1u
#define CAMERA_PARAMETER_VERSION  3u
#define CAMERA_CROSS_LINE_COUNT   9
#define CAMERA_TRIGGER_INPUT_COUNT 2
#define CAMERA_OUTPUT_IO_COUNT    4

/* One cross line of the overlays: a horizontal and a vertical line through (x, y). */
typedef struct CameraCrossLine {
    int32_t  x;
    int32_t  y;
    uint32_t color;            /* COLORREF */
    uint32_t visible;          /* 0 or 1 */
} CameraCrossLine;

/* The resolution and mirroring in force when a measuring window was set. */
typedef struct CameraWindowReference {
    CameraResolution resolution;
    uint32_t mirrorH;
    uint32_t mirrorV;
} CameraWindowReference;

/* One trigger input line. */
typedef struct CameraTriggerInput {
    uint8_t  mode;             /* 0 = trigger input */
    uint8_t  reserved1[3];
    uint32_t signalType;
    uint32_t jitterTime;
} CameraTriggerInput;

/* One output line: strobe, general output or PWM. */
typedef struct CameraOutputIo {
    uint8_t  ioMode;           /* 0 strobe, 1 general output, 2 PWM */
    uint8_t  outputState;
    uint8_t  reserved2[2];
    uint32_t strobeMode;
    uint32_t strobeDelay;
    uint32_t strobePolarity;
    uint32_t strobePulseWidth;
    uint32_t pwmHighTime;
    uint32_t pwmPeriod;
} CameraOutputIo;

/* All settings of a camera; with the three custom lookup tables it is the
 * body of a parameter file. */
typedef struct CameraParameterRecord {
    uint32_t magic;            /* CAMERA_PARAMETER_MAGIC */
    uint32_t version;          /* CAMERA_PARAMETER_VERSION */
    uint32_t deviceKind;       /* only a camera of the same kind accepts the record */
    uint32_t aeMethod;
    uint32_t awbMethod;
    uint32_t bayerMode;
    uint32_t bayerThreshold;
    CameraResolution customResolution; /* output width 0 = none set */
    CameraResolution snapResolution;   /* output width 0 = the current resolution */
    uint8_t  m_bAeWinVisible;
    uint8_t  reserved213[3];
    CameraWindowReference aeWindowRef;
    uint8_t  reserved316[3];
    uint8_t  m_bWbWinVisible;
    CameraWindowReference wbWindowRef;
    CameraCrossLine m_CrossLine[CAMERA_CROSS_LINE_COUNT];
    uint8_t  reserved564[4];
    CameraImageSettings image;
    uint32_t triggerFrameCount;
    uint32_t triggerDelay;
    CameraTriggerInput inputs[CAMERA_TRIGGER_INPUT_COUNT];
    CameraOutputIo outputs[CAMERA_OUTPUT_IO_COUNT];
    uint32_t sensorMediaType;  /* what the sensor delivers */
    uint32_t packetSize;       /* network transfer packet size */
    uint32_t transferMode;
    uint8_t  reserved964[244];
} CameraParameterRecord;


/* ------------------------------------------------------------ callbacks */

/* Called with each raw (or software-resized) frame once
 * CameraSetCallbackFunction has put the camera in callback mode, on the
 * camera's own capture thread (highest priority), which CameraPlay starts
 * and CameraPause and CameraUnInit stop. raw and head are valid during the
 * call only. No automatic exposure or white balance runs on these frames.
 * CameraPause and CameraUnInit wait for a running callback: a callback that
 * waits for a thread inside either (SendMessage to its window, a lock it
 * holds) hangs both. */
typedef void (QMC_API *CameraCaptureCallback)(CameraHandle handle, uint8_t* raw, CameraFrameHead* head,
                                              void* context);

/* ============================================================ functions */

/* Identity */
CameraStatus QMC_API CameraSdkGetVersionString(char out[32]);
/* The capability block with the camera's own tables (see CameraCapability);
 * CAMERA_STATUS_NOT_INITIALIZED before initialisation has finished,
 * CAMERA_STATUS_FAILED on a camera without its device data,
 * CAMERA_STATUS_INVALID_ARGUMENT for a null out. */
CameraStatus QMC_API CameraGetCapability(CameraHandle handle, CameraCapability* out);
/* The 32 bytes of the friendly name; CAMERA_STATUS_NOT_INITIALIZED before
 * initialisation has finished. */
CameraStatus QMC_API CameraGetFriendlyName(CameraHandle handle, char out[32]);
/* Written to the camera's memory; the name read back changes only when the
 * camera took it (31 characters at most). The camera's status otherwise. */
CameraStatus QMC_API CameraSetFriendlyName(CameraHandle handle, const char* name);
/* Serial numbers are 32 bytes, not terminated when all 32 are used. Level 0
 * is the one read when the camera was opened; levels 1 and 2 are read from
 * and written to the camera's memory (only they can be written). */
CameraStatus QMC_API CameraWriteSN(CameraHandle handle, const uint8_t* sn, int level);
CameraStatus QMC_API CameraReadSN(CameraHandle handle, uint8_t* sn, int level);
/* The camera's user-data area (CameraCapability.userDataSize bytes):
 * CAMERA_STATUS_NOT_SUPPORTED when it has none, CAMERA_STATUS_INVALID_ARGUMENT
 * for a negative length or a range beyond the area. */
CameraStatus QMC_API CameraSaveUserData(CameraHandle handle, uint32_t offset, const uint8_t* data, int length);
CameraStatus QMC_API CameraLoadUserData(CameraHandle handle, uint32_t offset, uint8_t* data, int length);
/* The firmware version text, "v1.0.0.0" for firmware word 0x1000. */
CameraStatus QMC_API CameraGetFirmwareVision(CameraHandle handle, char out[32]);
/* The device kind of CameraDeviceInfo (0x2001: network camera). */
CameraStatus QMC_API CameraGetDeviceType(CameraHandle handle, int* type);
/* The interface version text, "V1.0.0.9" for configuration version 0x1009. */
CameraStatus QMC_API CameraGetInerfaceVersion(CameraHandle handle, char out[32]);
/* needed is always 0: no firmware update is offered. */
CameraStatus QMC_API CameraCheckFwUpdate(CameraHandle handle, int* needed);
/* Exported under its decorated name _CameraGetReconnectCount@8: how often
 * the camera was found lost since it was opened. */
CameraStatus QMC_API CameraGetReconnectCount(CameraHandle handle, uint32_t* count);
/* One pulse of duration milliseconds (at most 16383) on the guide port:
 * direction 0 east, 1 north, 2 south, 3 west. CAMERA_STATUS_NOT_SUPPORTED on
 * cameras without a guide port; CAMERA_STATUS_INVALID_ARGUMENT for a negative
 * duration. */
CameraStatus QMC_API CameraPulseGuide(CameraHandle handle, int direction, int duration);

/* Enumeration and opening */

/* The network settings of a GigE camera and of the card it is reached by;
 * addresses are dotted-quad texts. */
typedef struct GigeNetInfo {
    char     nicName[64];
    char     localAddress[16];
    char     localMask[16];
    char     localGateway[16];
    uint32_t persistentAddress; /* non-zero: the camera keeps a fixed address; 0: DHCP */
    char     cameraAddress[16];
    char     cameraMask[16];
    char     cameraGateway[16];
    uint8_t  mac[6];
    uint8_t  reserved170[2];
} GigeNetInfo;

/* Enumerates again; count 0 gives CAMERA_STATUS_NO_CAMERA. */
CameraStatus QMC_API CameraEnumerateDevice(int* count);
/* Exported under its decorated name _CameraEnumerateDeviceFromOpenedDevList@20:
 * empties the device list (the four values are not read), so it reports 0
 * cameras and CAMERA_STATUS_NO_CAMERA. */
CameraStatus QMC_API CameraEnumerateDeviceFromOpenedDevList(int* count, uint32_t a, uint32_t b, uint32_t c,
                                                            uint32_t d);
/* info receives all 600 bytes, the in-use byte included. */
CameraStatus QMC_API CameraGetEnumIndexInfo(int index, CameraDeviceInfo* info);
/* 0, CAMERA_STATUS_DEVICE_DATA_MISSING and CAMERA_STATUS_PROPERTY_INVALID
 * hand out a handle; any other code writes none. */
CameraStatus QMC_API CameraInit(CameraHandle* handle, int index);
/* paramMode and group -1: as the "SAVE" file holds them; -2: the "SAVE"
 * file itself; group 255: the factory settings. A group 0 to 3 whose file is
 * missing or cannot be taken, or any other group, gives that code and no
 * handle. A "SAVE" file that cannot be taken gives the factory settings, and
 * the camera then writes no group file at CameraUnInit until one is saved or
 * loaded. */
CameraStatus QMC_API CameraInitEx(CameraHandle* handle, int index, int paramMode, int group);
/* The first camera with exactly this friendly name, or serial number. */
CameraStatus QMC_API CameraInitEx2(CameraHandle* handle, const char* friendlyName);
CameraStatus QMC_API CameraInitEx3(CameraHandle* handle, const char* serialNumber);
/* Saves the current parameter group and "SAVE" and closes the camera,
 * waiting for a running capture callback (see CameraCaptureCallback); the
 * handle is invalid afterwards. */
CameraStatus QMC_API CameraUnInit(CameraHandle handle);
/* CAMERA_STATUS_NOT_SUPPORTED for a USB camera. */
CameraStatus QMC_API CameraGigeGetIp(const char* serialNumber, GigeNetInfo* info);
CameraStatus QMC_API CameraGigeSetIp(const char* serialNumber, const GigeNetInfo* info);

/* Acquisition */

/* A frame of the camera's pool, handed out by CameraGetRawImageBuffer and
 * CameraSnapToBuffer and given back with CameraReleaseFrameHandle. */
typedef void* CameraFrameHandle;

CameraStatus QMC_API CameraPlay(CameraHandle handle);
CameraStatus QMC_API CameraPause(CameraHandle handle);
/* Puts the camera in callback mode for the rest of its life: from then on
 * CameraGetImageBufferEx gives null and CameraGetImageBufferEx1 and Ex2
 * CAMERA_STATUS_FAILED; CameraGetRawImageBuffer and CameraSnapToBuffer still
 * work, sharing the frames with the capture thread (a frame goes to whichever
 * asks first). The capture thread starts at the next CameraPlay (call it
 * again on a camera that plays already). */
CameraStatus QMC_API CameraSetCallbackFunction(CameraHandle handle, CameraCaptureCallback callback, void* context,
                                               CameraCaptureCallback* oldCallback);
/* CAMERA_STATUS_TIMEOUT without a frame in time (also when the camera is
 * found lost), then CAMERA_STATUS_DEVICE_LOST until it has reconnected;
 * CAMERA_STATUS_TRIGGER_USED_UP for a frame no soft trigger asked for.
 * Every frame stays intact until it is released. The application's threads
 * together may hold CAMERA_MAX_HELD_FRAMES frames (waiting requests count);
 * a request beyond that returns CAMERA_STATUS_FAILED at once. */
#define CAMERA_MAX_HELD_FRAMES 4
CameraStatus QMC_API CameraGetRawImageBuffer(CameraHandle handle, CameraFrameHandle* frame, uint32_t timeoutMs);
/* The frame's image (software-resized when the resolution asks for it),
 * its head in head; null on failure. */
uint8_t* QMC_API CameraGetImageInfo(CameraHandle handle, CameraFrameHandle frame, CameraFrameHead* head);
/* In microseconds: the camera's clock when its stream carries one, else the
 * host's steady clock at the frame's arrival. */
CameraStatus QMC_API CameraGetImageTimestamp(CameraHandle handle, CameraFrameHandle frame, uint64_t* timestamp);
/* Gives frame back; a null frame gives back the frame last handed out.
 * CAMERA_STATUS_INVALID_ARGUMENT for a frame that is not held. */
CameraStatus QMC_API CameraReleaseFrameHandle(CameraHandle handle, CameraFrameHandle frame);
/* One frame at the snap resolution; the frame stays held until released. */
CameraStatus QMC_API CameraSnapToBuffer(CameraHandle handle, CameraFrameHandle* frame, CameraFrameHead* head,
                                        uint8_t** raw, uint32_t timeoutMs);
/* Output width or height 0: the current resolution. */
CameraStatus QMC_API CameraSetResolutionForSnap(CameraHandle handle, CameraResolution* resolution);
CameraStatus QMC_API CameraGetResolutionForSnap(CameraHandle handle, CameraResolution* resolution);
/* CAMERA_STATUS_FAILED while not playing; CAMERA_STATUS_NOT_SUPPORTED on
 * USB cameras (every camera this library drives). */
CameraStatus QMC_API CameraRequestTransferImage(CameraHandle handle);
/* Since the camera was opened: stats[1] frames received, stats[2] frames lost
 * (transfers that came back short or broken), stats[0] their sum. A frame
 * that a newer one replaced before the application read it is received, not
 * lost. */
CameraStatus QMC_API CameraGetFrameStatistic(CameraHandle handle, uint32_t stats[3]);
/* Restarts the camera's time-stamp clock; 0 also where it has none. */
CameraStatus QMC_API CameraResetTimestamp(CameraHandle handle);
/* Processed frames: automatic exposure, white balance and the image pipeline
 * turn a raw frame into the output format. These four calls are the only
 * place where automatic exposure and white balance run: a program that only
 * reads raw frames or callbacks gets neither. head is the raw frame's head on
 * entry and the output's on return; out holds width x height x 4 bytes.
 * CAMERA_STATUS_INVALID_ARGUMENT, with nothing read, when head->byteSize
 * cannot hold width x height pixels of its media type. */
CameraStatus QMC_API CameraGetOutImageBuffer(CameraHandle handle, CameraFrameHead* head, uint8_t* raw, uint8_t* out);
/* The next frame processed into the camera's own buffer, valid until the
 * next call; null on failure and in callback mode. */
uint8_t* QMC_API CameraGetImageBufferEx(CameraHandle handle, CameraFrameHead* head, uint32_t timeoutMs);
/* The next frame processed into out; CAMERA_STATUS_FAILED on any failure
 * and in callback mode. */
CameraStatus QMC_API CameraGetImageBufferEx1(CameraHandle handle, uint8_t* out, CameraFrameHead* head,
                                             uint32_t timeoutMs);
CameraStatus QMC_API CameraGetImageBufferEx2(CameraHandle handle, uint8_t* out, CameraFrameHead* head,
                                             uint64_t* timestamp, uint32_t timeoutMs);

/* Stream settings */

/* Each setter that changes the value stops and restarts the stream; the
 * same value again changes nothing. */
CameraStatus QMC_API CameraSetImageTransferMode(CameraHandle handle, int mode);
CameraStatus QMC_API CameraGetImageTransferMode(CameraHandle handle, int* mode);
CameraStatus QMC_API CameraSetSensorOutPixelFormat(CameraHandle handle, uint32_t mediaType);
CameraStatus QMC_API CameraGetSensorOutPixelFormat(CameraHandle handle, uint32_t* mediaType);
/* size is rounded down to a multiple of 4 and kept within 1500..9000. */
CameraStatus QMC_API CameraGigeSetTransPacketSize(CameraHandle handle, int size);
CameraStatus QMC_API CameraGigeGetTransPacketSize(CameraHandle handle, int* size);

/* Parameters */

/* The camera's description with its current settings. */
typedef struct CameraCurDevInfo {
    CameraDeviceInfo    device;   /* inUse is always 1 */
    CameraImageSettings settings; /* windows in image coordinates, gains in percent */
} CameraCurDevInfo;

/* Parameter groups: 0 to 3 are "A" to "D"; 255 is "SAVE" for saving and the
 * camera's factory settings for CameraLoadParameter. Each group is a file
 * %APPDATA%\JXConfig\<name>_Cfg_<A to D or SAVE>.bin, <name> chosen by the
 * name mode: 0 product name (the default, so cameras of one model share their
 * groups), 1 friendly name, 2 serial number, 3 the saved name (where
 * allowed). "SAVE", written when the camera is closed and read when it is
 * opened, always goes by the product name. */
CameraStatus QMC_API CameraSetParameterMode(CameraHandle handle, int mode);
CameraStatus QMC_API CameraGetParameterMode(CameraHandle handle, int* mode);
CameraStatus QMC_API CameraSaveParameter(CameraHandle handle, int group);
CameraStatus QMC_API CameraSaveParameterToFile(CameraHandle handle, const char* path);
/* CAMERA_STATUS_PARAM_FILE_FOREIGN for a file of another kind of camera. */
CameraStatus QMC_API CameraReadParameterFromFile(CameraHandle handle, const char* path);
/* A group without a file gets the factory settings, which are written to it;
 * a file that cannot be taken gives its code and is left as it is. Values
 * the setters saturate are saturated alike, and a sensor format the sensor
 * does not deliver becomes its first. */
CameraStatus QMC_API CameraLoadParameter(CameraHandle handle, int group);
CameraStatus QMC_API CameraGetCurrentParameterGroup(CameraHandle handle, int* group);
CameraStatus QMC_API CameraGetCurDevInfo(CameraHandle handle, CameraCurDevInfo* info);

/* Exposure and white balance */

/* BOOL arguments and outputs are int; outputs are written as 0 or 1. Unless
 * said otherwise a null output pointer is not written and gives 0.
 * The exposure setters other than those of the AE state, anti-flicker, light
 * frequency and windows give CAMERA_STATUS_NOT_INITIALIZED before
 * initialisation has finished and CAMERA_STATUS_FAILED on a camera without
 * its device data. */
/* Automatic exposure and white balance act only on frames processed by
 * CameraGetOutImageBuffer and CameraGetImageBufferEx, Ex1 and Ex2. */
CameraStatus QMC_API CameraSetAeState(CameraHandle handle, int on);
CameraStatus QMC_API CameraGetAeState(CameraHandle handle, int* on);
/* Brightness target on a 0..255 scale, kept within the sensor's range. */
CameraStatus QMC_API CameraSetAeTarget(CameraHandle handle, int target);
CameraStatus QMC_API CameraGetAeTarget(CameraHandle handle, uint16_t* target);
/* Analog gain in thousandths (1000 = x1), kept within the sensor's range;
 * CAMERA_STATUS_INVALID_ARGUMENT while automatic exposure is on. */
CameraStatus QMC_API CameraSetAnalogGain(CameraHandle handle, int gain);
/* The sensor's value, or the stored one when it cannot be read;
 * CAMERA_STATUS_INVALID_ARGUMENT for a null gain. */
CameraStatus QMC_API CameraGetAnalogGain(CameraHandle handle, int* gain);
/* Microseconds; CAMERA_STATUS_INVALID_ARGUMENT while automatic exposure is
 * on and for a negative or non-finite time. */
CameraStatus QMC_API CameraSetExposureTime(CameraHandle handle, double us);
/* As CameraGetAnalogGain. */
CameraStatus QMC_API CameraGetExposureTime(CameraHandle handle, double* us);
/* The sensor's line time in microseconds; CAMERA_STATUS_FAILED for a null us. */
CameraStatus QMC_API CameraGetExposureLineTime(CameraHandle handle, double* us);
/* The sensor's frame time in microseconds, also the upper limit of
 * automatic exposure; the device's code when it cannot be read. */
CameraStatus QMC_API CameraGetFrameTime(CameraHandle handle, double* us);
/* Measuring windows, in pixels of the image as it is output now (resolution
 * and mirroring); they follow later changes of both. The width is rounded
 * down to an even number; a width or height of 0 measures the whole frame.
 * CAMERA_STATUS_INVALID_ARGUMENT for negative values. On a colour (Bayer)
 * frame automatic exposure measures the whole 2x2 cells the window touches,
 * so a window smaller than a cell is measured on its cells, not refused; a
 * frame that gives no measurement leaves exposure and gain as they are. */
CameraStatus QMC_API CameraSetAeWindow(CameraHandle handle, int left, int top, int width, int height);
CameraStatus QMC_API CameraGetAeWindow(CameraHandle handle, int* left, int* top, int* width, int* height);
/* Whether the display draws the window; CAMERA_STATUS_INVALID_ARGUMENT
 * before the display is initialised. */
CameraStatus QMC_API CameraSetAeWinVisible(CameraHandle handle, int visible);
CameraStatus QMC_API CameraGetAeWinVisible(CameraHandle handle, int* visible);
/* Anti-flicker takes effect only while automatic exposure is on. */
CameraStatus QMC_API CameraSetAntiFlick(CameraHandle handle, int on);
CameraStatus QMC_API CameraGetAntiFlick(CameraHandle handle, int* on);
/* 1 = 50 Hz, 2 = 60 Hz. */
CameraStatus QMC_API CameraSetLightFrequency(CameraHandle handle, int frequency);
CameraStatus QMC_API CameraGetLightFrequency(CameraHandle handle, int* frequency);
/* 1: automatic exposure up to the frame time; other values: within the
 * exposure range. This and the two ranges need automatic exposure on
 * (CAMERA_STATUS_INVALID_ARGUMENT otherwise). */
CameraStatus QMC_API CameraSetAeExposureMode(CameraHandle handle, int mode);
CameraStatus QMC_API CameraGetAeExposureMode(CameraHandle handle, int* mode);
/* Microseconds; a maximum beyond the sensor's is lowered to it, otherwise a
 * minimum below the sensor's is raised to it. CAMERA_STATUS_INVALID_ARGUMENT
 * when min > max or the range lies outside the sensor's. */
CameraStatus QMC_API CameraSetAeExposureRange(CameraHandle handle, double minUs, double maxUs);
CameraStatus QMC_API CameraGetAeExposureRange(CameraHandle handle, double* minUs, double* maxUs);
/* Thousandths, kept within the sensor's range as the exposure range is;
 * CAMERA_STATUS_INVALID_ARGUMENT for a negative minimum, min > max, or a
 * minimum above the sensor's maximum. */
CameraStatus QMC_API CameraSetAeAnalogGainRange(CameraHandle handle, int minGain, int maxGain);
CameraStatus QMC_API CameraGetAeAnalogGainRange(CameraHandle handle, int* minGain, int* maxGain);
/* 1 continuous automatic white balance (on processed frames only), 0 manual
 * gains. */
CameraStatus QMC_API CameraSetWbMode(CameraHandle handle, int automatic);
CameraStatus QMC_API CameraGetWbMode(CameraHandle handle, int* automatic);
/* Manual gains in percent (100 = x1), each kept within its channel's limits
 * and stored in 1/128 (CameraImageSettings.wbGain);
 * CAMERA_STATUS_INVALID_ARGUMENT while automatic white balance is on. */
CameraStatus QMC_API CameraSetGain(CameraHandle handle, int r, int g, int b);
/* Nothing is written when r is null. */
CameraStatus QMC_API CameraGetGain(CameraHandle handle, uint16_t* r, uint16_t* g, uint16_t* b);
/* One white-balance search on the next frame; waits up to one second for it.
 * CAMERA_STATUS_NOT_SUPPORTED without one-shot white balance,
 * CAMERA_STATUS_INVALID_ARGUMENT while automatic white balance is on. */
CameraStatus QMC_API CameraSetOnceWB(CameraHandle handle);
/* The white-balance search takes the whole 2x2 cells inside the window, its
 * width and height rounded down to even numbers: a window one row high holds
 * no cell, its searches find nothing and leave the gains as they are. */
CameraStatus QMC_API CameraSetWbWindow(CameraHandle handle, int left, int top, int width, int height);
CameraStatus QMC_API CameraGetWbWindow(CameraHandle handle, int* left, int* top, int* width, int* height);
CameraStatus QMC_API CameraSetWbWinVisible(CameraHandle handle, int visible);
CameraStatus QMC_API CameraGetWbWinVisible(CameraHandle handle, int* visible);

/* Image, lookup tables and resolution */
/* Lookup tables have 4096 entries; channel 0 all (or R), 1 R, 2 G, 3 B. */
CameraStatus QMC_API CameraSetLutMode(CameraHandle handle, int mode);
CameraStatus QMC_API CameraGetLutMode(CameraHandle handle, int* mode);
CameraStatus QMC_API CameraSetGamma(CameraHandle handle, int gamma);
CameraStatus QMC_API CameraGetGamma(CameraHandle handle, int* gamma);
CameraStatus QMC_API CameraSetContrastLut(CameraHandle handle, int contrast);
CameraStatus QMC_API CameraGetContrastLut(CameraHandle handle, int* contrast);
CameraStatus QMC_API CameraSelectLutPreset(CameraHandle handle, int preset);
CameraStatus QMC_API CameraGetLutPresetSel(CameraHandle handle, int* preset);
CameraStatus QMC_API CameraSetCustomLut(CameraHandle handle, int channel, const uint16_t* table);
CameraStatus QMC_API CameraGetCustomLut(CameraHandle handle, int channel, uint16_t* out);
CameraStatus QMC_API CameraGetCurrentLut(CameraHandle handle, int channel, uint16_t* out);
CameraStatus QMC_API CameraSetSharpness(CameraHandle handle, int sharpness);
CameraStatus QMC_API CameraGetSharpness(CameraHandle handle, int* sharpness);
CameraStatus QMC_API CameraSetSaturation(CameraHandle handle, int saturation);
CameraStatus QMC_API CameraGetSaturation(CameraHandle handle, int* saturation);
CameraStatus QMC_API CameraSetContrast(CameraHandle handle, int contrast);
CameraStatus QMC_API CameraGetContrast(CameraHandle handle, int* contrast);
CameraStatus QMC_API CameraSetBayerAlgMode(CameraHandle handle, int mode);
CameraStatus QMC_API CameraSetBayerAlgThreshold(CameraHandle handle, int threshold);
CameraStatus QMC_API CameraGetBayerAlgMode(CameraHandle handle, int* mode);
CameraStatus QMC_API CameraSetIspOutFormat(CameraHandle handle, uint32_t mediaType);
CameraStatus QMC_API CameraGetIspOutFormat(CameraHandle handle, uint32_t* mediaType);
CameraStatus QMC_API CameraSetMirror(CameraHandle handle, int direction, int on);
CameraStatus QMC_API CameraGetMirror(CameraHandle handle, int direction, int* on);
CameraStatus QMC_API CameraSetMonochrome(CameraHandle handle, int on);
CameraStatus QMC_API CameraGetMonochrome(CameraHandle handle, int* on);
CameraStatus QMC_API CameraSetBlackLevel(CameraHandle handle, int level);
CameraStatus QMC_API CameraGetBlackLevel(CameraHandle handle, int* level);
CameraStatus QMC_API CameraSetFrameSpeed(CameraHandle handle, int speed);
CameraStatus QMC_API CameraGetFrameSpeed(CameraHandle handle, int* speed);
/* index is a preset's index field (CameraCapability.resolutions[i].index,
 * not i) or 255 for the custom resolution; the stream restarts. */
CameraStatus QMC_API CameraSetResolution(CameraHandle handle, int index);
CameraStatus QMC_API CameraGetResolution(CameraHandle handle, int* index);
/* res is normalised in place: crop width and height rounded down to even,
 * width to a multiple of 4, height to even, resizeWidth to a multiple of 4
 * and resizeHeight to even (both 0 when either is); the offset, given in the
 * image as shown, becomes unmirrored sensor coordinates; index becomes 255
 * unless it names a preset of the same output size. Crop must be output x
 * (skipBinMode + 1), every size within the sensor's minimum and maximum
 * (SensorCapability) and the crop window on the sensor, else
 * CAMERA_STATUS_INVALID_ARGUMENT. The resize applies to a custom resolution
 * (index 255) only: a preset keeps its own size. A new offset for the
 * running custom resolution moves the window without a new stream (the
 * current resolution follows); anything else restarts the stream. */
CameraStatus QMC_API CameraSetResolutionEx(CameraHandle handle, CameraResolution* res);
CameraStatus QMC_API CameraGetResolutionEx(CameraHandle handle, int index, CameraResolution* out);
CameraStatus QMC_API CameraGetCurResolution(CameraHandle handle, CameraResolution* out);
CameraStatus QMC_API CameraGetOutImageSize(CameraHandle handle, int* width, int* height);

/* Trigger, strobe and IO */
/* Trigger modes: 0 continuous, 1 software, 2 hardware. A software-trigger
 * mode change returns CAMERA_STATUS_NOT_SUPPORTED when the host gates the
 * frames (each CameraSoftTrigger then yields one frame). */
CameraStatus QMC_API CameraSetTriggerMode(CameraHandle handle, int mode);
CameraStatus QMC_API CameraGetTriggerMode(CameraHandle handle, int* mode);
CameraStatus QMC_API CameraSoftTrigger(CameraHandle handle);
CameraStatus QMC_API CameraSetTriggerFrameCount(CameraHandle handle, int count);
CameraStatus QMC_API CameraGetTriggerFrameCount(CameraHandle handle, int* count);
CameraStatus QMC_API CameraSetTriggerDelayTime(CameraHandle handle, uint32_t delay);
CameraStatus QMC_API CameraGetTriggerDelayTime(CameraHandle handle, uint32_t* delay);
CameraStatus QMC_API CameraSetTriggerJitterTime(CameraHandle handle, int input, uint32_t time);
CameraStatus QMC_API CameraGetTriggerJitterTime(CameraHandle handle, int input, uint32_t* time);
CameraStatus QMC_API CameraSetTriggerSignalType(CameraHandle handle, int input, int type);
CameraStatus QMC_API CameraGetTriggerSignalType(CameraHandle handle, int input, int* type);
CameraStatus QMC_API CameraSetStrobeMode(CameraHandle handle, int output, int mode);
CameraStatus QMC_API CameraGetStrobeMode(CameraHandle handle, int output, int* mode);
CameraStatus QMC_API CameraSetStrobeDelayTime(CameraHandle handle, int output, uint32_t delay);
CameraStatus QMC_API CameraGetStrobeDelayTime(CameraHandle handle, int output, uint32_t* delay);
CameraStatus QMC_API CameraSetStrobePulseWidth(CameraHandle handle, int output, uint32_t width);
CameraStatus QMC_API CameraGetStrobePulseWidth(CameraHandle handle, int output, uint32_t* width);
CameraStatus QMC_API CameraSetStrobePolarity(CameraHandle handle, int output, int polarity);
CameraStatus QMC_API CameraGetStrobePolarity(CameraHandle handle, int output, int* polarity);
CameraStatus QMC_API CameraSetOutputIOMode(CameraHandle handle, int output, int mode);
CameraStatus QMC_API CameraGetOutputIOMode(CameraHandle handle, int output, int* mode);
CameraStatus QMC_API CameraSetInputIOMode(CameraHandle handle, int input, int mode);
CameraStatus QMC_API CameraGetInputIOMode(CameraHandle handle, int input, int* mode);
CameraStatus QMC_API CameraSetOutputIOState(CameraHandle handle, int output, int state);
CameraStatus QMC_API CameraGetOutputIOState(CameraHandle handle, int output, int* state);
CameraStatus QMC_API CameraSetOutputIOPWM(CameraHandle handle, int output, uint32_t period, uint32_t high);
CameraStatus QMC_API CameraGetOutputIOPWM(CameraHandle handle, int output, uint32_t* period, uint32_t* high);
CameraStatus QMC_API CameraGetInputIOState(CameraHandle handle, int input, int* state);

/* Display, saving, settings window, guide port */

/* Window handles and device contexts cross this interface as void*, so that
 * the header needs no windows.h: pass an HWND as it is, cast the HDC of the
 * display callback back to HDC. CameraRect has the layout of RECT. */
typedef void* CameraWindowHandle;  /* HWND */
typedef void* CameraDeviceContext; /* HDC */
typedef struct CameraRect {
    int32_t left, top, right, bottom;
} CameraRect;

/* What the display callback is told about the frame being shown. */
typedef struct CameraDisplayInfo {
    int32_t    width, height;  /* of the image */
    CameraRect destination;    /* screen coordinates */
    CameraRect source;         /* image coordinates */
} CameraDisplayInfo;

/* Called by CameraDisplay between drawing the overlays into the frame and
 * showing it; dc is the HDC of the offscreen surface. */
typedef void (QMC_API *CameraDisplayCallback)(CameraHandle handle, CameraDeviceContext dc, CameraDisplayInfo* info,
                                              void* context);

/* Binds the preview to window (an HWND) at the current output size; a
 * second call replaces the display. It starts in mode 1 at 100 % from offset
 * (0, 0): a frame larger than the window shows its top-left part.
 * CAMERA_STATUS_FAILED when DirectDraw cannot be set up (no display is left
 * then). The other display functions give CAMERA_STATUS_NOT_INITIALIZED
 * while no display is bound. */
CameraStatus QMC_API CameraDisplayInit(CameraHandle handle, CameraWindowHandle window);
/* 0: fit the window keeping the aspect ratio; 1 (the default): scale and
 * offset; other values keep the mode. */
CameraStatus QMC_API CameraSetDisplayMode(CameraHandle handle, int mode);
/* Percent, 100 = one image pixel a screen pixel. CAMERA_STATUS_FAILED in
 * fit mode, for a scale of 0 or less, a view under 32 image pixels or a
 * scale at which nothing could be shown; the old scale is kept then. */
CameraStatus QMC_API CameraSetDisplayScaleRadio(CameraHandle handle, int percent);
/* Top-left image pixel of the view; a negative value keeps that axis.
 * CAMERA_STATUS_FAILED in fit mode, while the whole image is shown reduced
 * and for a view that would leave the image. */
CameraStatus QMC_API CameraSetDisplayOffset(CameraHandle handle, int x, int y);
/* Limits the display to width x height of the client area; an axis on
 * which the limit does not fit keeps the whole client extent. */
CameraStatus QMC_API CameraSetDisplaySize(CameraHandle handle, int width, int height);
/* Shows image, described by head: RGB8, BGR8, RGBA8, BGRA8, 8-bit mono and
 * Bayer, Mono12 and 12-bit Bayer (as grey, the word >> 4);
 * CAMERA_STATUS_NOT_SUPPORTED for other formats, CAMERA_STATUS_INVALID_ARGUMENT
 * when head->byteSize cannot hold width x height pixels of its format.
 * Failures of DirectDraw are repaired by rebuilding the display and still
 * give 0. */
CameraStatus QMC_API CameraDisplay(CameraHandle handle, uint8_t* image, CameraFrameHead* head);
/* CAMERA_STATUS_INVALID_ARGUMENT for a null callback or before
 * CameraDisplayInit; the previous callback goes to oldCallback when not null. */
CameraStatus QMC_API CameraSetDisplayCallbackFun(CameraHandle handle, CameraDisplayCallback callback, void* context,
                                                 CameraDisplayCallback* oldCallback);

/* Cross lines: index 0 to 8; colour is a COLORREF (red in the low byte).
 * Any non-zero visible shows the line; hiding keeps its position and colour
 * (x, y and colour are taken only with a visible line). Lines on the first
 * row or column are not drawn. */
CameraStatus QMC_API CameraSetCrossLine(CameraHandle handle, int index, int x, int y, uint32_t color, int visible);
/* CAMERA_STATUS_INVALID_ARGUMENT for an index outside 0 to 8, nothing written;
 * visible is written as 0 or 1; null outputs are skipped. */
CameraStatus QMC_API CameraGetCrossLine(CameraHandle handle, int index, int* x, int* y, uint32_t* color,
                                        int* visible);
/* Burns the visible cross lines and measuring windows (AE yellow, WB cyan)
 * into image, described by head. RGB8, BGR8, RGBA8 and BGRA8 only
 * (CAMERA_STATUS_NOT_SUPPORTED otherwise, image untouched); the fourth byte
 * of a pixel is never written. CAMERA_STATUS_INVALID_ARGUMENT, image
 * untouched, when head->byteSize cannot hold width x height pixels. */
CameraStatus QMC_API CameraImageOverlay(CameraHandle handle, uint8_t* image, CameraFrameHead* head);
/* Renders text (ANSI, at most 259 characters) in the font fontName with cells
 * of fontWidth x fontHeight pixels into a box of boxWidth x boxHeight at
 * (x, y) of image: a fixed advance of one cell, lines broken at the box width,
 * the baseline at three quarters of the cell. Pixels outside the image are
 * not written. No camera is needed; unused is not read.
 * CAMERA_STATUS_INVALID_ARGUMENT for a null pointer or a head whose byteSize
 * cannot hold width x height pixels, CAMERA_STATUS_NOT_SUPPORTED
 * for a format other than RGB8, BGR8, RGBA8 and BGRA8, CAMERA_STATUS_FAILED
 * when the font cannot be made or a size or the box is not positive or too
 * large. */
CameraStatus QMC_API CameraDrawText(uint8_t* image, CameraFrameHead* head, const char* fontName, int fontWidth,
                                    int fontHeight, const char* text, int x, int y, int boxWidth, int boxHeight,
                                    uint32_t color, uint32_t unused);

/* File kinds of CameraSaveImage: the extension appended to the base name. */
typedef enum CameraImageFileType {
    ImageFileJpg = 1, /* "<base>.jpg" */
    ImageFileBmp = 2, /* "<base>.bmp" */
    ImageFileRaw = 4, /* "<base>.raw": the head's byte size of the image, unchanged */
    ImageFilePng = 8  /* "<base>.png" */
} CameraImageFileType;

/* Writes image, described by head, to fileBase plus the extension of
 * fileType; the whole name must stay below 256 characters. BMP, JPEG and PNG
 * take RGB8, BGR8, RGBA8, BGRA8, Mono8 and Mono12 (written as 8-bit grey);
 * RAW takes mono and Bayer formats. quality (JPEG only): its low byte, kept
 * within 1..100. Returns CAMERA_STATUS_INVALID_ARGUMENT for a null pointer,
 * a head whose byteSize cannot hold width x height pixels of its format,
 * another file type, RAW of a colour format or a name too long,
 * CAMERA_STATUS_NOT_SUPPORTED for another pixel format (no file is touched
 * in either case), CAMERA_STATUS_FAILED when the file cannot be written. */
CameraStatus QMC_API CameraSaveImage(CameraHandle handle, const char* fileBase, uint8_t* image,
                                     CameraFrameHead* head, int fileType, int quality);

/* Pages of the settings window, for CameraSetActivePage. The GigE page also
 * needs a network camera (device kind 0x2001). */
typedef enum CameraSettingPage {
    SettingPageDevInfo = 0x01,
    SettingPageImage = 0x02,
    SettingPageExposure = 0x04,
    SettingPageWhiteBalance = 0x08,
    SettingPageCrossLine = 0x10,
    SettingPageVideoOut = 0x20,
    SettingPageResolution = 0x40,
    SettingPageGamma = 0x80,
    SettingPageGige = 0x100
} CameraSettingPage;

/* Shows (creating it on the calling thread, whose message loop must pump
 * it) or hides the camera's settings window; -1 when the window cannot be
 * created or there is none to hide. The host must have registered the
 * common controls (InitCommonControlsEx) before. CameraUnInit from another
 * thread waits until the window's thread has taken the window down, so
 * that thread must keep pumping until the camera is closed. The pages read
 * the camera when the window is created and after its own group and file
 * actions; while automatic exposure runs, the exposure page shows gain and
 * exposure time once a second. Other changes the application makes are
 * shown when the window is next created (closed, then shown). */
CameraStatus QMC_API CameraShowSettingPage(CameraHandle handle, int show);
/* The pages (CameraSettingPage bits, 0xFF by default) of the window's next
 * creation and the index of the tab shown first at each showing. */
CameraStatus QMC_API CameraSetActivePage(CameraHandle handle, uint32_t pageMask, int pageIndex);
/* Clears the settings window's owner (it never has one); nothing else. */
CameraStatus QMC_API CameraCreateSettingPageEx(CameraHandle handle);
/* A custom resolution chosen in a modal dialog on a still image of the
 * sensor's full field, run on the calling thread: *resolution is the start
 * (a record without output size starts from the current resolution) and,
 * after OK, the choice with index 255; it is not applied to the camera
 * (CameraSetResolutionEx does that). CAMERA_STATUS_INVALID_ARGUMENT for a
 * null record, CAMERA_STATUS_FAILED (record unchanged) when the dialog is
 * closed without OK. */
CameraStatus QMC_API CameraCustomizeResolution(CameraHandle handle, CameraResolution* resolution);
/* The AE (type 0) or WB (type 1) measuring window chosen in a modal dialog
 * on a still image of the current resolution, run on the calling thread;
 * it starts from the window the camera has and is not set on the camera.
 * Each output is written when not null. CAMERA_STATUS_FAILED for another
 * type (no dialog is shown) or a dialog closed without OK. CameraUnInit
 * from another thread waits until either dialog has ended. */
CameraStatus QMC_API CameraCustomizeReferWin(CameraHandle handle, int type, int* left, int* top, int* width,
                                             int* height);

#ifdef __cplusplus
}
#endif

#endif /* QMCAMERA_H */
