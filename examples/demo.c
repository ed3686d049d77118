/* Demo program: what an application developer writes against QMCamera.dll.
 *
 * Enumerates the cameras, prints what each one is, opens the first with its
 * factory settings, turns on auto exposure and white balance, plays, prints
 * every step in which exposure or gain changed until the brightness has
 * settled, saves the last image in four file types and closes. Returns
 * non-zero when anything fails. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "QMCamera.h"

#define MAX_FRAMES 200
#define FRAME_TIMEOUT_MS 2000
#define JPEG_QUALITY 90
#define FACTORY_SETTINGS 255
/* The auto exposure rests once the brightness is this close to its target. */
#define DEAD_BAND 10
/* Frames in a row inside the dead band with unchanged exposure and gain, and
 * with unchanged white-balance gains, that count as settled. */
#define SETTLED_FRAMES 10

static int Check(const char* what, CameraStatus status)
{
    if (status != CAMERA_STATUS_SUCCESS)
        fprintf(stderr, "%s failed: %d\n", what, status);
    return status == CAMERA_STATUS_SUCCESS;
}

/* Copies a fixed-size text field that may lack its terminator. */
static void FieldText(char* out, size_t outSize, const char* field, size_t fieldSize)
{
    size_t n = 0;
    while (n < fieldSize && n + 1 < outSize && field[n])
        ++n;
    memcpy(out, field, n);
    out[n] = '\0';
}

static void PrintDeviceInfo(int index, const CameraDeviceInfo* info)
{
    char product[33], friendly[33], sensor[33], serial[33], driver[33];
    FieldText(product, sizeof product, info->productName, sizeof info->productName);
    FieldText(friendly, sizeof friendly, info->friendlyName, sizeof info->friendlyName);
    FieldText(sensor, sizeof sensor, info->sensorName, sizeof info->sensorName);
    FieldText(serial, sizeof serial, info->serialNumber, sizeof info->serialNumber);
    FieldText(driver, sizeof driver, info->driverVersion, sizeof info->driverVersion);
    printf("camera %d: %s \"%s\", sensor %s, serial %s, driver %s, firmware %04X%s\n", index, product,
           friendly, sensor, serial, driver, info->firmwareVersion, info->inUse ? " (in use)" : "");
}

/* Mean of the raw frame's samples on the 8-bit scale (12-bit ones shifted). */
static double RawMean(const uint8_t* raw, const CameraFrameHead* head)
{
    const uint32_t pixels = head->width * head->height;
    const int wide = CAMERA_MEDIA_TYPE_BITS(head->mediaType) > 8;
    unsigned long long sum = 0;
    uint32_t i;
    if (!pixels)
        return 0.0;
    for (i = 0; i < pixels; ++i)
        sum += wide ? (unsigned)(raw[2 * i] | (raw[2 * i + 1] << 8)) >> 4 : raw[i];
    return (double)sum / pixels;
}

/* The processed image as BMP, JPEG and PNG, and the raw frame it came from. */
static int SaveAll(CameraHandle camera, const char* folder, uint8_t* image, CameraFrameHead* head,
                   uint8_t* raw, CameraFrameHead* rawHead)
{
    static const struct { int type; const char* ext; } kinds[] = {
        {ImageFileBmp, "bmp"}, {ImageFileJpg, "jpg"}, {ImageFilePng, "png"}};
    char base[MAX_PATH];
    int ok = 1;
    size_t k;
    snprintf(base, sizeof base, "%s\\last", folder);
    for (k = 0; k < sizeof kinds / sizeof kinds[0]; ++k) {
        CameraStatus status = CameraSaveImage(camera, base, image, head, kinds[k].type, JPEG_QUALITY);
        if (status == CAMERA_STATUS_SUCCESS)
            printf("saved %s.%s\n", base, kinds[k].ext);
        else
            fprintf(stderr, "saving %s.%s failed: %d\n", base, kinds[k].ext, status), ok = 0;
    }
    if (Check("CameraSaveImage (raw)", CameraSaveImage(camera, base, raw, rawHead, ImageFileRaw, 0)))
        printf("saved %s.raw (%ux%u, %u bytes)\n", base, rawHead->width, rawHead->height, rawHead->byteSize);
    else
        ok = 0;
    return ok;
}

static void PrintSettings(CameraHandle camera, uint16_t target)
{
    double minUs = 0.0, maxUs = 0.0;
    int minGain = 0, maxGain = 0;
    CameraGetAeExposureRange(camera, &minUs, &maxUs);
    CameraGetAeAnalogGainRange(camera, &minGain, &maxGain);
    printf("factory settings: target brightness %u (dead band +-%d), exposure %.1f..%.1f us, gain %d..%d\n",
           target, DEAD_BAND, minUs, maxUs, minGain, maxGain);
}

/* What one frame left: exposure and gain the camera reports and the white
 * balance. */
typedef struct FrameState {
    double exposure;
    int gain;
    uint16_t wb[3];
} FrameState;

static FrameState ReadState(CameraHandle camera)
{
    FrameState s;
    memset(&s, 0, sizeof s);
    CameraGetExposureTime(camera, &s.exposure);
    CameraGetAnalogGain(camera, &s.gain);
    CameraGetGain(camera, &s.wb[0], &s.wb[1], &s.wb[2]);
    return s;
}

