/*
 * Checks how a device's property block becomes a CameraCapability with its name tables, first
 * through the builder alone and then through the device operation that adds persistent data and a
 * sensor driver. Names come from the string table of the DLL and depend on the thread locale, so
 * the module must be mapped and the locale set before a build. The builder allocates the tables
 * and the test's capability owns them until release, also across repeated builds. The later tests
 * give a simulated device an EEPROM image and a sensor factory, and show which missing part leads
 * to which status.
 */
#include "device/CapabilityBuilder.h"
#include "device/EEPromDataFactory.h"
#include "resources/resource.h"
#include "sensors/SensorFactory.h"
#include "simulator/SimMemoryImages.h"

#include "EEPromTestDevice.h"
#include "HostPath.h"
#include "TestSensor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using qmc::sim::PropertyVariant;
using qmc::sim::SimPropertyProfile;

// The string table is linked only into the DLL: map it as data.
class DllStrings {
public:
    // A failed load leaves m_module null, which the tests look for through Module(). Mapped as
    // data, the DLL runs none of its code.
    DllStrings() : m_module(LoadLibraryExA(HostPathFromEnv("QMC_DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~DllStrings()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    // A copy would hold the same module handle and free it a second time.
    DllStrings(const DllStrings&) = delete;
    DllStrings& operator=(const DllStrings&) = delete;
    HMODULE Module() const { return m_module; }
    std::wstring Load(UINT id) const
    {
        // The buffer starts zeroed, so an id that is not found reads as an empty string.
        wchar_t text[256] = {};
        LoadStringW(m_module, id, text, 256);
        return text;
    }

private:
    HMODULE m_module;
};

// Under Wine, LoadStringW follows the thread locale.
class ThreadLocale {
public:
    // The old locale is saved in the initialiser, before the body switches it. Scopes may be
    // nested, as each puts back what it found.
    explicit ThreadLocale(LANGID language) : m_saved(GetThreadLocale()) { SetThreadLocale(MAKELCID(language, SORT_DEFAULT)); }
    ~ThreadLocale() { SetThreadLocale(m_saved); }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

private:
    LCID m_saved;
};
const LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const LANGID kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

struct StringCase {
    UINT id;
    const wchar_t* english;
    const wchar_t* chinese;
};
// One row for each id with its text in both languages; the same rows are run through twice under
// different locales.
const StringCase kStrings[] = {
    {IDS_LUT_STRAIGHT_LINE, L"Straight line", L"\u76F4\u7EBF"},
    {IDS_LUT_CURVE, L"Curve", L"\u66F2\u7EBF"},
    {IDS_SPEED_HIGH, L"High speed", L"\u9AD8\u901F"},
    {IDS_SPEED_MEDIUM, L"Medium speed", L"\u4E2D\u901F"},
    {IDS_SPEED_LOW, L"Low speed", L"\u4F4E\u901F"},
    {IDS_TRIGGER_CONTINUE, L"continue", L"\u8FDE\u7EED"},
    {IDS_TRIGGER_SOFTWARE, L"software trigger", L"\u8F6F\u4EF6\u89E6\u53D1"},
    {IDS_TRIGGER_HARDWARE, L"hardware trigger", L"\u786C\u4EF6\u89E6\u53D1"},
};

TEST(DllStringTable, AnswersInEnglishAndInChinese)
{
    DllStrings strings;
    ASSERT_NE(strings.Module(), nullptr);
    {
        ThreadLocale english(kEnglish);
        for (const StringCase& s : kStrings)
            EXPECT_TRUE(strings.Load(s.id) == s.english) << s.id;
    }
    ThreadLocale chinese(kChinese);
    for (const StringCase& s : kStrings)
        EXPECT_TRUE(strings.Load(s.id) == s.chinese) << s.id;
}

// Copies the simulated image byte for byte into the struct, so the image must be at least as long
// as the struct. Without an argument it gives the default profile.
DevicePropertyConfig Block(const SimPropertyProfile& profile = {})
{
    const auto bytes = qmc::sim::BuildPropertyConfig(profile);
    DevicePropertyConfig block;
    std::memcpy(&block, bytes.data(), sizeof block);
    return block;
}

// Fills the capability and frees its tables when done.
struct OwnedCapability {
    // Zeroing sets the table pointers to null and the counts to 0, so a refused build can be
    // recognised by a pointer that is still null.
    OwnedCapability() { std::memset(&cap, 0, sizeof cap); }
    ~OwnedCapability() { qmc::ReleaseCapabilityTables(&cap); }
    CameraCapability cap;
};

// Copies index and name of each entry, so that a whole table can be compared at once. With a count
// of 0 the table pointer is not touched.
template <class Entry>
std::vector<std::pair<uint32_t, std::string>> Entries(const Entry* table, uint32_t count)
{
    std::vector<std::pair<uint32_t, std::string>> out;
    for (uint32_t i = 0; i < count; ++i)
        out.emplace_back(table[i].index, table[i].name);
    return out;
}
using Names = std::vector<std::pair<uint32_t, std::string>>;

// Members are destroyed in reverse order: the tables are released and the locale is restored
// before the module is unmapped. The English locale is in place before the first Build, since the
// names are loaded during it.
class CapabilityBuilder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(strings.Module(), nullptr); }
    // The block is not const because the builder writes its choice of resolutions back into it.
    int Build(DevicePropertyConfig& block, uint32_t sensorId = 1)
    {
        return qmc::BuildCapability(device, &owned.cap, &block, sensorId, strings.Module());
    }

    DllStrings strings;
    ThreadLocale english{kEnglish};
    EEPromTestDevice device;
    OwnedCapability owned;
};

TEST_F(CapabilityBuilder, RefusesABlockThatIsNotValid)
{
    DevicePropertyConfig block = Block({.validity = 0});
    EXPECT_EQ(Build(block), CAMERA_STATUS_PROPERTY_INVALID);
    EXPECT_EQ(owned.cap.triggerModes, nullptr);
    // These two call the builder directly, because Build() takes a reference and can't pass null.
    EXPECT_EQ(qmc::BuildCapability(device, nullptr, &block, 1), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(qmc::BuildCapability(device, &owned.cap, nullptr, 1), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST_F(CapabilityBuilder, NameTablesInEnglish)
{
    DevicePropertyConfig block = Block();
    ASSERT_EQ(Build(block), 0);
    const CameraCapability& cap = owned.cap;
    EXPECT_EQ(Entries(cap.triggerModes, cap.triggerModeCount),
              (Names{{0, "continue"}, {1, "software trigger"}, {2, "hardware trigger"}}));
    // The index follows the mask bit, not the order of the string ids: bit 0 is low speed and bit
    // 2 is high speed.
    EXPECT_EQ(Entries(cap.frameSpeeds, cap.frameSpeedCount),
              (Names{{0, "Low speed"}, {1, "Medium speed"}, {2, "High speed"}}));
    EXPECT_EQ(Entries(cap.lutPresets, cap.lutPresetCount),
              (Names{{0, "Straight line"}, {1, "Curve1"}, {2, "Curve2"}, {3, "Curve3"}}));
    EXPECT_EQ(Entries(cap.bayerAlgorithms, cap.bayerAlgorithmCount), (Names{{0, "Bayer_AVG"}}));
    EXPECT_EQ(Entries(cap.outputMediaTypes, cap.outputMediaTypeCount),
              (Names{{0, "CAMERA_MEDIA_TYPE_MONO"}, {1, "CAMERA_MEDIA_TYPE_RGB8"}, {2, "CAMERA_MEDIA_TYPE_BGR8"},
                     {3, "CAMERA_MEDIA_TYPE_RGBA8"}, {4, "CAMERA_MEDIA_TYPE_BGRA8"}}));
    // In the same order as the names above, so a code paired with the wrong name shows up here.
    const uint32_t codes[] = {0x01000000, 0x02180014, 0x02180015, 0x02200014, 0x02200015};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(cap.outputMediaTypes[i].mediaType, codes[i]);
}

TEST_F(CapabilityBuilder, MaskBitsAreNumberedInOrderOfAppending)
{
    SimPropertyProfile profile;
    profile.triggerCount = 2;
    // Bits 0 and 2 are set. The hardware trigger, bit 2, gets index 1 because it is the second one
    // appended.
    profile.triggerMask = 0b101;
    profile.frameSpeedCount = 1; // more set bits than the count: the surplus is left out
    // Bits 1 and 2 are set but there is room for one entry, so medium speed is listed and high
    // speed dropped.
    profile.frameSpeedMask = 0b110;
    profile.lutPresetCount = 3;  // more entries than set bits: the rest stays empty
    // Bit 3 alone fills the first of three entries with Curve3; the other two keep index 0 and an
    // empty name.
    profile.lutPresetMask = 0b1000;
    DevicePropertyConfig block = Block(profile);
    ASSERT_EQ(Build(block), 0);
    const CameraCapability& cap = owned.cap;
    EXPECT_EQ(Entries(cap.triggerModes, cap.triggerModeCount), (Names{{0, "continue"}, {1, "hardware trigger"}}));
    EXPECT_EQ(Entries(cap.frameSpeeds, cap.frameSpeedCount), (Names{{0, "Medium speed"}}));
    EXPECT_EQ(Entries(cap.lutPresets, cap.lutPresetCount), (Names{{0, "Curve3"}, {0, ""}, {0, ""}}));
}

TEST_F(CapabilityBuilder, ARebuildWithLargerCountsGetsTablesOfTheNewSize)
{
    SimPropertyProfile small;
    small.triggerCount = 1;
    small.triggerMask = 0b1;
    small.lutPresetCount = 1;
    small.lutPresetMask = 0b1;
    DevicePropertyConfig block = Block(small);
    // The first build makes tables of one entry. The second goes into the same capability, so it
    // would write past their end if it kept them.
    ASSERT_EQ(Build(block, 18), 0);
    EXPECT_EQ(owned.cap.resolutionCount, 1u);
    SimPropertyProfile large;
    block = Block(large);
    ASSERT_EQ(Build(block, 1), 0);
    const CameraCapability& cap = owned.cap;
    EXPECT_EQ(Entries(cap.triggerModes, cap.triggerModeCount),
              (Names{{0, "continue"}, {1, "software trigger"}, {2, "hardware trigger"}}));
    EXPECT_EQ(cap.lutPresetCount, 4u);
    EXPECT_STREQ(cap.lutPresets[3].name, "Curve3");
    ASSERT_EQ(cap.resolutionCount, 12u);
    // The last of 12 entries is read to show that the table has really grown, not just its count.
    EXPECT_STREQ(cap.resolutions[11].name, "2048X1536");
    // A count of 0 lists nothing; the table stays for whoever holds it.
    const CameraNameEntry* held = cap.triggerModes;
    large.triggerCount = 0;
    block = Block(large);
    ASSERT_EQ(Build(block, 1), 0);
    EXPECT_EQ(cap.triggerModes, held);
    EXPECT_EQ(cap.triggerModeCount, 0u);
}

TEST_F(CapabilityBuilder, RangesAndWordsComeFromTheirPlacesInTheBlock)
{
    // The numbers written below all differ, so a value taken from a neighbouring field can't pass
    // unnoticed.
    DevicePropertyConfig block = Block();
    block.gammaMin = 11;
    block.gammaMax = 22;
    block.lutContrastMin = 33;
    block.lutContrastMax = 44;
    block.contrastMin = 55;
    block.sharpnessMax = 66;
    block.imageFeatures[13] = 77;
    block.outputCount = 2;
    block.inputCount = 3;
    block.userDataSize = 4096;
    ASSERT_EQ(Build(block), 0);
    const CameraCapability& cap = owned.cap;
    EXPECT_EQ(cap.wbGainLimits[1], 400u);
    EXPECT_EQ(cap.saturationMax, 200u);
    EXPECT_EQ(cap.gammaMin, 11u);
    EXPECT_EQ(cap.gammaMax, 22u);
    EXPECT_EQ(cap.lutContrastMin, 33u);
    EXPECT_EQ(cap.lutContrastMax, 44u);
    EXPECT_EQ(cap.contrastMin, 55u);
    EXPECT_EQ(cap.sharpnessMax, 66u);
    EXPECT_EQ(cap.imageFeatures[13], 77u);
    EXPECT_EQ(cap.outputCount, 2u);
    EXPECT_EQ(cap.inputCount, 3u);
    EXPECT_EQ(cap.userDataSize, 4096u);
    EXPECT_EQ(cap.savedNameFilesAllowed, 1u);
    // The preset selection lands in the caller's block.
    EXPECT_EQ(block.resolutionCount, 12u);
    // 0x27FF has bits 0 to 10 and bit 13 set: 12 bits, matching the count above.
    EXPECT_EQ(block.resolutionMask, 0x27FFu);
}

TEST(CapabilityNames, ChineseTableInTheChineseCodePage)
{
    DllStrings strings;
    ASSERT_NE(strings.Module(), nullptr);
    ThreadLocale chinese(kChinese);
    constexpr UINT kGbk = 936;
    struct Case {
        UINT id;
        const wchar_t* suffix;
        const char* bytes;
    };
    // The last literal is split in two because a hex escape takes in every hex digit that follows:
    // \xDF and 1 written together would be read as one number.
    const Case cases[] = {
        {IDS_TRIGGER_CONTINUE, L"", "\xC1\xAC\xD0\xF8"},
        {IDS_TRIGGER_HARDWARE, L"", "\xD3\xB2\xBC\xFE\xB4\xA5\xB7\xA2"},
        {IDS_LUT_STRAIGHT_LINE, L"", "\xD6\xB1\xCF\xDF"},
        {IDS_LUT_CURVE, L"1", "\xC7\xFA\xCF\xDF" "1"},
    };
    for (const Case& c : cases) {
        char name[32];
        qmc::LoadTableName(strings.Module(), c.id, c.suffix, name, kGbk);
        EXPECT_STREQ(name, c.bytes) << c.id;
    }
}

TEST(CapabilityNames, LongNamesAreCutAtACharacterBoundary)
{
    DllStrings strings;
    ThreadLocale chinese(kChinese);
    char name[32];
    // 4 characters of 2 bytes and 12 suffix characters of 2 bytes: 32 bytes, one too many.
    const std::wstring suffix(12, L'\u8FDE');
    qmc::LoadTableName(strings.Module(), IDS_TRIGGER_SOFTWARE, suffix.c_str(), name, 936);
    // With the terminator, 31 bytes of text would fit, but the 31st is the first half of a
    // character, so the cut falls at 30.
    EXPECT_EQ(std::strlen(name), 30u);
    char english[32];
    // Hides the Chinese locale for the rest of the test and is destroyed before it, so the
    // thread's first locale comes back last.
    ThreadLocale back(kEnglish);
    qmc::LoadTableName(strings.Module(), IDS_TRIGGER_SOFTWARE, L"-with-a-long-tail", english, CP_ACP);
    // 16 characters of name and 17 of suffix make 33. With one byte per character, the cut leaves
    // 31 and the terminator.
    EXPECT_STREQ(english, "software trigger-with-a-long-ta");
}

// The sensor of an MT9J003 camera: 3664 x 2748, all three skip/binning modes.
class SizedSensor : public TestSensor {
public:
    // Describes the chip through SetCapability, from where its size reaches the words of the block
    // and the choice of resolutions.
    SizedSensor(imginf& device, uint32_t sensorId) : TestSensor(device, sensorId)
    {
        SensorCapability cap = {};
        cap.heightMax = 2748;
        cap.heightMin = 32;
        cap.widthMax = 3664;
        cap.widthMin = 32;
        cap.skipBinMask = 7;
        SetCapability(cap);
    }
    // The factory passes the id first and the device second, the reverse of the constructor.
    static std::unique_ptr<SensorInf> Make(uint32_t sensorId, imginf& device)
    {
        return std::make_unique<SizedSensor>(device, sensorId);
    }
};
// Id 8 is the single one with a driver, which the tests with another id rely on.
const SensorMakerEntry kMakers[] = {{8, SizedSensor::Make}};
const CSensorFactory kSensors{kMakers};

struct CapabilityDevice {
    // The EEPROM image has to be in place before CreateEEPromData is handed the device. The
    // property block is also kept in stored, to compare with the device's own block later.
    explicit CapabilityDevice(uint32_t sensorId)
    {
        qmc::sim::SimIdentity id;
        id.sensorId = sensorId;
        device.eeprom = qmc::sim::BuildEepromLayout1(id);
        device.AttachPersistentData(CreateEEPromData(&device));
        stored = Block();
        device.SetPropertyConfig(stored);
        CameraDeviceInfo info = {};
        info.sensorId = sensorId;
        device.SetDeviceInfo(info);
    }
    // Device info and firmware text are received and dropped; the tests that use this look at the
    // capability and the block.
    int Get(CameraCapability* cap, DevicePropertyConfig* config)
    {
        CameraDeviceInfo info = {};
        char fw[32] = {};
        return qmc::GetDeviceCapability(device, device.PersistentDataForTest(), kSensors, cap, &info, config, fw);
    }
    EEPromTestDevice device;
    DevicePropertyConfig stored;
};

TEST(GetCapability, BuildsFromTheSensorsSizeIntoTheCallersBlockOnly)
{
    CapabilityDevice camera(8);
    OwnedCapability owned;
    DevicePropertyConfig config = {};
    ASSERT_EQ(camera.Get(&owned.cap, &config), 0);
    EXPECT_EQ(config.sensorCapWords[0], 2748u);
    EXPECT_EQ(config.sensorCapWords[2], 3664u);
    EXPECT_EQ(config.sensorCapWords[4], 7u);
    ASSERT_EQ(owned.cap.resolutionCount, 9u);
    const CameraResolution& hd = owned.cap.resolutions[4];
    EXPECT_STREQ(hd.name, "1280X720");
    // 1280 doubled is 2560, and centring that on 3664 leaves (3664 - 2560) / 2 = 552 on each side.
    EXPECT_EQ(static_cast<int32_t>(hd.offsetX), 552);
    ASSERT_GE(owned.cap.sensorMediaTypeCount, 1u);
    EXPECT_EQ(owned.cap.sensorMediaTypes[0].mediaType, CAMERA_MEDIA_TYPE_BAYGR8);
    DevicePropertyConfig own = {};
    // The sensor's words were filled into config; the device's own block must still equal what was
    // set, byte for byte.
    ASSERT_EQ(camera.device.GetPropertyConfig(&own), 0);
    EXPECT_EQ(std::memcmp(&own, &camera.stored, sizeof own), 0);
    // Asking again replaces the tables instead of writing into the old ones.
    ASSERT_EQ(camera.Get(&owned.cap, &config), 0);
    EXPECT_EQ(owned.cap.resolutionCount, 9u);
}

TEST(GetCapability, MissingPartsAreFailuresNotAnUnfilledSuccess)
{
    CapabilityDevice camera(8);
    OwnedCapability owned;
    DevicePropertyConfig config = {};
    EXPECT_EQ(camera.Get(nullptr, &config), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(camera.Get(&owned.cap, nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    char fw[32];
    // Called directly, because Get() passes the persistent data the device has.
    EXPECT_EQ(qmc::GetDeviceCapability(camera.device, nullptr, kSensors, &owned.cap, nullptr, &config, fw),
              CAMERA_STATUS_FAILED);
    // Opened like the others, but no driver is listed for id 3.
    CapabilityDevice unknownSensor(3);
    EXPECT_EQ(unknownSensor.Get(&owned.cap, &config), CAMERA_STATUS_NO_SENSOR);
    CapabilityDevice notValid(8);
    notValid.device.SetPropertyConfig(Block({.validity = 0}));
    EXPECT_EQ(notValid.Get(&owned.cap, &config), CAMERA_STATUS_PROPERTY_INVALID);
    // The same capability went through every failing call, so a null pointer here shows that none
    // of them left a table behind.
    EXPECT_EQ(owned.cap.triggerModes, nullptr);
}


// The device operation itself, as the base class answers it.
class BaseCapabilityDevice : public EEPromTestDevice {
public:
    // Naming the class calls its version directly instead of coming back to this override.
    int GetCapability(CameraCapability* cap, CameraDeviceInfo* info, DevicePropertyConfig* config, char fw[32]) override
    {
        return CQMDevice::GetCapability(cap, info, config, fw);
    }
};

TEST(GetCapability, DeviceOperationUsesItsPersistentDataAndSensorFactory)
{
    BaseCapabilityDevice device;
    OwnedCapability owned;
    DevicePropertyConfig config = {};
    CameraDeviceInfo info = {};
    char fw[32] = {};
    // The three calls use the same arguments while the device gains its parts: no persistent data,
    // then a factory without drivers, then one that knows sensor 8. Each status names the first
    // part lacking.
    EXPECT_EQ(device.GetCapability(&owned.cap, &info, &config, fw), CAMERA_STATUS_FAILED); // never opened
    qmc::sim::SimIdentity id;
    id.sensorId = 8;
    device.eeprom = qmc::sim::BuildEepromLayout1(id);
    device.AttachPersistentData(CreateEEPromData(&device));
    device.SetPropertyConfig(Block());
    const CSensorFactory withoutDrivers{std::span<const SensorMakerEntry>{}};
    device.UseFactory(withoutDrivers);
    EXPECT_EQ(device.GetCapability(&owned.cap, &info, &config, fw), CAMERA_STATUS_NO_SENSOR);
    device.UseFactory(kSensors);
    ASSERT_EQ(device.GetCapability(&owned.cap, &info, &config, fw), 0);
    EXPECT_EQ(owned.cap.resolutionCount, 9u);
    EXPECT_EQ(config.sensorCapWords[2], 3664u);
}

} // namespace
