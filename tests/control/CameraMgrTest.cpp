// The camera manager over a fixed list of fake devices: enumeration, opening
// by index, name and serial number, closing, and the GigE address calls.
#include "FakeCameraDevice.h"
#include "control/CameraControl.h"
#include "control/ConfigDirectory.h"
#include "control/FrameBucket.h"
#include "control/QMCameraMgr.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <string>
#include <thread>
#include <vector>

namespace {

// A device manager whose enumeration finds the devices put into present.
class FakeDeviceList : public IQMDeviceList {
public:
    // Devices move from present to listed on a refresh, so a camera added by a test stays unknown
    // to the manager until it enumerates.
    std::vector<std::shared_ptr<FakeCameraDevice>> present;
    std::vector<std::shared_ptr<FakeCameraDevice>> listed;
    std::list<CDevKeepAliveObj*> registered;

    int GetDevice(uint32_t index, std::shared_ptr<CQMDevice>& out) override
    {
        if (index >= listed.size())
            return CAMERA_STATUS_INVALID_ARGUMENT;
        // The range check has to come first, since this line already uses the index. A device in
        // use is refused here and out is left untouched.
        if (listed[index]->IsInUse())
            return CAMERA_STATUS_DEVICE_IN_USE;
        out = listed[index];
        return CAMERA_STATUS_SUCCESS;
    }
    int KLive_RegisterDev(CDevKeepAliveObj* obj) override
    {
        registered.push_back(obj);
        return CAMERA_STATUS_SUCCESS;
    }
    int KLive_UnregisterDev(CDevKeepAliveObj* obj) override
    {
        // std::list::remove does not report here what it took out, so the sizes are compared: an
        // object that was not registered leaves them equal and gives a failure.
        const auto before = registered.size();
        registered.remove(obj);
        return before == registered.size() ? CAMERA_STATUS_FAILED : CAMERA_STATUS_SUCCESS;
    }
    int RefreshDeviceList() override
    {
        listed = present;
        return CAMERA_STATUS_SUCCESS;
    }
    int RefreshFromOpenedDevList(uint32_t, uint32_t, uint32_t, uint32_t) override
    {
        // Ignores the four numbers and finds no device, which is enough to show how the manager
        // handles an empty result.
        listed.clear();
        return CAMERA_STATUS_SUCCESS;
    }
    uint32_t DeviceCount() override { return static_cast<uint32_t>(listed.size()); }
    int GetDeviceInfo(uint32_t index, CameraDeviceInfo* out) override
    {
        if (index >= listed.size())
            return CAMERA_STATUS_INVALID_ARGUMENT;
        return listed[index]->GetDeviceInfo(out, nullptr);
    }
    bool IsDeviceInUse(uint32_t index) override { return index < listed.size() && listed[index]->IsInUse(); }
    int GigeGetIp(uint32_t index, GigeNetInfo* out) override
    {
        // An index out of range answers success. An error for an unknown serial number therefore
        // has to come from the manager's own search and not from this list.
        return index < listed.size() ? listed[index]->GigeGetIp(out) : CAMERA_STATUS_SUCCESS;
    }
    int GigeSetIp(uint32_t index, const GigeNetInfo* info) override
    {
        return index < listed.size() ? listed[index]->GigeSetIp(info) : CAMERA_STATUS_SUCCESS;
    }
};

class CameraMgrTest : public ::testing::Test {
protected:
    CameraMgrTest()
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        // The process id separates parallel runs and the counter separates the tests of one run,
        // so files saved by one test are not loaded by the next.
        m_Dir = std::string(temp) + "qmc_camgr_" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(++s_Counter);
        std::filesystem::create_directories(m_Dir);
        qmc::SetConfigDirectoryOverride(m_Dir.c_str());
        auto list = std::make_unique<FakeDeviceList>();
        // The manager takes ownership of the list; this raw pointer stays usable for as long as
        // the manager lives.
        devices = list.get();
        manager = std::make_unique<QMCameraMgr>(std::move(list));
    }
    ~CameraMgrTest() override
    {
        // Cameras still open are closed while the manager and the directory override exist,
        // because closing may write parameter files. The directory is removed last.
        for (CameraHandle h : m_Opened)
            manager->CameraDevUnInit(h);
        manager.reset();
        qmc::SetConfigDirectoryOverride(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
    }

    // A present camera; its description carries the serial and the name.
    std::shared_ptr<FakeCameraDevice> AddCamera(const char* serial, const char* name = "Bench camera")
    {
        // The path is built from the serial number, so two fakes with different serials also
        // differ in their path.
        const std::string path = std::string("\\\\?\\usb#fake#") + serial;
        auto dev = std::make_shared<FakeCameraDevice>(serial, path.c_str());
        std::snprintf(dev->info.friendlyName, sizeof(dev->info.friendlyName), "%s", name);
        // The description was edited from outside, so it is handed back through the setter to
        // become the device's current one.
        dev->SetDeviceInfo(dev->info);
        devices->present.push_back(dev);
        return dev;
    }
    static void MarkInUse(FakeCameraDevice& dev)
    {
        LinkInfo link{};
        link.inUse = 1;
        dev.SetLinkInfo(link);
    }
    int Enumerate()
    {
        int count = -1;
        // A failure gives -1, and that includes an empty list: the manager answers NO_CAMERA with
        // a count of 0, and the result here is -1, not 0.
        return manager->EnumerateDevice(&count) == 0 ? count : -1;
    }
    // Opens and remembers the handle for closing.
    int Open(int (QMCameraMgr::*open)(CameraHandle*, const char*), const char* text, CameraHandle& h)
    {
        const int r = (manager.get()->*open)(&h, text);
        // Goes by the handle and not by the status: an opening can report missing device data and
        // still hand out a camera that has to be closed.
        if (h)
            m_Opened.push_back(h);
        return r;
    }
    int OpenIndex(int index, CameraHandle& h)
    {
        const int r = manager->Init(&h, index);
        if (h)
            m_Opened.push_back(h);
        return r;
    }
    static const char* SerialOf(CameraHandle h) { return static_cast<CameraControl*>(h)->SerialNumber(); }
    // Needed before a test closes a handle itself; the destructor would otherwise close it a
    // second time.
    void Forget(CameraHandle h) { m_Opened.erase(std::remove(m_Opened.begin(), m_Opened.end(), h), m_Opened.end()); }

    FakeDeviceList* devices = nullptr;
    std::unique_ptr<QMCameraMgr> manager;

private:
    std::string m_Dir;
    std::vector<CameraHandle> m_Opened;
    static inline int s_Counter = 0;
};

TEST_F(CameraMgrTest, EnumerationCountsThePresentCameras)
{
    // Starting at -1 shows that the count is written as 0 even when the call reports that there is
    // no camera.
    int count = -1;
    EXPECT_EQ(manager->EnumerateDevice(&count), CAMERA_STATUS_NO_CAMERA);
    EXPECT_EQ(count, 0);
    AddCamera("SN-A");
    AddCamera("SN-B");
    EXPECT_EQ(manager->EnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(manager->EnumerateDevice(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST_F(CameraMgrTest, IndexInfoCarriesTheInUseByteAndRefusesBadIndexes)
{
    AddCamera("SN-A");
    auto busy = AddCamera("SN-B");
    MarkInUse(*busy);
    ASSERT_EQ(Enumerate(), 2);

    CameraDeviceInfo info;
    // Filling the structure with 0xCD first lets the zero checks below prove that the bytes were
    // written.
    std::memset(&info, 0xCD, sizeof(info));
    ASSERT_EQ(manager->GetEnumIndexInfo(0, &info), CAMERA_STATUS_SUCCESS);
    EXPECT_STREQ(info.serialNumber, "SN-A");
    EXPECT_EQ(info.inUse, 0);
    EXPECT_EQ(info.reserved597[0], 0); // all 600 bytes written
    ASSERT_EQ(manager->GetEnumIndexInfo(1, &info), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(info.inUse, 1);

    // With two cameras the valid indexes are 0 and 1, so 2 is the first one past the end, and -1
    // covers the negative side.
    for (int bad : {2, -1, 100})
        EXPECT_EQ(manager->GetEnumIndexInfo(bad, &info), CAMERA_STATUS_INVALID_ARGUMENT) << bad;
    EXPECT_EQ(manager->GetEnumIndexInfo(0, nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST_F(CameraMgrTest, OpeningRefusesABadIndexAndACameraInUse)
{
    AddCamera("SN-A");
    auto busy = AddCamera("SN-B");
    MarkInUse(*busy);
    ASSERT_EQ(Enumerate(), 2);

    CameraHandle h = nullptr;
    EXPECT_EQ(OpenIndex(2, h), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(OpenIndex(-1, h), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(OpenIndex(1, h), CAMERA_STATUS_DEVICE_IN_USE);
    // One check covers the three refusals, since none of them may have stored a handle.
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(busy->Count("GetCapability"), 0u); // no camera was made for it
    EXPECT_EQ(manager->Init(nullptr, 0), CAMERA_STATUS_INVALID_ARGUMENT);

    ASSERT_EQ(OpenIndex(0, h), CAMERA_STATUS_SUCCESS);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(SerialOf(h), "SN-A");
    EXPECT_TRUE(manager->IsOpen(h));
}

TEST_F(CameraMgrTest, AFailedInitialisationHandsOutNothing)
{
    auto dev = AddCamera("SN-A");
    // The enumeration below still succeeds; the programmed error takes effect when the camera is
    // opened, where it is reported as OPEN_FAILED instead of the device's transfer error.
    dev->Program("OpenDevice", CAMERA_STATUS_TRANSFER_FAILED);
    ASSERT_EQ(Enumerate(), 1);
    CameraHandle h = nullptr;
    EXPECT_EQ(OpenIndex(0, h), CAMERA_STATUS_OPEN_FAILED);
    EXPECT_EQ(h, nullptr);
}

TEST_F(CameraMgrTest, BlankDeviceDataStillHandsOutTheCamera)
{
    auto dev = AddCamera("SN-A");
    dev->config.valid = 0;
    ASSERT_EQ(Enumerate(), 1);
    CameraHandle h = nullptr;
    EXPECT_EQ(OpenIndex(0, h), CAMERA_STATUS_DEVICE_DATA_MISSING);
    // Unlike a failed opening, this status comes with a handle, so a caller that looks at the
    // status alone would leave the camera open.
    EXPECT_NE(h, nullptr);
    EXPECT_TRUE(manager->IsOpen(h));
}

TEST_F(CameraMgrTest, ByNameOpensTheFirstOfTwoSharingIt)
{
    AddCamera("SN-A", "Twin");
    AddCamera("SN-B", "Twin");
    AddCamera("SN-C", "Other");
    ASSERT_EQ(Enumerate(), 3);

    CameraHandle h = nullptr;
    ASSERT_EQ(Open(&QMCameraMgr::InitEx2, "Twin", h), CAMERA_STATUS_SUCCESS);
    // The names are equal, so the serial number tells which twin was opened: the first in the
    // order of the list.
    EXPECT_STREQ(SerialOf(h), "SN-A");
    CameraHandle other = nullptr;
    ASSERT_EQ(Open(&QMCameraMgr::InitEx3, "SN-C", other), CAMERA_STATUS_SUCCESS);
    EXPECT_STREQ(SerialOf(other), "SN-C");

    CameraHandle none = nullptr;
    EXPECT_EQ(Open(&QMCameraMgr::InitEx2, "Twi", none), CAMERA_STATUS_INVALID_ARGUMENT);   // exact match only
    EXPECT_EQ(Open(&QMCameraMgr::InitEx3, "SN-Z", none), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(Open(&QMCameraMgr::InitEx2, nullptr, none), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(Open(&QMCameraMgr::InitEx3, nullptr, none), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(none, nullptr);
}

TEST_F(CameraMgrTest, ASerialOfFullFieldLengthMatchesOnlyItself)
{
    const char full[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"; // 32 characters, no terminator in the field
    auto dev = AddCamera(full);
    // Copies exactly the size of the field, 32 of the 33 bytes in full, so the terminator stays
    // behind. Code that reads the field as a C string would run past its end.
    std::memcpy(dev->info.serialNumber, full, sizeof(dev->info.serialNumber));
    dev->SetDeviceInfo(dev->info);
    ASSERT_EQ(Enumerate(), 1);
    CameraHandle h = nullptr;
    // This serial has 33 characters and agrees with the stored one in the first 32. A comparison
    // that stopped at the field's size would accept it.
    EXPECT_EQ(Open(&QMCameraMgr::InitEx3, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", h), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(Open(&QMCameraMgr::InitEx3, full, h), CAMERA_STATUS_SUCCESS);
}

TEST_F(CameraMgrTest, ClosingTwiceGivesInvalidTheSecondTime)
{
    AddCamera("SN-A");
    ASSERT_EQ(Enumerate(), 1);
    CameraHandle h = nullptr;
    ASSERT_EQ(OpenIndex(0, h), CAMERA_STATUS_SUCCESS);
    Forget(h);
    EXPECT_EQ(manager->CameraDevUnInit(h), CAMERA_STATUS_SUCCESS);
    EXPECT_FALSE(manager->IsOpen(h));
    // The handle is stale now and gets the same answer as a null one, so a closed camera must not
    // be found again.
    EXPECT_EQ(manager->CameraDevUnInit(h), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(manager->CameraDevUnInit(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    // The device is free again and opens anew.
    ASSERT_EQ(OpenIndex(0, h), CAMERA_STATUS_SUCCESS);
}

TEST_F(CameraMgrTest, OpenedListEnumerationEmptiesTheListUntilTheNextEnumeration)
{
    AddCamera("SN-A");
    ASSERT_EQ(Enumerate(), 1);
    int count = -1;
    EXPECT_EQ(manager->EnumerateDeviceFromOpenedDevList(&count, 1, 2, 3, 4), CAMERA_STATUS_NO_CAMERA);
    EXPECT_EQ(count, 0);
    CameraHandle h = nullptr;
    // Index 0 was valid before, but the call above emptied the list; the next enumeration brings
    // the camera back without adding it anew.
    EXPECT_EQ(OpenIndex(0, h), CAMERA_STATUS_INVALID_ARGUMENT);
    ASSERT_EQ(Enumerate(), 1);
    EXPECT_EQ(OpenIndex(0, h), CAMERA_STATUS_SUCCESS);
}

TEST_F(CameraMgrTest, GigeAddressCallsFindTheCameraBySerial)
{
    AddCamera("SN-A");
    ASSERT_EQ(Enumerate(), 1);
    GigeNetInfo net{};
    // The status comes from the fake itself, which shows that the serial was found and the call
    // passed on to the device.
    EXPECT_EQ(manager->GigeGetIp("SN-A", &net), CAMERA_STATUS_NOT_SUPPORTED); // a USB camera
    EXPECT_EQ(manager->GigeSetIp("SN-A", &net), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(manager->GigeGetIp("SN-Z", &net), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(manager->GigeGetIp(nullptr, &net), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(manager->GigeSetIp("SN-A", nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

struct ClosingCallback {
    QMCameraMgr* manager = nullptr;
    // Starts at 1 to mean that the callback has not run yet; the callback replaces it with the
    // closing status. It is atomic because the test polls it while the callback may run on another
    // thread.
    std::atomic<int> result{1};
};

void QMC_API CloseFromCallback(CameraHandle h, uint8_t*, CameraFrameHead*, void* context)
{
    auto* c = static_cast<ClosingCallback*>(context);
    // Closes the camera from inside its own callback. A close that waited for this callback to
    // return would wait for itself and never finish.
    c->result = c->manager->CameraDevUnInit(h);
}

TEST_F(CameraMgrTest, ACallbackMayCloseItsCameraThroughTheManager)
{
    AddCamera("SN-A");
    ASSERT_EQ(Enumerate(), 1);
    CameraHandle h = nullptr;
    // Calls Init directly and not OpenIndex, so the handle is not remembered for the destructor;
    // the callback is the one to close it.
    ASSERT_EQ(manager->Init(&h, 0), CAMERA_STATUS_SUCCESS);
    auto& camera = *static_cast<CameraControl*>(h);
    ClosingCallback closing;
    closing.manager = manager.get();
    ASSERT_EQ(camera.SetCallbackFunction(&CloseFromCallback, &closing, nullptr), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(camera.Play(), CAMERA_STATUS_SUCCESS);
    FrameBucketWriter& writer = camera.FramePool()->Writer();
    auto buffer = writer.AcquireWriteBuffer();
    // 16 bytes hold the 4 by 4 image described below at one byte per pixel.
    ASSERT_TRUE(buffer && buffer->Reserve(16));
    buffer->head.width = 4;
    buffer->head.height = 4;
    // The frame is put into the pool by hand, as the fake sends none by itself; it is what makes
    // the callback run.
    writer.CommitWriteBuffer(buffer);
    // Gives up the test's own reference, so that it does not hold a buffer of the pool while the
    // callback closes the camera.
    buffer.reset();
    // Polls up to 300 times with 10 ms between, so about 3 s. If the callback does not come,
    // result is still 1 and the next check fails instead of hanging.
    for (int i = 0; i < 300 && closing.result.load() == 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(closing.result.load(), CAMERA_STATUS_SUCCESS);
    // From here on the camera reference must not be used; the handle serves just for the lookup in
    // the manager.
    EXPECT_FALSE(manager->IsOpen(h));
}

TEST(CameraMgrSingleton, IsMadeOnceAndReportsAnSseLevel)
{
    QMCameraMgr* first = QMCameraMgr::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QMCameraMgr::Instance(), first);
    const uint32_t level = first->SseLevel();
    EXPECT_GE(level, 2u); // built with -msse2
    EXPECT_NE(level, 4u);
    // Together the three checks leave 2, 3, 5 and 6 as possible levels, so the test does not
    // depend on the processor it runs on.
    EXPECT_LE(level, 6u);
}

} // namespace
