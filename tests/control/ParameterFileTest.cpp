/*
 * Writes camera parameter files, both whole ones and ones broken on purpose, into a private folder
 * and checks what reading and writing make of them. Patterned records and tables go in through the
 * writer or as raw bytes, and come back into a record and tables prefilled with another pattern,
 * so a field left alone can be told from one that was read. Three layouts are covered: the current
 * one, version 2, and an older one known by a text marker. The failure tests share one rule: a
 * refused read changes nothing in memory, and a refused write leaves the old file as it was.
 */
#include "control/ParameterFile.h"
#include "control/ParameterRecord.h"

#include "LogCapture.h"
#include "ParameterTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

using qmc::kLutEntries;

constexpr uint32_t kKeptLightFrequency = 2;
constexpr uint32_t kKeptPacketSize = 8000;

// Three lookup tables with a different formula per channel, so swapped or shifted tables compare
// unequal. Values wrap at 16 bits. With seed 77, entry 1 is 78 in r, 236 in g (231 + 5) and 74 in
// b (77 xor 7).
struct Luts {
    std::vector<uint16_t> r, g, b;
    explicit Luts(uint16_t seed) : r(kLutEntries), g(kLutEntries), b(kLutEntries)
    {
        for (size_t i = 0; i < kLutEntries; ++i) {
            r[i] = static_cast<uint16_t>(seed + i);
            g[i] = static_cast<uint16_t>(seed * 3 + i * 5);
            b[i] = static_cast<uint16_t>(seed ^ (i * 7));
        }
    }
    bool operator==(const Luts&) const = default;
    // Raw table bytes in the file's order r, g, b. It copies kLutBytes from a vector of
    // kLutEntries words, so both constants must describe the same size.
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        for (const auto* lut : {&r, &g, &b}) {
            const auto* p = reinterpret_cast<const uint8_t*>(lut->data());
            out.insert(out.end(), p, p + qmc::kLutBytes);
        }
        return out;
    }
};

// Every byte set, and the few fields that reading fixes up set to values it keeps.
CameraParameterRecord PatternRecord(uint8_t seed)
{
    CameraParameterRecord rec;
    auto* bytes = reinterpret_cast<uint8_t*>(&rec);
    // The step of 13 is odd, so values repeat only after 256 bytes and a byte taken from a nearby
    // wrong offset differs. Padding gets a value too. With seed 1 the record starts 1, 14, 27.
    for (size_t i = 0; i < sizeof(rec); ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13);
    // Set after the fill, because pattern values in these fields would be rejected or replaced on
    // reading, and a round trip could not compare equal.
    rec.magic = CAMERA_PARAMETER_MAGIC;
    rec.version = CAMERA_PARAMETER_VERSION;
    rec.image.lightFrequency = kKeptLightFrequency;
    rec.packetSize = kKeptPacketSize;
    rec.transferMode = 0;
    return rec;
}

std::vector<uint8_t> BytesOf(const CameraParameterRecord& rec)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&rec);
    return {p, p + sizeof(rec)};
}

