#pragma once
// The exports the reliability tests call, resolved from the loaded DLL, and
// a camera of the simulator opened and playing through them.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#define QMC_RELIABILITY_EXPORTS(X)                                                                                    \
    X(CameraEnumerateDevice) X(CameraGetEnumIndexInfo) X(CameraInit) X(CameraInitEx) X(CameraInitEx2)                \
    X(CameraInitEx3) X(CameraUnInit) X(CameraPlay) X(CameraPause) X(CameraGetRawImageBuffer) X(CameraGetImageInfo)   \
    X(CameraGetImageTimestamp) X(CameraReleaseFrameHandle) X(CameraGetFrameStatistic) X(CameraGetImageBufferEx)       \
    X(CameraSnapToBuffer) X(CameraGetExposureTime) X(CameraSetExposureTime) X(CameraSetFrameSpeed)                   \
    X(CameraGetFrameSpeed) X(CameraSetResolution) X(CameraGetResolution) X(CameraSetResolutionEx)                     \
    X(CameraGetCurResolution) X(CameraGetOutImageSize) X(CameraSetTriggerMode) X(CameraGetTriggerMode)                \
    X(CameraSoftTrigger) X(CameraReadParameterFromFile) X(CameraSaveParameterToFile) X(CameraGetAeState)              \
    X(CameraSetAeState) X(CameraGetImageBufferEx1) X(CameraSaveImage) X(CameraSetGamma) X(CameraGetLutMode)           \
    X(CameraLoadParameter) X(CameraGetCurDevInfo)

struct DllApi {
    explicit DllApi(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name);
        QMC_RELIABILITY_EXPORTS(QMC_GET)
#undef QMC_GET
    }
#define QMC_MEMBER(name) decltype(&::name) name = nullptr;
    QMC_RELIABILITY_EXPORTS(QMC_MEMBER)
#undef QMC_MEMBER
};

// The DLL loaded with QMCAMERA_SIMULATOR set to the suite's value for as long
// as the test runs; the simulator is chosen when the library first needs it.
class DllSimulatorTest : public ::testing::Test {
protected:
    explicit DllSimulatorTest(const char* simulator = "1")
        : m_Set(SetSimulator(simulator)), api(dll)
    {
    }
    ~DllSimulatorTest() override { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }

    // Enumerates and opens the first camera; null on failure.
    CameraHandle OpenFirst(bool play = true)
    {
        int count = 0;
        if (api.CameraEnumerateDevice(&count) != CAMERA_STATUS_SUCCESS || count < 1)
            return nullptr;
        CameraHandle h = nullptr;
        if (api.CameraInit(&h, 0) != CAMERA_STATUS_SUCCESS)
            return nullptr;
        if (play && api.CameraPlay(h) != CAMERA_STATUS_SUCCESS)
            return nullptr;
        return h;
    }

private:
    static bool SetSimulator(const char* value) { return SetEnvironmentVariableA("QMCAMERA_SIMULATOR", value) != 0; }
    bool m_Set;

protected:
    DllUnderTest dll;
    DllApi api;
};
