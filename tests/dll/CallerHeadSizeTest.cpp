// Every export that reads or writes a caller's buffer described by a
// caller's head refuses a head whose byte size cannot hold width x height
// pixels of its format, before touching the buffer. The buffer is one
// committed page with an inaccessible page after it, so a read or write past
// its end would end the test process instead of passing unseen.
#include "DllEntry.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPage = 4096;
constexpr uint8_t kFill = 0x20;
constexpr uint8_t kHot = 0xFF; // a hot pixel that hot-pixel removal would replace

struct Api {
    const DllUnderTest& dll;
    QMC_DLL_ENTRY(CameraEnumerateDevice);
    QMC_DLL_ENTRY(CameraInit);
    QMC_DLL_ENTRY(CameraUnInit);
    QMC_DLL_ENTRY(CameraGetOutImageBuffer);
    QMC_DLL_ENTRY(CameraDisplay);
    QMC_DLL_ENTRY(CameraImageOverlay);
    QMC_DLL_ENTRY(CameraSetCrossLine);
    QMC_DLL_ENTRY(CameraDrawText);
    QMC_DLL_ENTRY(CameraSaveImage);
};

// kPage readable and writable bytes, then a page that faults on any access.
class GuardedPage {
public:
    GuardedPage()
    {
        m_Base = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * kPage, MEM_RESERVE, PAGE_NOACCESS));
        if (m_Base && !VirtualAlloc(m_Base, kPage, MEM_COMMIT, PAGE_READWRITE)) {
            VirtualFree(m_Base, 0, MEM_RELEASE);
            m_Base = nullptr;
        }
        if (m_Base) {
            std::memset(m_Base, kFill, kPage);
            m_Base[kPage / 2] = kHot;
        }
    }
    ~GuardedPage()
    {
        if (m_Base)
            VirtualFree(m_Base, 0, MEM_RELEASE);
    }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;

    uint8_t* Data() const { return m_Base; }
    bool Untouched() const
    {
        for (uint32_t i = 0; i < kPage; ++i)
            if (m_Base[i] != (i == kPage / 2 ? kHot : kFill))
                return false;
        return true;
    }

private:
    uint8_t* m_Base = nullptr;
};

CameraFrameHead Head(uint32_t width, uint32_t height, uint32_t mediaType, uint32_t byteSize)
{
    CameraFrameHead head{};
    head.width = width;
    head.height = height;
    head.mediaType = mediaType;
    head.byteSize = byteSize;
    head.exposureUs = 10000.0;
    head.lineTimeUs = 20.0;
    head.analogGain = 1000;
    return head;
}

class CallerHeadSize : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", "1"); }
    static void TearDownTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }
    CallerHeadSize() : api{dll} {}

    void SetUp() override
    {
        ASSERT_NE(dll.Module(), nullptr);
        int count = 0;
        ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraInit(&h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_NE(page.Data(), nullptr);
    }
    void TearDown() override
    {
        if (h) {
            EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
        }
    }

    static std::string TempBase(const char* name)
    {
        char dir[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, dir);
        return std::string(dir) + name;
    }

    DllUnderTest dll;
    Api api;
    CameraHandle h = nullptr;
    GuardedPage page;
};

TEST_F(CallerHeadSize, RawFrameTooLargeForItsBufferIsRefusedBeforeItIsRead)
{
    // The head of a full frame over a buffer of one page, in both raw depths.
    std::vector<uint8_t> out(size_t{1280} * 960 * 4);
    for (const uint32_t type : {CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYGR12, CAMERA_MEDIA_TYPE_MONO8}) {
        SCOPED_TRACE(type);
        CameraFrameHead head = Head(1280, 960, type, kPage);
        const CameraFrameHead given = head;
        EXPECT_EQ(api.CameraGetOutImageBuffer(h, &head, page.Data(), out.data()), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_TRUE(page.Untouched());
        EXPECT_EQ(std::memcmp(&head, &given, sizeof head), 0) << "the head is left as given";
    }
    // A head that does fit the page is processed as usual.
    CameraFrameHead fits = Head(64, 64, CAMERA_MEDIA_TYPE_BAYGR8, kPage);
    EXPECT_EQ(api.CameraGetOutImageBuffer(h, &fits, page.Data(), out.data()), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(fits.width, 64u);
}

TEST_F(CallerHeadSize, ImagesTooLargeForTheirBufferAreRefusedByEveryConsumer)
{
    // A cross line through every row would write the whole claimed image.
    ASSERT_EQ(api.CameraSetCrossLine(h, 0, 640, 480, 0x0000FF, 1), CAMERA_STATUS_SUCCESS);
    const std::string bmp = TempBase("qmc_head_size"), raw = TempBase("qmc_head_size_raw");
    std::remove((bmp + ".bmp").c_str());
    std::remove((raw + ".raw").c_str());
    struct Case {
        const char* name;
        uint32_t mediaType;
        std::function<int(CameraFrameHead*)> call;
    };
    const Case cases[] = {
        {"Display", CAMERA_MEDIA_TYPE_RGB8, [&](CameraFrameHead* hd) { return api.CameraDisplay(h, page.Data(), hd); }},
        {"ImageOverlay", CAMERA_MEDIA_TYPE_BGR8,
         [&](CameraFrameHead* hd) { return api.CameraImageOverlay(h, page.Data(), hd); }},
        {"DrawText", CAMERA_MEDIA_TYPE_RGBA8,
         [&](CameraFrameHead* hd) {
             return api.CameraDrawText(page.Data(), hd, "Arial", 64, 64, "####", 0, 900, 1280, 60, 0xFF, 0);
         }},
        {"SaveBmp", CAMERA_MEDIA_TYPE_RGB8,
         [&](CameraFrameHead* hd) { return api.CameraSaveImage(h, bmp.c_str(), page.Data(), hd, ImageFileBmp, 90); }},
        {"SaveRaw", CAMERA_MEDIA_TYPE_BAYGR12,
         [&](CameraFrameHead* hd) { return api.CameraSaveImage(h, raw.c_str(), page.Data(), hd, ImageFileRaw, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraFrameHead head = Head(1280, 960, c.mediaType, kPage);
        EXPECT_EQ(c.call(&head), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_TRUE(page.Untouched());
    }
    EXPECT_EQ(GetFileAttributesA((bmp + ".bmp").c_str()), INVALID_FILE_ATTRIBUTES) << "no file is made";
    EXPECT_EQ(GetFileAttributesA((raw + ".raw").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(api.CameraSetCrossLine(h, 0, 0, 0, 0, 0), CAMERA_STATUS_SUCCESS); // the SAVE group keeps it
}

} // namespace