// Overwrites four bytes in place in the machine's byte order; memcpy allows an unaligned offset.
// The vector is not grown, so offset + 4 must lie within it.
void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// The first vector is taken by value, so appending leaves the caller's copy as it was.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Compares raw bytes, padding and reserved areas included, so a stray write outside the named
// fields is noticed as well.
bool SameRecord(const CameraParameterRecord& a, const CameraParameterRecord& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

class ParameterFileTest : public ::testing::Test {
protected:
    // Must stay declared before path, whose initializer calls folder.Path.
    ParameterTestFolder folder;
    std::string path = folder.Path("Cam_Cfg_A.bin");
    // Receives the tables of each Read. It starts with seed 0, so tests that expect other seeds
    // cannot pass on leftovers.
    Luts read{0};

    int Read(CameraParameterRecord& rec) { return qmc::GetCfgFile(path.c_str(), &rec, read.r.data(), read.g.data(), read.b.data()); }
    // The record is not const, because a write also stamps the magic and the version into the
    // caller's copy.
    int Write(CameraParameterRecord& rec, const Luts& luts)
    {
        return qmc::CreateCfgFile(path.c_str(), &rec, luts.r.data(), luts.g.data(), luts.b.data());
    }
};

TEST_F(ParameterFileTest, CurrentVersionRoundTripsRecordAndTables)
{
    CameraParameterRecord written = PatternRecord(1);
    // Cleared so that the checks after the write prove that the writer fills both in.
    written.magic = 0;
    written.version = 0;
    const Luts tables(77);
    ASSERT_EQ(Write(written, tables), 0);
    EXPECT_EQ(written.magic, CAMERA_PARAMETER_MAGIC);
    EXPECT_EQ(written.version, CAMERA_PARAMETER_VERSION);
    EXPECT_EQ(ReadBytes(path).size(), 25784u);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Cam_Cfg_A.bin"}); // no temporary left

    // A different seed makes any byte the read fails to fill stand out in the comparison.
    CameraParameterRecord back = PatternRecord(200);
    ASSERT_EQ(Read(back), 0);
    EXPECT_TRUE(SameRecord(back, written));
    EXPECT_TRUE(read == tables);
}

TEST_F(ParameterFileTest, VersionTwoTakesItsOffsetsAndTheDefaults)
{
    // Builds a version 2 file by hand: the first 808 bytes follow the current layout, then come
    // three words at offsets of this version's own, and the tables start at 1096.
    std::vector<uint8_t> body = BytesOf(PatternRecord(9));
    body.resize(1096);
    PutWord(body, 4, 2);
    PutWord(body, 808, 7);      // trigger frame count
    PutWord(body, 812, 0xDEAD); // not used by this version
    PutWord(body, 816, 1234);   // trigger delay
    const Luts tables(5);
    ASSERT_TRUE(WriteBytes(path, Concat(body, tables.Bytes())));

    CameraParameterRecord rec = PatternRecord(42);
    const CameraParameterRecord before = rec;
    ASSERT_EQ(Read(rec), 0);
    // Magic and version take the first 8 bytes, so these 800 bytes run up to offset 808, where the
    // two layouts part.
    EXPECT_EQ(std::memcmp(&rec.deviceKind, body.data() + 8, 800), 0);
    EXPECT_EQ(rec.version, CAMERA_PARAMETER_VERSION);
    EXPECT_EQ(rec.triggerFrameCount, 7u);
    EXPECT_EQ(rec.triggerDelay, 1234u);
    EXPECT_EQ(rec.packetSize, 9000u);
    EXPECT_EQ(rec.transferMode, 0u);
    // The defaults are not the same for all lines: input 0 and output 0 get mode 0, while input 1
    // and output 3 get mode 1.
    EXPECT_EQ(rec.inputs[0].mode, 0);
    EXPECT_EQ(rec.inputs[1].mode, 1);
    EXPECT_EQ(rec.inputs[1].signalType, 1u);
    EXPECT_EQ(rec.inputs[1].jitterTime, 50000u);
    EXPECT_EQ(rec.outputs[0].ioMode, 0);
    EXPECT_EQ(rec.outputs[3].ioMode, 1);
    EXPECT_EQ(rec.outputs[2].strobePolarity, 1u);
    EXPECT_EQ(rec.outputs[2].strobePulseWidth, 1000u);
    EXPECT_EQ(rec.outputs[2].pwmPeriod, 0u);
    EXPECT_EQ(rec.sensorMediaType, before.sensorMediaType); // not in the file, not a default
    EXPECT_TRUE(read == tables);
}

// The older layout: a 1640-byte record with a marker, 256 bytes, the tables.
constexpr size_t kMarkerOffset = 1568;

std::vector<uint8_t> LegacyBody()
{
    std::vector<uint8_t> bytes(1640);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + 11);
    // Overwrites the pattern so that the file cannot pass for one with a magic and has to be
    // recognised by its marker.
    PutWord(bytes, 0, 0x12345678); // no magic
    // The image settings start at 64 in this layout. The value 2 is one that reading keeps, so the
    // block can later be compared byte for byte.
    PutWord(bytes, 64 + 60, 2);    // light frequency of the image settings
    // 27 characters and the terminating zero, which is part of what the reader checks.
    std::memcpy(bytes.data() + kMarkerOffset, "QMCamera Better And Better!", 28);
    return bytes;
}

class LegacyFileTest : public ParameterFileTest {
protected:
    std::vector<uint8_t> body = LegacyBody();

    // Uses body as it stands at the call, so a test changes it first. The gap is filled with 0xAA,
    // so tables read without skipping it would start with 0xAAAA and compare unequal.
    void WriteLegacy(const Luts& tables)
    {
        ASSERT_TRUE(WriteBytes(path, Concat(Concat(body, std::vector<uint8_t>(256, 0xAA)), tables.Bytes())));
    }
};