int main(int argc, char** argv)
{
    const char* folder = argc > 1 ? argv[1] : "demo-output";
    char version[32] = {0};
    int count = 0, i, frame, ok = 1, saved = 0;
    int inBand = 0, wbSteady = 0, settledAt = -1;
    CameraHandle camera = NULL;
    uint8_t* image = NULL;
    size_t imageBytes = 0;
    uint16_t target = 0;
    uint32_t stats[3] = {0, 0, 0};
    FrameState last;

    CameraSdkGetVersionString(version);
    printf("QMCamera SDK %s\n", version);

    if (!Check("CameraEnumerateDevice", CameraEnumerateDevice(&count)))
        return 1;
    printf("%d camera(s) found\n", count);
    for (i = 0; i < count; ++i) {
        CameraDeviceInfo info;
        if (Check("CameraGetEnumIndexInfo", CameraGetEnumIndexInfo(i, &info)))
            PrintDeviceInfo(i, &info);
        else
            ok = 0;
    }
    if (!Check("CameraInit", CameraInit(&camera, 0)))
        return 1;

    /* The settings a previous run left behind would start it settled. */
    ok &= Check("CameraLoadParameter", CameraLoadParameter(camera, FACTORY_SETTINGS));
    ok &= Check("CameraSetAeState", CameraSetAeState(camera, TRUE));
    ok &= Check("CameraSetWbMode", CameraSetWbMode(camera, TRUE));
    ok &= Check("CameraGetAeTarget", CameraGetAeTarget(camera, &target));
    PrintSettings(camera, target);
    ok &= Check("CameraPlay", CameraPlay(camera));
    memset(&last, 0, sizeof last);
    last.gain = -1;

    for (frame = 0; ok && !saved && frame < MAX_FRAMES; ++frame) {
        CameraFrameHandle handle = NULL;
        CameraFrameHead rawHead, head;
        uint8_t* raw;
        double mean;
        FrameState now;
        size_t bytes;
        if (!Check("CameraGetRawImageBuffer", CameraGetRawImageBuffer(camera, &handle, FRAME_TIMEOUT_MS))) {
            ok = 0;
            break;
        }
        raw = CameraGetImageInfo(camera, handle, &rawHead);
        bytes = raw ? (size_t)rawHead.width * rawHead.height * 4 : 0;
        if (bytes > imageBytes) {
            free(image);
            image = (uint8_t*)malloc(bytes);
            imageBytes = image ? bytes : 0;
        }
        head = rawHead;
        if (!raw || !image || !Check("CameraGetOutImageBuffer", CameraGetOutImageBuffer(camera, &head, raw, image))) {
            CameraReleaseFrameHandle(camera, handle);
            ok = 0;
            break;
        }
        mean = RawMean(raw, &rawHead);
        now = ReadState(camera);
        if (frame == 0)
            printf("frame %3d: %ux%u, exposed %.1f us at gain %u\n", frame, rawHead.width, rawHead.height,
                   rawHead.exposureUs, rawHead.analogGain);
        if (now.exposure != last.exposure || now.gain != last.gain)
            printf("frame %3d: raw mean %6.1f -> exposure %8.1f us, gain %5d\n", frame, mean, now.exposure,
                   now.gain);
        /* Settled: inside the dead band with exposure and gain left as they were. */
        inBand = abs((int)(mean + 0.5) - (int)target) <= DEAD_BAND && now.exposure == last.exposure &&
                         now.gain == last.gain
                     ? inBand + 1
                     : 0;
        wbSteady = memcmp(now.wb, last.wb, sizeof now.wb) == 0 ? wbSteady + 1 : 0;
        if (inBand == SETTLED_FRAMES && settledAt < 0)
            settledAt = frame - SETTLED_FRAMES + 1;
        else if (inBand == 0)
            settledAt = -1;
        last = now;
        if (inBand >= SETTLED_FRAMES && wbSteady >= SETTLED_FRAMES) {
            printf("frame %3d: raw mean %.1f; brightness inside %u +-%d since frame %d (%d frames in a row)\n",
                   frame, mean, target, DEAD_BAND, settledAt, inBand);
            printf("white balance R %u%%, G %u%%, B %u%%\n", now.wb[0], now.wb[1], now.wb[2]);
            CreateDirectoryA(folder, NULL);
            ok &= SaveAll(camera, folder, image, &head, raw, &rawHead);
            saved = 1;
        }
        CameraReleaseFrameHandle(camera, handle);
    }
    if (ok && !saved) {
        fprintf(stderr, "the brightness did not settle within %d frames\n", MAX_FRAMES);
        ok = 0;
    }
    free(image);

    if (Check("CameraGetFrameStatistic", CameraGetFrameStatistic(camera, stats)))
        printf("frames: %u in all, %u committed, %u lost\n", stats[0], stats[1], stats[2]);
    else
        ok = 0;
    ok &= Check("CameraPause", CameraPause(camera));
    ok &= Check("CameraUnInit", CameraUnInit(camera));
    printf(ok ? "demo finished\n" : "demo failed\n");
    return ok ? 0 : 1;
}
