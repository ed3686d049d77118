/*
 * Exercises the flash-backed persistent data on the fake device: which records are accepted, when
 * changes reach the flash, and where the bytes land. Most tests build a flash image from a tagged
 * identity, let the factory create the data object for the board id, act on it and compare
 * requests, counters or bytes. Whether a change was really stored is checked by copying the flash
 * into a second device and opening that, since the first object can answer from memory. A data
 * object may write when it is destroyed, so its device is declared before it and outlives it.
 */
#include "device/EEPromDataFactory.h"
#include "device/FlashData.h"
#include "device/FlashDataRecords.h"
#include "device/GigeFlashData.h"
#include "simulator/SimMemoryImages.h"

#include "EEPromTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace qmc::eeprom;
using qmc::sim::SimIdentity;
using Req = EEPromTestDevice::Request;

// The tag runs through every text, as in "A-SN0", "A camera" and "A product", so a value read back
// tells which identity it came from. The sensor id is the same for all tags.
SimIdentity Named(const char* tag)
{
    SimIdentity id;
    for (int level = 0; level < 3; ++level)
        id.serial[level] = std::string(tag) + "-SN" + std::to_string(level);
    id.friendlyName = std::string(tag) + " camera";
    id.productName = std::string(tag) + " product";
    id.sensorId = 8;
    return id;
}

// Stops at 32 bytes because a full field has no terminator. The argument must point to 32 readable
// bytes unless it ends earlier.
std::string Text(const char* field) { return std::string(field, strnlen(field, 32)); }

std::string ReadName(CEEPromData& data)
{
    char name[32];
    // EXPECT rather than ASSERT, because the fatal gtest macros work only in functions that return
    // void.
    EXPECT_EQ(data.ReadFriendlyName(name), 0);
    return Text(name);
}

std::string ReadProduct(CEEPromData& data)
{
    char name[32];
    EXPECT_EQ(data.ReadProductName(name), 0);
    return Text(name);
}

TEST(FlashRecords, ComplementByteMakesTheKeptBytesSumTo0xFF)
{
    FlashMainRecord main = {};
    SealRecord(main, kMainRecordMagic);
    // With everything else zero, the magic's bytes add up to 0x01 modulo 256, and 0x01 + 0xFE =
    // 0xFF. The name record's magic adds up to 0, so its complement is 0xFF itself.
    EXPECT_EQ(main.complement, 0xFE);
    FlashNameRecord name = {};
    SealRecord(name, kNameRecordMagic);
    EXPECT_EQ(name.complement, 0xFF);
    EXPECT_TRUE(IsSoundRecord(main, kMainRecordMagic));
    // The byte sum is right here, so it is the magic that refuses the record; soundness needs
    // both.
    EXPECT_FALSE(IsSoundRecord(main, kNameRecordMagic));
}