TEST_F(LegacyFileTest, GoodMarkerMovesTheFieldsAndSetsTheNewDefaults)
{
    const Luts tables(3);
    WriteLegacy(tables);
    CameraParameterRecord rec = PatternRecord(60);
    ASSERT_EQ(Read(rec), 0);

    struct Move { size_t from, size, to; };
    // Each entry gives the offset in the older record, the size, and the offset in the current
    // one. For example, 92 bytes at 420 land at 28 and end at 120, where the 92 bytes from 948
    // follow on.
    const Move moves[] = {{48, 4, 12}, {52, 4, 16}, {56, 4, 20}, {60, 4, 24}, {308, 1, 212}, {312, 1, 319},
                          {420, 92, 28}, {512, 144, 420}, {656, 100, 216}, {756, 100, 320}, {948, 92, 120},
                          {1632, 4, 8}};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&rec);
    for (const Move& m : moves)
        EXPECT_EQ(std::memcmp(bytes + m.to, body.data() + m.from, m.size), 0) << "legacy offset " << m.from;
    // The image settings, but for the lookup-table fields the older layout did not have.
    EXPECT_EQ(std::memcmp(&rec.image, body.data() + 64, offsetof(CameraImageSettings, lutMode)), 0);
    EXPECT_EQ(std::memcmp(&rec.image.reserved192, body.data() + 64 + 192, 48), 0);
    EXPECT_EQ(rec.magic, CAMERA_PARAMETER_MAGIC);
    EXPECT_EQ(rec.version, CAMERA_PARAMETER_VERSION);
    EXPECT_EQ(rec.image.gamma, 100u);
    EXPECT_EQ(rec.image.lutContrast, 100u);
    EXPECT_EQ(rec.image.lutMode, 0u);
    EXPECT_EQ(rec.image.lutPreset, 0u);
    EXPECT_EQ(rec.triggerFrameCount, 1u);
    EXPECT_EQ(rec.triggerDelay, 0u);
    EXPECT_EQ(rec.inputs[0].signalType, 0u);
    EXPECT_EQ(rec.inputs[0].jitterTime, 50000u);
    EXPECT_EQ(rec.outputs[0].strobePolarity, 1u);
    EXPECT_EQ(rec.outputs[0].strobePulseWidth, 1000u);
    EXPECT_EQ(rec.packetSize, 9000u);
    EXPECT_TRUE(read == tables);
}

TEST_F(LegacyFileTest, WrongOrUnterminatedMarkerIsRefused)
{
    const struct { size_t offset; uint8_t value; } breaks[] = {
        {kMarkerOffset, 'q'},      // first letter
        {kMarkerOffset + 26, '?'}, // last letter
        {kMarkerOffset + 27, ' '}, // terminator
    };
    for (const auto& b : breaks) {
        // Rebuilt on each pass so that a file has exactly one wrong byte and the refusal can be
        // pinned to it.
        body = LegacyBody();
        body[b.offset] = b.value;
        WriteLegacy(Luts(3));
        CameraParameterRecord rec = PatternRecord(60);
        const CameraParameterRecord before = rec;
        EXPECT_EQ(Read(rec), -1) << "byte " << b.offset;
        EXPECT_TRUE(SameRecord(rec, before));
    }
}

TEST_F(ParameterFileTest, ReadingFixesPacketSizeAndLightFrequency)
{
    // Packet sizes 1000 and 1501 both come back as 1500 and 9004 as 9000, while 8000 and 9000
    // stay. Light frequencies 1 and 2 stay; 0 and 3 become 1.
    const struct { uint32_t packet, light, wantPacket, wantLight; } cases[] = {
        {1000, 1, 1500, 1}, {1501, 2, 1500, 2}, {8000, 0, 8000, 1}, {9004, 3, 9000, 1}, {9000, 2, 9000, 2},
    };
    for (const auto& c : cases) {
        CameraParameterRecord rec = PatternRecord(4);
        rec.packetSize = c.packet;
        rec.image.lightFrequency = c.light;
        // Comes back as 0 in each case, whatever the packet size.
        rec.transferMode = 5;
        ASSERT_EQ(Write(rec, Luts(1)), 0);
        CameraParameterRecord back{};
        ASSERT_EQ(Read(back), 0);
        EXPECT_EQ(back.packetSize, c.wantPacket) << c.packet;
        EXPECT_EQ(back.image.lightFrequency, c.wantLight) << c.light;
        EXPECT_EQ(back.transferMode, 0u);
    }
}

