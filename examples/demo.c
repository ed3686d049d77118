/* Demo program: what an application developer writes against QMCamera.dll.
 *
 * Enumerates the cameras, prints what each one is, opens the first, turns on
 * auto exposure and white balance, plays, prints progress while the
 * exposure settles, saves the last image in four file types and closes.
 * Returns non-zero when anything fails. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "QMCamera.h"

#define SETTLE_FRAMES 60
#define FRAME_TIMEOUT_MS 2000
#define JPEG_QUALITY 90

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

static double MeanBrightness(const uint8_t* image, const CameraFrameHead* head)
{
    const uint32_t bytesPerPixel = CAMERA_MEDIA_TYPE_BITS(head->mediaType) / 8;
    const uint32_t pixels = head->width * head->height;
    unsigned long long sum = 0;
    uint32_t i, c;
    if (!pixels || !bytesPerPixel)
        return 0.0;
    for (i = 0; i < pixels; ++i)
        for (c = 0; c < bytesPerPixel && c < 3; ++c)
            sum += image[(size_t)i * bytesPerPixel + c];
    return (double)sum / ((double)pixels * (bytesPerPixel < 3 ? bytesPerPixel : 3));
}

/* The processed image as BMP, JPEG and PNG; RAW takes the camera's raw frame. */
static int SaveAll(CameraHandle camera, const char* folder, uint8_t* image, CameraFrameHead* head)
{
    static const struct { int type; const char* ext; } kinds[] = {
        {ImageFileBmp, "bmp"}, {ImageFileJpg, "jpg"}, {ImageFilePng, "png"}};
    char base[MAX_PATH];
    int ok = 1;
    size_t k;
    CameraFrameHandle frame = NULL;
    CameraFrameHead rawHead;
    uint8_t* raw;
    snprintf(base, sizeof base, "%s\\last", folder);
    for (k = 0; k < sizeof kinds / sizeof kinds[0]; ++k) {
        CameraStatus status = CameraSaveImage(camera, base, image, head, kinds[k].type, JPEG_QUALITY);
        if (status == CAMERA_STATUS_SUCCESS)
            printf("saved %s.%s\n", base, kinds[k].ext);
        else
            fprintf(stderr, "saving %s.%s failed: %d\n", base, kinds[k].ext, status), ok = 0;
    }
    if (!Check("CameraGetRawImageBuffer", CameraGetRawImageBuffer(camera, &frame, FRAME_TIMEOUT_MS)))
        return 0;
    raw = CameraGetImageInfo(camera, frame, &rawHead);
    if (raw && Check("CameraSaveImage (raw)", CameraSaveImage(camera, base, raw, &rawHead, ImageFileRaw, 0)))
        printf("saved %s.raw (%ux%u, %u bytes)\n", base, rawHead.width, rawHead.height, rawHead.byteSize);
    else
        ok = 0;
    CameraReleaseFrameHandle(camera, frame);
    return ok;
}

int main(int argc, char** argv)
{
    const char* folder = argc > 1 ? argv[1] : "demo-output";
    char version[32] = {0};
    int count = 0, i, frame, ok = 1;
    CameraHandle camera = NULL;
    CameraFrameHead head;
    uint8_t* image = NULL;
    uint32_t stats[3] = {0, 0, 0};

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

    ok &= Check("CameraSetAeState", CameraSetAeState(camera, TRUE));
    ok &= Check("CameraSetWbMode", CameraSetWbMode(camera, TRUE));
    ok &= Check("CameraPlay", CameraPlay(camera));

    for (frame = 0; ok && frame < SETTLE_FRAMES; ++frame) {
        double exposure = 0.0;
        int gain = 0;
        image = CameraGetImageBufferEx(camera, &head, FRAME_TIMEOUT_MS);
        if (!image) {
            fprintf(stderr, "no frame %d\n", frame);
            ok = 0;
            break;
        }
        CameraGetExposureTime(camera, &exposure);
        CameraGetAnalogGain(camera, &gain);
        if (frame % 5 == 0 || frame == SETTLE_FRAMES - 1)
            printf("frame %2d: %ux%u exposure %8.1f us, gain %5d, mean brightness %6.1f\n", frame, head.width,
                   head.height, exposure, gain, MeanBrightness(image, &head));
    }

    if (ok && image) {
        CreateDirectoryA(folder, NULL);
        ok &= SaveAll(camera, folder, image, &head);
    }
    if (Check("CameraGetFrameStatistic", CameraGetFrameStatistic(camera, stats)))
        printf("frames: %u in all, %u committed, %u lost\n", stats[0], stats[1], stats[2]);
    else
        ok = 0;
    ok &= Check("CameraPause", CameraPause(camera));
    ok &= Check("CameraUnInit", CameraUnInit(camera));
    printf(ok ? "demo finished\n" : "demo failed\n");
    return ok ? 0 : 1;
}
