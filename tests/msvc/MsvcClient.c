/* A client of the public header built as a 32-bit Visual Studio project
 * builds it: the MSVC ABI, linked against QMCamera.lib with safe exception
 * handlers required and without the C runtime. Compiled as C and as C++.
 * It binds every function of the header, opens the first simulated camera,
 * streams processed and raw frames, reads the reconnect count through its
 * decorated export and closes the camera. A failed step prints its name and
 * exits with its own code. */
#include "QMCamera.h"
#include "HeaderFunctions.h"

/* The kernel32 functions this client prints and ends with (no windows.h here). */
#ifdef __cplusplus
extern "C" {
#endif
__declspec(dllimport) void* __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* data, unsigned long size,
                                              unsigned long* written, void* overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);
#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define CLIENT_LANGUAGE "C++"
#else
#define CLIENT_LANGUAGE "C"
#endif

static void Print(const char* text)
{
    unsigned long size = 0, written = 0;
    while (text[size])
        ++size;
    WriteFile(GetStdHandle((unsigned long)-11) /* STD_OUTPUT_HANDLE */, text, size, &written, 0);
}

static int Fail(int step, const char* what)
{
    Print("MSVC-ABI client (" CLIENT_LANGUAGE "): failed at ");
    Print(what);
    Print("\n");
    return step;
}

enum { kFrameTimeoutMs = 5000, kProcessedFrames = 3 };

static int Run(void)
{
    unsigned i;
    int count = 0, width = 0, height = 0;
    CameraHandle camera = 0;
    CameraFrameHead head;
    CameraFrameHandle frame = 0;
    uint32_t reconnects = 1;

    for (i = 0; i < sizeof qmcHeaderFunctions / sizeof qmcHeaderFunctions[0]; ++i)
        if (!qmcHeaderFunctions[i])
            return Fail(1, "binding the header's functions");
    if (CameraEnumerateDevice(&count) != CAMERA_STATUS_SUCCESS || count < 1)
        return Fail(2, "CameraEnumerateDevice");
    if (CameraInit(&camera, 0) != CAMERA_STATUS_SUCCESS || !camera)
        return Fail(3, "CameraInit");
    if (CameraGetOutImageSize(camera, &width, &height) != CAMERA_STATUS_SUCCESS || width <= 0 || height <= 0)
        return Fail(4, "CameraGetOutImageSize");
    if (CameraPlay(camera) != CAMERA_STATUS_SUCCESS)
        return Fail(5, "CameraPlay");
    for (i = 0; i < kProcessedFrames; ++i) {
        const uint8_t* image = CameraGetImageBufferEx(camera, &head, kFrameTimeoutMs);
        if (!image || head.width != (uint32_t)width || head.height != (uint32_t)height || head.byteSize == 0)
            return Fail(6, "CameraGetImageBufferEx");
    }
    if (CameraGetRawImageBuffer(camera, &frame, kFrameTimeoutMs) != CAMERA_STATUS_SUCCESS || !frame)
        return Fail(7, "CameraGetRawImageBuffer");
    if (!CameraGetImageInfo(camera, frame, &head) || head.width != (uint32_t)width)
        return Fail(8, "CameraGetImageInfo");
    if (CameraReleaseFrameHandle(camera, frame) != CAMERA_STATUS_SUCCESS)
        return Fail(9, "CameraReleaseFrameHandle");
    /* Bound to the export _CameraGetReconnectCount@8. */
    if (CameraGetReconnectCount(camera, &reconnects) != CAMERA_STATUS_SUCCESS || reconnects != 0)
        return Fail(10, "CameraGetReconnectCount");
    if (CameraUnInit(camera) != CAMERA_STATUS_SUCCESS)
        return Fail(11, "CameraUnInit");
    Print("MSVC-ABI client (" CLIENT_LANGUAGE "): opened, streamed and closed the camera\n");
    return 0;
}

/* The entry point: without the C runtime nothing ends the process when it
 * returns while the library's threads run. */
#ifdef __cplusplus
extern "C"
#endif
void __stdcall ClientMain(void* peb)
{
    (void)peb;
    ExitProcess((unsigned int)Run());
}