TEST_F(ParameterFileTest, BadFilesLeaveRecordAndTablesUntouched)
{
    const std::vector<uint8_t> good = Concat(BytesOf(PatternRecord(8)), Luts(9).Bytes());
    std::vector<uint8_t> unknownVersion = good;
    PutWord(unknownVersion, 4, 4);
    // Cut to 1000 bytes, which is less than the 1096 a version 2 record takes.
    std::vector<uint8_t> shortV2 = good;
    PutWord(shortV2, 4, 2);
    shortV2.resize(1000);
    // Its marker is good, so the refusal can only come from the missing gap and tables.
    std::vector<uint8_t> legacyShort = LegacyBody();
    const struct { const char* what; std::vector<uint8_t> bytes; } cases[] = {
        {"unknown version", unknownVersion},
        {"short record", {good.begin(), good.begin() + 600}},
        {"truncated tables", {good.begin(), good.end() - 100}},
        {"short version 2 record", shortV2},
        {"older layout without the gap and tables", legacyShort},
        {"empty file", {}},
        {"half a header", {good.begin(), good.begin() + 6}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        CameraParameterRecord rec = PatternRecord(100);
        const CameraParameterRecord before = rec;
        const Luts tablesBefore(55);
        // Refilled per case. With truncated tables the record itself is complete, so the reader
        // must have everything before it hands out anything.
        read = tablesBefore;
        EXPECT_EQ(Read(rec), -1) << c.what;
        EXPECT_TRUE(SameRecord(rec, before)) << c.what;
        EXPECT_TRUE(read == tablesBefore) << c.what;
    }
}

TEST_F(ParameterFileTest, MissingFileIsLoggedWithItsNarrowPath)
{
    LogCapture log;
    CameraParameterRecord rec{};
    EXPECT_EQ(Read(rec), -1);
    EXPECT_TRUE(LogCapture::Contains("GetCfgFile err:" + path + "\n"));
}

// A disk that is full: a file to write is created, but its bytes go to a
// device that refuses them.
FILE* OpenOnFullDisk(const char* path, const char* mode)
{
    // Reading modes go to the real file; only modes with a w are diverted.
    if (!std::strchr(mode, 'w'))
        return std::fopen(path, mode);
    // Leaves an empty file behind, as a real full disk would, so the test can see whether the
    // writer removes it.
    if (FILE* created = std::fopen(path, mode))
        std::fclose(created);
    // Under Wine drive Z is by default the Unix root, which makes this /dev/full, where writes
    // fail for lack of space. Since stdio buffers, the error may appear only on flush or close.
    return std::fopen("Z:\\dev\\full", mode);
}

TEST_F(ParameterFileTest, FullDiskLeavesTheOldFileIntact)
{
    CameraParameterRecord good = PatternRecord(21);
    ASSERT_EQ(Write(good, Luts(21)), 0);
    const std::vector<uint8_t> before = ReadBytes(path);

    LogCapture log;
    qmc::SetCfgFileOpener(OpenOnFullDisk);
    CameraParameterRecord other = PatternRecord(99);
    const int result = Write(other, Luts(99));
    // Put back before the checks, because the opener is set through a free function and would
    // outlast this test.
    qmc::SetCfgFileOpener(nullptr);

    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(LogCapture::Contains("CreateCfgFile err:" + path + "\n"));
    // Neither the half-made temporary nor another leftover may remain beside the old file.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Cam_Cfg_A.bin"});
}

TEST_F(ParameterFileTest, UnwritablePlaceFailsWithoutTouchingTheFile)
{
    CameraParameterRecord good = PatternRecord(21);
    ASSERT_EQ(Write(good, Luts(21)), 0);
    const std::vector<uint8_t> before = ReadBytes(path);
    // A directory of that name blocks the writer's temporary file. The test depends on the
    // temporary being the path plus .tmp, so a change of that name has to be made here too.
    std::filesystem::create_directory(path + ".tmp"); // the temporary file cannot be made

    CameraParameterRecord other = PatternRecord(99);
    EXPECT_EQ(Write(other, Luts(99)), -1);
    EXPECT_EQ(ReadBytes(path), before);
    const std::string missingDir = folder.Path("no such folder\\Cam_Cfg_A.bin");
    EXPECT_EQ(qmc::CreateCfgFile(missingDir.c_str(), &other, read.r.data(), read.g.data(), read.b.data()), -1);
}

TEST(ParameterRecord, DefaultsWriteOnlyTheirFields)
{
    CameraParameterRecord rec = PatternRecord(17);
    const CameraParameterRecord before = rec;
    // Changed after the copy was taken: 0 is no accepted value, so the 1 below must come from
    // SetDefaults.
    rec.image.lightFrequency = 0;
    qmc::SetDefaults(&rec);
    EXPECT_EQ(rec.image.lightFrequency, 1u);
    EXPECT_EQ(rec.triggerFrameCount, 1u);
    EXPECT_EQ(rec.inputs[0].mode, 0);
    EXPECT_EQ(rec.inputs[0].jitterTime, 50000u);
    EXPECT_EQ(rec.outputs[0].ioMode, 0);
    EXPECT_EQ(rec.outputs[1].ioMode, 1);
    EXPECT_EQ(rec.packetSize, 9000u);
    EXPECT_EQ(rec.transferMode, 0u);
    // Settings outside the defaults keep what the record held.
    EXPECT_EQ(std::memcmp(&rec.deviceKind, &before.deviceKind, offsetof(CameraParameterRecord, image) - 8), 0);
    EXPECT_EQ(rec.image.exposureUs, before.image.exposureUs);
    EXPECT_EQ(rec.image.gamma, before.image.gamma);
    EXPECT_EQ(rec.sensorMediaType, before.sensorMediaType);
    EXPECT_EQ(std::memcmp(rec.reserved964, before.reserved964, sizeof(rec.reserved964)), 0);
}

} // namespace
