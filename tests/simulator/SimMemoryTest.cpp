// The simulated camera memories: an EEPROM takes each write as it comes, a
// flash only clears bits, so what is written over unerased bytes is their
// AND; the erase request clears a user-data page or a sector elsewhere, in
// its one mode.
#include "simulator/SimMemory.h"
#include "simulator/SimMemoryImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr uint32_t kFlashBytes = 1024 * 1024;
constexpr uint32_t kMainRecord = 0x10000;
constexpr uint32_t kUserData = 0x15000;
constexpr uint32_t kGigeUserData = 0x5A000;

uint8_t At(CSimMemory& memory, uint32_t address) { return memory.Bytes()[address]; }

TEST(SimMemory, FlashProgramsOnlyZerosWhereItWasNotErased)
{
    CSimMemory flash(kFlashBytes, CSimMemory::Kind::Flash);
    const std::array<uint8_t, 2> first = {0xF0, 0x3C}, second = {0x0F, 0x5A};
    ASSERT_TRUE(flash.Write(kMainRecord, first.data(), 2));
    EXPECT_EQ(At(flash, kMainRecord), 0xF0); // erased flash takes the first write whole
    ASSERT_TRUE(flash.Write(kMainRecord, second.data(), 2));
    EXPECT_EQ(At(flash, kMainRecord), 0x00);
    EXPECT_EQ(At(flash, kMainRecord + 1), 0x18);

    ASSERT_TRUE(flash.Erase(kMainRecord, CSimMemory::kEraseMode));
    ASSERT_TRUE(flash.Write(kMainRecord, second.data(), 2));
    EXPECT_EQ(At(flash, kMainRecord), 0x0F);
    EXPECT_EQ(At(flash, kMainRecord + 1), 0x5A);
}

TEST(SimMemory, EepromTakesEveryWriteAndHasNoErase)
{
    CSimMemory eeprom(16 * 1024);
    const uint8_t zero = 0x00, ones = 0xA5;
    ASSERT_TRUE(eeprom.Write(0x3800, &zero, 1));
    ASSERT_TRUE(eeprom.Write(0x3800, &ones, 1));
    EXPECT_EQ(At(eeprom, 0x3800), 0xA5);
    EXPECT_FALSE(eeprom.Erase(0x3800, CSimMemory::kEraseMode));
}

TEST(SimMemory, EraseClearsAUserDataPageOrASectorElsewhere)
{
    struct Case {
        uint32_t address;
        uint32_t first, end; // the bytes erased
    };
    const Case cases[] = {
        {kUserData + 300, kUserData + 256, kUserData + 512},          // a page of the user data
        {kGigeUserData + 4095, kGigeUserData + 3840, kGigeUserData + 4096},
        {kMainRecord, kMainRecord, kMainRecord + 4096},               // the record's sector
        {kMainRecord + 0x1100, kMainRecord + 0x1000, kMainRecord + 0x2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        CSimMemory flash(kFlashBytes, CSimMemory::Kind::Flash);
        std::fill(flash.Bytes().begin(), flash.Bytes().end(), 0);
        ASSERT_TRUE(flash.Erase(c.address, CSimMemory::kEraseMode));
        EXPECT_EQ(At(flash, c.first - 1), 0x00);
        EXPECT_EQ(At(flash, c.first), 0xFF);
        EXPECT_EQ(At(flash, c.end - 1), 0xFF);
        EXPECT_EQ(At(flash, c.end), 0x00);
    }
}

TEST(SimMemory, EraseRefusesAnotherModeAndAnAddressOutside)
{
    CSimMemory flash(kFlashBytes, CSimMemory::Kind::Flash);
    const uint8_t zero = 0;
    ASSERT_TRUE(flash.Write(kMainRecord, &zero, 1));
    EXPECT_FALSE(flash.Erase(kMainRecord, 1));
    EXPECT_EQ(At(flash, kMainRecord), 0x00); // nothing erased
    EXPECT_FALSE(flash.Erase(kFlashBytes, CSimMemory::kEraseMode));
    EXPECT_FALSE(flash.Write(kFlashBytes - 1, &zero, 2));
}

// The records' complement byte makes each byte sum 0xFF: with nothing but
// the magic, 0xFE for the main record (02 00 AA 55 sum to 0x01) and 0xFF for
// the name record.
TEST(SimMemoryImages, RecordsOfNothingButTheirMagicCarryTheDesignsComplementBytes)
{
    qmc::sim::SimIdentity empty;
    for (auto& serial : empty.serial)
        serial.clear();
    empty.friendlyName = empty.infoText = empty.productName = empty.portType = "";
    empty.infoWord = 0;
    empty.deviceKind = 0;
    empty.sensorId = 0;
    empty.paramBlock.assign(712, 0);
    const qmc::sim::MemoryImage flash = qmc::sim::BuildFlash(empty);
    EXPECT_EQ(flash[kMainRecord + 864], 0xFE);
    EXPECT_EQ(flash[0x11000 + 104], 0xFF);
    EXPECT_EQ(flash[kMainRecord + 1023], 0x00); // the transfer beyond the kept bytes
    EXPECT_EQ(flash[kMainRecord + 1024], 0xFF); // and erased flash after it
}

} // namespace
