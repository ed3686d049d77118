#pragma once
// The exports the reliability tests call, resolved from the loaded DLL, and
// a camera of the simulator opened and playing through them.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <string>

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

    // The "SAVE" group file of the first camera, which closing it writes and
    // the next opening loads; empty when there is no camera or folder.
    std::string SavedSettingsPath()
    {
        int count = 0;
        CameraDeviceInfo info{};
        char appData[MAX_PATH] = {};
        if (api.CameraEnumerateDevice(&count) != CAMERA_STATUS_SUCCESS ||
            api.CameraGetEnumIndexInfo(0, &info) != CAMERA_STATUS_SUCCESS ||
            SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, appData) != S_OK)
            return {};
        const std::string product(info.productName, strnlen(info.productName, sizeof info.productName));
        return std::string(appData) + "\\JXConfig\\" + product + "_Cfg_SAVE.bin";
    }

private:
    static bool SetSimulator(const char* value) { return SetEnvironmentVariableA("QMCAMERA_SIMULATOR", value) != 0; }
    bool m_Set;

protected:
    DllUnderTest dll;
    DllApi api;
};