TEST(FlashData, OpensOnlyWithBothSoundRecords)
{
    struct Case {
        const char* name;
        uint32_t corruptAt; // 0: none
        bool blank;
        bool opens;
    };
    const Case cases[] = {
        {"sound records", 0, false, true},
        {"main record sums to 0xFE", kFlashSet.mainRecord, false, false},
        {"name record sums to 0xFE", kFlashSet.nameRecord, false, false},
        {"blank flash", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EEPromTestDevice device(kBoardFlash);
        if (!c.blank)
            device.flash = qmc::sim::BuildFlash(Named("A"));
        if (c.corruptAt)
            qmc::sim::CorruptRecord(device.flash, c.corruptAt);
        auto data = CreateEEPromData(&device);
        EXPECT_EQ(data != nullptr, c.opens);
        // The same two reads are expected in every case: the name record is read even when the
        // main record has already been found bad.
        EXPECT_EQ(device.RequestsTo("ReadFlash"),
                  (std::vector<Req>{{"ReadFlash", 0x10000, 1024}, {"ReadFlash", 0x11000, 256}}));
        if (data) {
            EXPECT_EQ(ReadName(*data), "A camera");
        }
    }
}

TEST(FlashData, RejectedRecordLeavesTheImageAsItWas)
{
    EEPromTestDevice device(kBoardFlash);
    device.flash = qmc::sim::BuildFlash(Named("A"));
    // Built directly and not through the factory, because the test calls the record loaders, which
    // take an address.
    CFlashData data(&device);
    qmc::sim::MemoryImage other = qmc::sim::BuildFlash(Named("B"));
    qmc::sim::CorruptRecord(other, kFlashSet.nameRecord);
    // Puts the damaged record of "B" at an address away from the device's own records. If it were
    // copied into the image before being checked, the name would read "B camera" afterwards.
    std::copy_n(other.begin() + 0x11000, 256, device.flash.begin() + 0x20000);
    EXPECT_EQ(data.LoadNameRecord(0x20000), CAMERA_STATUS_FAILED);
    EXPECT_EQ(ReadName(data), "A camera");
    device.Fail("ReadFlash", CAMERA_STATUS_TRANSFER_FAILED);
    // A failed transfer comes back with its own status, while a record that was read but is not
    // sound gives CAMERA_STATUS_FAILED.
    EXPECT_EQ(data.LoadMainRecord(0x10000), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(ReadProduct(data), "A product");
}

TEST(GigeFlashData, SecondAddressSetWinsWhereItIsSound)
{
    {
        EEPromTestDevice device(kBoardGigeFlash);
        device.flash = qmc::sim::BuildGigeFlash(Named("First"), Named("Second"));
        auto data = CreateEEPromData(&device);
        // Also fails on a null result, so it covers both that the object opened and that the board
        // id chose the right class.
        ASSERT_NE(dynamic_cast<CGigeFlashData*>(data.get()), nullptr);
        EXPECT_EQ(ReadName(*data), "Second camera");
        EXPECT_EQ(ReadProduct(*data), "Second product");
    }
    {
        EEPromTestDevice device(kBoardGigeFlash);
        // Each record is chosen on its own, not the address set as a whole: the product name comes
        // from one identity and the friendly name from the other.
        device.flash = qmc::sim::BuildGigeFlashSplit(Named("Main"), Named("Name"));
        auto data = CreateEEPromData(&device);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(ReadProduct(*data), "Main product");
        EXPECT_EQ(ReadName(*data), "Name camera");
    }
}

TEST(GigeFlashData, WritesGoToTheSecondAddressSetOnly)
{
    EEPromTestDevice device(kBoardGigeFlash);
    device.flash = qmc::sim::BuildGigeFlash(Named("First"), Named("Second"));
    const qmc::sim::MemoryImage before = device.flash;
    auto data = CreateEEPromData(&device);
    ASSERT_NE(data, nullptr);
    // Drops the reads made while opening, so that only the requests of the writes remain.
    device.requests.clear();
    ASSERT_EQ(data->WriteProductName("Renamed"), 0);
    ASSERT_EQ(data->WriteFriendlyName("Friend"), 0);
    uint8_t user[4] = {9, 8, 7, 6};
    ASSERT_EQ(data->WriteUserData(0, user, sizeof user), 0);
    // Three pieces are rewritten: the main record, the name record and the first page of user
    // data, where 4 bytes still cost a full 256-byte page.
    EXPECT_EQ(device.RequestsTo("EraseFlash"),
              (std::vector<Req>{{"EraseFlash", 0x58000, 0}, {"EraseFlash", 0x59000, 0}, {"EraseFlash", 0x5A000, 0}}));
    EXPECT_EQ(device.RequestsTo("WriteFlash"), (std::vector<Req>{{"WriteFlash", 0x58000, 1024},
                                                                 {"WriteFlash", 0x59000, 256},
                                                                 {"WriteFlash", 0x5A000, 256}}));
    // The range 0x10000 to 0x12000 covers both records of the first set, which must be byte for
    // byte as before.
    EXPECT_TRUE(std::equal(before.begin() + 0x10000, before.begin() + 0x12000, device.flash.begin() + 0x10000));
    EXPECT_EQ(device.flash[0x5A000], 9);

    EEPromTestDevice reopened(kBoardGigeFlash);
    reopened.flash = device.flash;
    auto again = CreateEEPromData(&reopened);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ReadProduct(*again), "Renamed");
    EXPECT_EQ(ReadName(*again), "Friend");
}

TEST(GigeFlashData, SerialNumbersAreHandedOutShorter)
{
    SimIdentity id = Named("G");
    id.serial[0] = "ABCDEFGHIJKLMNOPQRST"; // 20 characters
    id.serial[1] = std::string(32, 'L');   // a full field without terminator
    EEPromTestDevice device(kBoardGigeFlash);
    // Only the first address set is filled, and the board opens from it.
    device.flash = qmc::sim::BuildFlash(id);
    auto data = CreateEEPromData(&device);
    ASSERT_NE(data, nullptr);
    char sn[32];
    ASSERT_EQ(data->ReadSN(sn, 0), 0);
    // Level 0 is cut to 15 characters, so the 20 stored ones end at O. Level 1 is cut to 31, which
    // leaves the last of the 32 bytes for the terminator.
    EXPECT_STREQ(sn, "ABCDEFGHIJKLMNO");
    ASSERT_EQ(data->ReadSN(sn, 1), 0);
    EXPECT_EQ(std::string(sn), std::string(31, 'L'));
    EXPECT_EQ(data->ReadSN(sn, 3), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST(FlashData, UserDataIsWrittenPageByPage)
{
    struct Case {
        uint32_t offset, length;
        uint32_t spanStart, spanBytes;
    };
    // User data starts at 0x15000 and is handled in 256-byte pages. Offset 300 with 20 bytes stays
    // inside the second page, 0x15100. Offset 250 with 10 bytes runs to 259 and so touches two
    // pages, 512 bytes. The last case is the whole area, 16 pages.
    const Case cases[] = {
        {300, 20, 0x15100, 256},
        {250, 10, 0x15000, 512},
        {0, 4096, 0x15000, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EEPromTestDevice device(kBoardFlash);
        device.flash = qmc::sim::BuildFlash(Named("U"));
        // Fills the area and one page beyond it with a pattern whose neighbouring bytes differ, so
        // that a lost or shifted byte shows.
        for (uint32_t i = 0; i < 0x1000 + 0x100; ++i)
            device.flash[0x15000 + i] = static_cast<uint8_t>(i * 7);
        const qmc::sim::MemoryImage before = device.flash;
        auto data = CreateEEPromData(&device);
        device.requests.clear();
        std::vector<uint8_t> bytes(c.length, 0xA5);
        ASSERT_EQ(data->WriteUserData(c.offset, bytes.data(), c.length), 0);

        // The span must be read first, because an erase also clears the bytes of a page that the
        // caller did not ask to change. Then each page is erased on its own, and one write puts
        // the merged span back.
        std::vector<Req> expected{{"ReadFlash", c.spanStart, c.spanBytes}};
        for (uint32_t page = c.spanStart; page < c.spanStart + c.spanBytes; page += 256)
            expected.push_back({"EraseFlash", page, 0});
        expected.push_back({"WriteFlash", c.spanStart, c.spanBytes});
        EXPECT_EQ(device.requests, expected);
        // Starts one page before the user area and ends two pages after it, to catch writes that
        // spill over either edge.
        for (uint32_t i = 0x14F00; i < 0x16200; ++i) {
            const bool inside = i >= 0x15000 + c.offset && i < 0x15000 + c.offset + c.length;
            ASSERT_EQ(device.flash[i], inside ? 0xA5 : before[i]) << std::hex << i;
        }
        std::vector<uint8_t> back(c.length);
        ASSERT_EQ(data->ReadUserData(c.offset, back.data(), c.length), 0);
        EXPECT_EQ(back, bytes);
    }
}

TEST(FlashData, UserDataRangeAndFailedStepsWriteNothing)
{
    EEPromTestDevice device(kBoardFlash);
    device.flash = qmc::sim::BuildFlash(Named("U"));
    auto data = CreateEEPromData(&device);
    uint8_t bytes[16] = {};
    // 4090 + 7 = 4097 is one byte past the 4096-byte area, while 4090 + 6 below ends exactly at
    // its edge and is accepted.
    EXPECT_EQ(data->WriteUserData(4090, bytes, 7), CAMERA_STATUS_INVALID_ARGUMENT);
    // In 32 bits this offset plus 2 wraps round to 1, so a check on the plain sum would let it
    // through.
    EXPECT_EQ(data->ReadUserData(0xFFFFFFFFu, bytes, 2), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(data->WriteUserData(0, bytes, 0), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(data->ReadUserData(0, nullptr, 4), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(data->WriteUserData(4090, bytes, 6), 0);
    for (const char* failing : {"ReadFlash", "EraseFlash"}) {
        // Clears the failure of the previous round; otherwise a failing read would stop the write
        // before the erase is ever tried.
        device.Heal();
        device.Fail(failing, CAMERA_STATUS_TRANSFER_FAILED);
        device.requests.clear();
        EXPECT_EQ(data->WriteUserData(0, bytes, 4), CAMERA_STATUS_TRANSFER_FAILED) << failing;
        EXPECT_TRUE(device.RequestsTo("WriteFlash").empty()) << failing;
        EXPECT_LE(device.RequestsTo("EraseFlash").size(), 1u) << failing;
    }
}

TEST(FlashData, LevelZeroSerialWaitsForFlushAndTheOthersFlushAtOnce)
{
    EEPromTestDevice device(kBoardFlash);
    device.flash = qmc::sim::BuildFlash(Named("S"));
    const qmc::sim::MemoryImage before = device.flash;
    auto data = CreateEEPromData(&device);
    ASSERT_EQ(data->WriteSN("NEW-SN0", 0), 0);
    char sn[32];
    ASSERT_EQ(data->ReadSN(sn, 0), 0);
    EXPECT_EQ(Text(sn), "NEW-SN0");
    // The new serial is already handed out from memory, yet not one byte of the flash has changed.
    EXPECT_EQ(device.flash, before);

    // A level-1 write stores the name record, and with it the pending main record.
    ASSERT_EQ(data->WriteSN("NEW-SN1", 1), 0);
    // One erase and one write for each of the two records.
    EXPECT_EQ(device.erases, 2);
    EXPECT_EQ(device.flashWrites, 2);
    EEPromTestDevice reopened(kBoardFlash);
    reopened.flash = device.flash;
    auto again = CreateEEPromData(&reopened);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->ReadSN(sn, 0), 0);
    EXPECT_EQ(Text(sn), "NEW-SN0");
    ASSERT_EQ(again->ReadSN(sn, 1), 0);
    EXPECT_EQ(Text(sn), "NEW-SN1");
}

TEST(FlashData, SerialWriteReportsTheFlushAndRetriesLater)
{
    EEPromTestDevice device(kBoardFlash);
    device.flash = qmc::sim::BuildFlash(Named("S"));
    auto data = CreateEEPromData(&device);
    device.Fail("WriteFlash", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(data->WriteSN("LEVEL2", 2), CAMERA_STATUS_TRANSFER_FAILED);
    // Adds to the WriteFlash failure, which stays in force. The flush now stops at the erase, and
    // the change must still be pending after both failures.
    device.Fail("EraseFlash", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(data->Flush(), CAMERA_STATUS_TRANSFER_FAILED);
    device.Heal();
    device.requests.clear();
    EXPECT_EQ(data->Flush(), 0);
    // The retry repeats the full erase and write of the name record. The main record is not
    // touched, as nothing in it changed, and the next flush has nothing left to do.
    EXPECT_EQ(device.requests, (std::vector<Req>{{"EraseFlash", 0x11000, 0}, {"WriteFlash", 0x11000, 256}}));
    device.requests.clear();
    EXPECT_EQ(data->Flush(), 0);
    EXPECT_TRUE(device.requests.empty());
}

TEST(FlashData, SerialWriteTakesNoMoreThanTheTextAndPads)
{
    EEPromTestDevice device(kBoardFlash);
    device.flash = qmc::sim::BuildFlash(Named("S"));
    auto data = CreateEEPromData(&device);
    const char shortText[3] = "XY"; // reading 32 bytes from here would run past it
    ASSERT_EQ(data->WriteSN(shortText, 1), 0);
    char sn[32];
    ASSERT_EQ(data->ReadSN(sn, 1), 0);
    // Compares all 32 bytes, so the padding must be zeros and not leftovers of the longer old
    // serial.
    EXPECT_EQ(std::string(sn, 32), std::string("XY") + std::string(30, '\0'));
    EXPECT_EQ(data->WriteSN("Z", 3), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST(FlashData, PendingMainRecordChangesAreStoredWhenTheObjectGoes)
{
    EEPromTestDevice device(kBoardFlash);
    device.flash = qmc::sim::BuildFlash(Named("C"));
    {
        auto data = CreateEEPromData(&device);
        ASSERT_EQ(data->WriteProductName("Kept at close"), 0);
        ASSERT_EQ(data->WriteSensorId(14), 0);
        // Both changes exist only in memory until the closing brace below destroys the data
        // object, which then stores them in a single write of the main record.
        EXPECT_EQ(device.flashWrites, 0);
    }
    EXPECT_EQ(device.requests.back(), (Req{"WriteFlash", 0x10000, 1024}));
    EEPromTestDevice reopened(kBoardFlash);
    reopened.flash = device.flash;
    auto again = CreateEEPromData(&reopened);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ReadProduct(*again), "Kept at close");
    uint32_t sensorId = 0;
    ASSERT_EQ(again->ReadSensorId(&sensorId), 0);
    EXPECT_EQ(sensorId, 14u);
    // Nothing pending: going away writes nothing.
    const size_t requests = reopened.requests.size();
    again.reset();
    EXPECT_EQ(reopened.requests.size(), requests);
}

TEST(FlashData, ParamBlockRoundTripsThroughTheMainRecord)
{
    EEPromTestDevice device(kBoardFlash);
    device.flash = qmc::sim::BuildFlash(Named("P"));
    auto data = CreateEEPromData(&device);
    DevicePropertyConfig block = {};
    ASSERT_EQ(data->ReadParamBlock(&block), 0);
    EXPECT_EQ(block.modelCode, 0xAA000001u);
    EXPECT_EQ(block.valid, 1u);
    block.configVersion = 4200;
    ASSERT_EQ(data->WriteParamBlock(&block), 0);
    // The flush brings the changed block into the flash before it is copied; the second device
    // sees only what was stored.
    ASSERT_EQ(data->Flush(), 0);
    EEPromTestDevice reopened(kBoardFlash);
    reopened.flash = device.flash;
    auto again = CreateEEPromData(&reopened);
    ASSERT_EQ(again->ReadParamBlock(&block), 0);
    EXPECT_EQ(block.configVersion, 4200u);
    EXPECT_EQ(data->ReadParamBlock(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

} // namespace
