// Through the DLL on a simulated camera: an open with a group file that
// cannot be taken fails and leaves the stored files alone, and a group file
// obeys the rules the setters apply.
#include "DllApi.h"

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 3000;
constexpr double kStoredExposureUs = 4321.0;
constexpr size_t kSensorMediaTypeOffset = 952;
constexpr size_t kBlackLevelOffset = 568 + 232;
constexpr uint32_t kRgb8 = 0x02180014;
constexpr uint32_t kBlackLevelMax = 255;

// A missing file reads as an empty vector, the same as a file of no bytes.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The unnamed stream truncates the old file and closes at the end of this statement, so a
    // camera opened next sees the new bytes.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void PutWord(std::vector<uint8_t>& file, size_t offset, uint32_t value)
{
    // Low byte first: 300 is 0x12C and goes in as 2C 01 00 00. The offset is not checked here, so
    // the caller makes sure four bytes fit.
    for (int i = 0; i < 4; ++i)
        file[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The exports these tests need beyond the common set.
struct GroupApi {
    explicit GroupApi(const DllUnderTest& dll)
        : SaveParameter(dll.Get<decltype(&::CameraSaveParameter)>("CameraSaveParameter")),
          GetSensorOutPixelFormat(
              dll.Get<decltype(&::CameraGetSensorOutPixelFormat)>("CameraGetSensorOutPixelFormat")),
          GetBlackLevel(dll.Get<decltype(&::CameraGetBlackLevel)>("CameraGetBlackLevel"))
    {
    }
    decltype(&::CameraSaveParameter) SaveParameter;
    decltype(&::CameraGetSensorOutPixelFormat) GetSensorOutPixelFormat;
    decltype(&::CameraGetBlackLevel) GetBlackLevel;
};

class GroupFiles : public DllSimulatorTest {
protected:
    // The DLL belongs to the base class, so it is there before groups looks up its exports and
    // outlives the pointers.
    GroupFiles() : groups(dll)
    {
        const std::string save = SavedSettingsPath();
        // Dropping the 8 characters of SAVE.bin leaves a path ending in _Cfg_, to which File adds
        // a group name. This needs a path that was found, not an empty one.
        base = save.substr(0, save.size() - std::string("SAVE.bin").size());
        Clean();
    }
    ~GroupFiles() override { Clean(); }

    std::string File(const char* group) const { return base + group + ".bin"; }
    // Runs before and after each test, so group files of an earlier run are not picked up. The
    // files lie in the user's application data folder, and settings stored there for this camera
    // are lost.
    void Clean() const
    {
        for (const char* g : {"A", "B", "C", "D", "SAVE"})
            DeleteFileA(File(g).c_str());
    }
    // The status is checked here, so callers look only at the handle. After an expected failure h
    // is returned as the call left it, which lets a test check that it stayed null.
    CameraHandle OpenEx(int mode, int group, int expected = CAMERA_STATUS_SUCCESS)
    {
        int count = 0;
        EXPECT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
        CameraHandle h = nullptr;
        const int r = api.CameraInitEx(&h, 0, mode, group);
        EXPECT_EQ(r, expected) << "mode " << mode << ", group " << group;
        if (r != expected && h) { // not left open for the next test
            api.CameraUnInit(h);
            return nullptr;
        }
        return h;
    }
    double Exposure(CameraHandle h) const
    {
        double us = 0.0;
        EXPECT_EQ(api.CameraGetExposureTime(h, &us), CAMERA_STATUS_SUCCESS);
        return us;
    }
    // Group A with a manual exposure of its own; "SAVE" names group A.
    void StoreGroupA()
    {
        // Group 255 opens even though Clean has just deleted the group files, whereas a missing
        // group 1 must fail.
        CameraHandle h = OpenEx(0, 255);
        ASSERT_NE(h, nullptr);
        // Auto exposure goes off first, or it could move the exposure away from the value set
        // next.
        ASSERT_EQ(api.CameraSetAeState(h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraSetExposureTime(h, kStoredExposureUs), CAMERA_STATUS_SUCCESS);
        storedUs = Exposure(h); // as the sensor took it
        ASSERT_EQ(groups.SaveParameter(h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
        ASSERT_FALSE(ReadAll(File("A")).empty());
    }

    GroupApi groups;
    double storedUs = 0.0;
    std::string base; // the folder and file name up to the group
};

TEST_F(GroupFiles, AnOpenOnAGroupThatCannotBeTakenFailsAndChangesNoFile)
{
    // A failed ASSERT inside StoreGroupA returns from that method alone; the wrapper ends this
    // test as well.
    ASSERT_NO_FATAL_FAILURE(StoreGroupA());
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(39);
    std::vector<uint8_t> noise(100);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(random());
    WriteAll(File("C"), noise);
    const std::vector<uint8_t> groupA = ReadAll(File("A")), save = ReadAll(File("SAVE"));

    const struct {
        int group;
        int expected;
    } cases[] = {
        {2, CAMERA_STATUS_FAILED},           // a group file of random bytes
        {1, CAMERA_STATUS_PARAM_FILE_MISSING}, // no group file
        {9, CAMERA_STATUS_INVALID_ARGUMENT}, // no such group
        {-3, CAMERA_STATUS_INVALID_ARGUMENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(OpenEx(0, c.group, c.expected), nullptr) << "no handle";
        // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of both files.
        EXPECT_TRUE(ReadAll(File("A")) == groupA);
        EXPECT_TRUE(ReadAll(File("SAVE")) == save);
        EXPECT_TRUE(ReadAll(File("C")) == noise);
    }
    // Group A is still what was stored.
    CameraHandle h = OpenEx(0, 0);
    ASSERT_NE(h, nullptr);
    // Exact comparison of doubles works because storedUs was read back through the same getter,
    // after any rounding by the sensor.
    EXPECT_EQ(Exposure(h), storedUs);
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

TEST_F(GroupFiles, AnOpenOnTheFactorySettingsForABrokenSaveFileWritesNoGroupUntilAsked)
{
    ASSERT_NO_FATAL_FAILURE(StoreGroupA());
    std::vector<uint8_t> broken = ReadAll(File("SAVE"));
    broken.resize(100); // cut short: it cannot be read
    WriteAll(File("SAVE"), broken);
    const std::vector<uint8_t> groupA = ReadAll(File("A"));

    CameraHandle h = OpenEx(-1, -1);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(Exposure(h), storedUs) << "the factory settings";
    ASSERT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
    // Closing otherwise writes this file, so unchanged bytes show that the write was held back.
    EXPECT_TRUE(ReadAll(File("SAVE")) == broken) << "closing left the file alone";
    EXPECT_TRUE(ReadAll(File("A")) == groupA) << "closing left the current group's file alone";

    // Once the application saves, closing writes the groups again.
    h = OpenEx(-1, -1);
    ASSERT_NE(h, nullptr);
    // The save goes to group 1, not to the damaged file; it is the close after it that must
    // rewrite "SAVE".
    ASSERT_EQ(groups.SaveParameter(h, 1), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
    EXPECT_FALSE(ReadAll(File("SAVE")) == broken);
}

// Frames as the sensor sends them.
uint32_t FrameMediaType(const DllApi& api, CameraHandle h)
{
    EXPECT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    CameraFrameHandle frame = nullptr;
    EXPECT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
    CameraFrameHead head{};
    EXPECT_NE(api.CameraGetImageInfo(h, frame, &head), nullptr);
    // head was filled while the frame was held, so its media type can still be returned after the
    // release.
    api.CameraReleaseFrameHandle(h, frame);
    return head.mediaType;
}

TEST_F(GroupFiles, AGroupFileObeysTheSettersRules)
{
    ASSERT_NO_FATAL_FAILURE(StoreGroupA());
    // A sensor format the sensor does not deliver and a black level beyond its byte.
    std::vector<uint8_t> file = ReadAll(File("A"));
    // The media type word ends at byte 955 and the black level, at 568 + 232 = 800, lies before
    // it, so this one check covers both writes.
    ASSERT_GT(file.size(), kSensorMediaTypeOffset + 4);
    PutWord(file, kSensorMediaTypeOffset, kRgb8);
    PutWord(file, kBlackLevelOffset, 300);

    const struct {
        const char* how;
        bool atOpen;
    } cases[] = {{"loaded on an open camera", false}, {"opened with", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Written anew for each case, since closing the camera in the first round may store
        // corrected values over group A.
        WriteAll(File("A"), file);
        CameraHandle h = nullptr;
        if (c.atOpen) {
            h = OpenEx(0, 0);
        } else {
            h = OpenEx(0, 255);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(api.CameraLoadParameter(h, 0), CAMERA_STATUS_SUCCESS);
        }
        ASSERT_NE(h, nullptr);
        // The stored exposure arriving shows that the file was loaded and only its bad values were
        // replaced, not the whole file turned down.
        EXPECT_EQ(Exposure(h), storedUs) << "the file was taken";
        uint32_t media = 0;
        ASSERT_EQ(groups.GetSensorOutPixelFormat(h, &media), CAMERA_STATUS_SUCCESS);
        EXPECT_NE(media, kRgb8);
        // Real frames are the measure here, so the test needs no fixed idea of which format
        // replaces the bad one.
        EXPECT_EQ(media, FrameMediaType(api, h)) << "the format reported is the one frames come in";
        int level = -1;
        ASSERT_EQ(groups.GetBlackLevel(h, &level), CAMERA_STATUS_SUCCESS);
        // Keeping just the low byte of 300 would give 44, so 255 proves a clamp. Starting level at
        // -1 keeps an output that was not written from passing.
        EXPECT_EQ(level, static_cast<int>(kBlackLevelMax)) << "saturated as the setter saturates";
        EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
    }
}

} // namespace
