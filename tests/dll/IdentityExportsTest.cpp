// The identity exports through QMCamera.dll on a simulated camera whose
// serial number fills its whole field; the reconnection count is found only
// under its decorated name.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace {

constexpr char kFullSerial[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"; // 32 characters
constexpr uint8_t kGuard = 0xA5;

struct Api {
    explicit Api(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraEnumerateDevice);
        QMC_GET(CameraGetEnumIndexInfo);
        QMC_GET(CameraInit);
        QMC_GET(CameraUnInit);
        QMC_GET(CameraReadSN);
        QMC_GET(CameraGetFriendlyName);
        QMC_GET(CameraSetFriendlyName);
        QMC_GET(CameraGetInerfaceVersion);
#undef QMC_GET
        GetReconnectCount = dll.Get<decltype(&::CameraGetReconnectCount)>("_CameraGetReconnectCount@8");
    }
    decltype(&::CameraEnumerateDevice) CameraEnumerateDevice;
    decltype(&::CameraGetEnumIndexInfo) CameraGetEnumIndexInfo;
    decltype(&::CameraInit) CameraInit;
    decltype(&::CameraUnInit) CameraUnInit;
    decltype(&::CameraReadSN) CameraReadSN;
    decltype(&::CameraGetFriendlyName) CameraGetFriendlyName;
    decltype(&::CameraSetFriendlyName) CameraSetFriendlyName;
    decltype(&::CameraGetInerfaceVersion) CameraGetInerfaceVersion;
    decltype(&::CameraGetReconnectCount) GetReconnectCount;
};

class IdentityExports : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SetEnvironmentVariableA("QMCAMERA_SIMULATOR", (std::string("sn=") + kFullSerial + ",name=Dome").c_str());
    }
    static void TearDownTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }

    IdentityExports() : api(dll) {}

    DllUnderTest dll;
    Api api;
};

TEST_F(IdentityExports, IdentityOfAnOpenCamera)
{
    ASSERT_NE(dll.Module(), nullptr);
    ASSERT_NE(api.GetReconnectCount, nullptr);
    EXPECT_EQ(dll.Get<FARPROC>("CameraGetReconnectCount"), nullptr) << "only the decorated name is exported";

    int count = 0;
    ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
    CameraDeviceInfo info{};
    ASSERT_EQ(api.CameraGetEnumIndexInfo(0, &info), CAMERA_STATUS_SUCCESS);
    CameraHandle h = nullptr;
    ASSERT_EQ(api.CameraInit(&h, 0), CAMERA_STATUS_SUCCESS);

    uint32_t reconnects = 77;
    EXPECT_EQ(api.GetReconnectCount(h, &reconnects), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(reconnects, 0u);

    uint8_t sn[33];
    std::memset(sn, kGuard, sizeof(sn));
    ASSERT_EQ(api.CameraReadSN(h, sn, 0), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sn), 32), kFullSerial);
    EXPECT_EQ(sn[32], kGuard);
    EXPECT_EQ(std::memcmp(sn, info.serialNumber, 32), 0);

    char name[32] = {};
    ASSERT_EQ(api.CameraGetFriendlyName(h, name), CAMERA_STATUS_SUCCESS);
    EXPECT_STREQ(name, "Dome");
    ASSERT_EQ(api.CameraSetFriendlyName(h, "Dome east"), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraGetFriendlyName(h, name), CAMERA_STATUS_SUCCESS);
    EXPECT_STREQ(name, "Dome east");

    char version[32] = {};
    ASSERT_EQ(api.CameraGetInerfaceVersion(h, version), CAMERA_STATUS_SUCCESS);
    EXPECT_STREQ(version, "V1.0.0.10") << "the simulated block's version 0x100A";

    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

} // namespace
