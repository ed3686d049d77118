// The simulated controller as the driver's vendor-request code reaches it.
#include "platform/DriverInterface.h"
#include "device/DeviceTypes.h"
#include "simulator/SimBoardTypes.h"
#include "simulator/SimController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Builds the buffer Handle takes: the header with the data right behind it. The write length is
// taken from the data, so it is consistent by construction, and a test that needs a mismatch has
// to patch the bytes afterwards.
std::vector<uint8_t> Input(uint8_t direction, uint8_t code, uint16_t value, uint16_t index,
                           uint16_t readLength, std::vector<uint8_t> data = {})
{
    VendorRequestHeader header{direction, code, value, index, readLength,
                               static_cast<uint16_t>(data.size())};
    std::vector<uint8_t> input(sizeof(header) + data.size());
    std::memcpy(input.data(), &header, sizeof(header));
    std::copy(data.begin(), data.end(), input.begin() + sizeof(header));
    return input;
}

// GoogleTest builds a new fixture for each test, so the request log, the injected faults and the
// memory contents do not carry over from one test to the next.
class SimControllerTest : public ::testing::Test {
protected:
    // A read; the answer, or nothing when the request failed.
    std::optional<std::vector<uint8_t>> Read(uint8_t code, uint16_t value, uint16_t index, uint16_t length)
    {
        const auto input = Input(kDeviceToHost, code, value, index, length);
        // The 0xEE fill keeps a byte that the controller did not write from passing for a zero.
        std::vector<uint8_t> answer(length, 0xEE);
        DWORD returned = 0;
        if (!m_Controller.Handle(input.data(), DWORD(input.size()), answer.data(), length, &returned))
            return std::nullopt;
        // Cutting the vector to the returned count makes a short answer visible as a smaller size;
        // without it the fill bytes would look like part of the answer.
        answer.resize(returned);
        return answer;
    }
    bool Write(uint8_t code, uint16_t value, uint16_t index, std::vector<uint8_t> data)
    {
        const auto input = Input(kHostToDevice, code, value, index, 0, std::move(data));
        DWORD returned = 0;
        return m_Controller.Handle(input.data(), DWORD(input.size()), nullptr, 0, &returned);
    }
    uint16_t SensorRead(uint16_t reg)
    {
        // A register answer is three bytes: value low, value high, bus status. A failed request is
        // recorded as a test failure and gives 0, so the caller still runs on.
        const auto answer = Read(kReqReadSensor, 0, reg, 3);
        EXPECT_TRUE(answer && (*answer)[2] == kBusStatusOk);
        return answer ? uint16_t((*answer)[0] | ((*answer)[1] << 8)) : 0;
    }
    uint8_t SelectBus(uint8_t address, uint8_t widths)
    {
        // The address goes in the low byte and the widths in the high byte, so address 0x20 with
        // widths 0x22 is sent as 0x2220. A refused request makes value() throw, while a wrong
        // status is handed back to the caller.
        return Read(kReqSensorBus, uint16_t(widths << 8 | address), 0, 1).value().at(0);
    }

    // A camera whose FPGA already runs its type's version.
    static SimCameraConfig RunningFpga()
    {
        SimCameraConfig config;
        config.fpgaVersion = 0x1207;
        return config;
    }

    // Must stay declared before the controller: members are initialised in declaration order, and
    // the controller is constructed from this configuration.
    SimCameraConfig m_Config = RunningFpga();
    CSimController m_Controller{m_Config};
};

TEST_F(SimControllerTest, MalformedRequestsFailAndAreNotLogged)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> input;
        DWORD outBytes;
    };
    // Overwrites the write length, bytes 8 and 9 of the header, after Input has filled it in. This
    // also shows why the nine-byte case is too short: the last header byte is missing.
    auto withWriteLength = [](std::vector<uint8_t> in, uint16_t n) { std::memcpy(&in[8], &n, 2); return in; };
    const Case cases[] = {
        {"nine bytes", std::vector<uint8_t>(9, 0), 2},
        {"direction 2", Input(2, kReqBoardId, 0, 0, 2), 2},
        {"read of zero bytes", Input(kDeviceToHost, kReqBoardId, 0, 0, 0), 0},
        {"read with a write length", withWriteLength(Input(kDeviceToHost, kReqBoardId, 0, 0, 2), 1), 2},
        {"read with data behind it", Input(kDeviceToHost, kReqBoardId, 0, 0, 2, {1}), 2},
        {"read into a smaller buffer", Input(kDeviceToHost, kReqBoardId, 0, 0, 2), 1},
        {"write longer than its data", withWriteLength(Input(kHostToDevice, kReqEeprom, 0, 0, 0, {1, 2}), 3), 0},
        {"write with a read length", Input(kHostToDevice, kReqEeprom, 0, 0, 2, {1, 2}), 0},
    };
    for (const Case& c : cases) {
        uint8_t out[4] = {};
        // Starting from 7 shows that a failed request sets the count to zero and does not merely
        // leave it alone. The last error is cleared for the same reason, so that a code from the
        // row before cannot satisfy the check.
        DWORD returned = 7;
        SetLastError(0);
        EXPECT_FALSE(m_Controller.Handle(c.input.data(), DWORD(c.input.size()), out, c.outBytes, &returned)) << c.name;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << c.name;
        EXPECT_EQ(returned, 0u) << c.name;
    }
    EXPECT_TRUE(m_Controller.Requests().empty());
}

TEST_F(SimControllerTest, UnknownCodesAndWrongShapesAreRefused)
{
    // These seven requests are well formed, so they get past decoding and fail on their code,
    // length or value. The refused FPGA write asks for two answer bytes where one is due, and
    // register 21 shows that nothing was written.
    EXPECT_FALSE(Read(0xC5, 0, 0, 1));
    EXPECT_FALSE(Read(kReqBoardId, 0, 0, 1));
    EXPECT_FALSE(Read(kReqReadFpga, 0, 129, 2));
    EXPECT_FALSE(Read(kReqWriteFpga, 0x99, 21, 2));
    EXPECT_EQ(m_Controller.Fpga().Register(21), 0);
    EXPECT_FALSE(Write(kReqResetCpu, 0x1234, 0, {1}));
    EXPECT_FALSE(Write(kReqEraseFlash, 0, 0, {1, 2}));
    EXPECT_FALSE(Write(kReqFpgaConfigData, 0, 0, std::vector<uint8_t>(1025)));
    EXPECT_EQ(m_Controller.Requests().size(), 7u); // decoded, so logged
}

TEST_F(SimControllerTest, EachChipAnswersItsIdAtItsOwnBusAddress)
{
    struct Case {
        uint32_t sensorId;
        uint8_t address;
        uint8_t widths;
        uint16_t reg;
        uint16_t chipId;
    };
    // The high digit of the widths is the value size in bytes and the low digit the register size.
    // So 0x21 reads a 16-bit id from an 8-bit register number, and 0x11 for sensor 18 uses one
    // byte for both.
    const Case cases[] = {
        {1, 0xBA, 0x21, 0x00, 0x1621},   {2, 0x20, 0x22, 0x3000, 0x2402}, {3, 0x90, 0x21, 0x00, 0x1801},
        {4, 0x90, 0x21, 0x00, 0x1801},   {5, 0xB8, 0x21, 0x00, 0x1324},   {6, 0xB8, 0x21, 0x00, 0x1324},
        {7, 0xBA, 0x21, 0x00, 0x8431},   {8, 0x20, 0x22, 0x00, 0x2C01},   {9, 0x20, 0x22, 0x00, 0x2C01},
        {10, 0x20, 0x22, 0x3000, 0x2406}, {11, 0x20, 0x22, 0x3000, 0x2406}, {12, 0xBA, 0x21, 0x00, 0x8421},
        {18, 0x42, 0x11, 0x0A, 0x77},
    };
    // The chip is settled when a controller is constructed, so each row builds its own and leaves
    // the fixture's controller unused.
    for (const Case& c : cases) {
        SimCameraConfig config;
        config.sensorId = c.sensorId;
        CSimController controller(config);
        const auto select = Input(kDeviceToHost, kReqSensorBus, uint16_t(c.widths << 8 | c.address), 0, 1);
        uint8_t status = 0xEE;
        DWORD returned = 0;
        ASSERT_TRUE(controller.Handle(select.data(), DWORD(select.size()), &status, 1, &returned));
        EXPECT_EQ(status, kCommandStatusOk);
        const auto read = Input(kDeviceToHost, kReqReadSensor, 0, c.reg, 3);
        uint8_t answer[3] = {};
        ASSERT_TRUE(controller.Handle(read.data(), DWORD(read.size()), answer, 3, &returned));
        EXPECT_EQ(answer[2], kBusStatusOk) << c.sensorId;
        EXPECT_EQ(uint16_t(answer[0] | answer[1] << 8), c.chipId) << c.sensorId;
    }
}

TEST_F(SimControllerTest, NoChipAtTheSelectedAddressGivesAWrongStatus)
{
    // Selecting an address with no chip behind it still succeeds. The mistake shows up at the
    // first register access, as a wrong status byte inside a request that itself goes through.
    EXPECT_EQ(SelectBus(0x90, 0x22), kCommandStatusOk); // the AR0130 listens at 0x20
    EXPECT_NE(Read(kReqReadSensor, 0, 0x3000, 3).value().at(2), kBusStatusOk);
    EXPECT_NE(Read(kReqWriteSensor, 5, 0x301A, 1).value().at(0), kBusStatusOk);
    EXPECT_NE(SelectBus(0x20, 0x32), kCommandStatusOk); // three-byte values do not exist
}

TEST_F(SimControllerTest, TheBusWidthsMaskRegisterNumbersAndValues)
{
    // With one byte for each, register 0x1234 becomes 0x34 and value 0xABCD becomes 0xCD. The
    // write count of 0 for 0x1234 proves the number was cut before it reached the chip.
    SelectBus(0x20, 0x11);
    EXPECT_EQ(Read(kReqWriteSensor, 0xABCD, 0x1234, 1).value().at(0), kBusStatusOk);
    CSimSensorChip* chip = m_Controller.SensorBus().Chip();
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->Register(0x34), 0xCD);
    EXPECT_EQ(chip->WriteCount(0x1234), 0u);
    // Widening the bus does not clear the chip: register 0x0034 still holds the 0xCD stored under
    // the narrow widths, and 0x1234 is now a register of its own.
    SelectBus(0x20, 0x22);
    EXPECT_EQ(SensorRead(0x0034), 0x00CD);
    EXPECT_EQ(Read(kReqWriteSensor, 0xABCD, 0x1234, 1).value().at(0), kBusStatusOk);
    EXPECT_EQ(SensorRead(0x1234), 0xABCD);
    EXPECT_EQ(SensorRead(0x3000), 0x2402); // the chip id cannot be overwritten
}

TEST_F(SimControllerTest, FpgaSpecialRegisters)
{
    CSimFpga& fpga = m_Controller.Fpga();
    // Register 128 acts on each write, not on a change of value: writing 1 twice counts two soft
    // triggers, and writing 2 counts one timestamp reset.
    fpga.Write(128, 1);
    fpga.Write(128, 1);
    fpga.Write(128, 2);
    EXPECT_EQ(fpga.SoftTriggers(), 2u);
    EXPECT_EQ(fpga.TimestampResets(), 1u);
    fpga.Write(129, 0x7777);
    EXPECT_EQ(fpga.Read(129), m_Config.fpgaVersion);
    fpga.SetInputLevel(1);
    EXPECT_EQ(fpga.Read(130), 1);
    // The frame size is split over two registers, high half in 33 and low half in 34: 0x25 << 16
    // is 2424832, plus 0x8000 (32768) gives 2457600.
    fpga.Write(33, 0x25);
    fpga.Write(34, 0x8000);
    EXPECT_EQ(fpga.FrameBytes(), 2457600u);
}

TEST_F(SimControllerTest, BlankingTheFpgaLosesItsRegisters)
{
    ASSERT_EQ(Read(kReqWriteFpga, 0x8C, 19, 1).value().at(0), kBusStatusOk);
    ASSERT_EQ(m_Controller.Fpga().CaptureControl(), 0x8C);
    // The level sits in the high byte and the pin in the low byte. Pulling pin 64 low erases the
    // configuration, so the register value goes with it and later register writes get a wrong
    // status.
    Read(kReqSetGpio, 0 << 8 | 64, 0, 1); // PROG low
    EXPECT_EQ(m_Controller.Fpga().CaptureControl(), 0);
    EXPECT_NE(Read(kReqWriteFpga, 0x8C, 19, 1).value().at(0), kBusStatusOk) << "a blank FPGA takes no register";
    EXPECT_EQ(m_Controller.Fpga().CaptureControl(), 0);
}

TEST_F(SimControllerTest, ThePllPortReadsAndWritesItsWordsAndLocksWhenReleased)
{
    CSimFpga& fpga = m_Controller.Fpga();
    const uint16_t address = 0x18;
    // Register 7 holds the word address above bit 0, which is the reset: 0x18 << 1 | 1 is 0x31.
    // The later write of 0 drops the reset, and bit 0 of register 131 then reports the lock.
    fpga.Write(7, uint16_t(address << 1 | 1)); // held in reset
    EXPECT_TRUE(fpga.Register7Bit0());
    EXPECT_EQ(fpga.Read(131) & 1, 0);
    // A word is written by placing the data in register 8 and then setting bit 1 of register 6.
    // Setting bit 0 fetches the addressed word into register 9.
    fpga.Write(8, 0x1234);
    fpga.Write(6, 2);
    fpga.Write(6, 0);
    EXPECT_EQ(fpga.PllWord(address), 0x1234);
    fpga.SetPllWord(address, 0x4321);
    fpga.Write(6, 1);
    EXPECT_EQ(fpga.Read(9), 0x4321);
    fpga.Write(7, 0);
    EXPECT_EQ(fpga.Read(131) & 1, 1);
}

TEST_F(SimControllerTest, MapBHasPlainRegistersWhereMapAHasItsPort)
{
    SimCameraConfig config;
    config.modelCode = 0xAA040001; // type 300
    CSimController controller(config);
    CSimFpga& fpga = controller.Fpga();
    EXPECT_TRUE(fpga.UsesMapB());
    fpga.Write(7, 0x12AB);
    // On map A this would start a PLL write at the address in register 7. Here it must leave the
    // PLL words alone, and register 7 must read back whole with no bit taken as a reset.
    fpga.Write(6, 2);
    EXPECT_EQ(fpga.Read(7), 0x12AB);
    EXPECT_EQ(fpga.PllWord(0x12AB >> 1), 0);
    fpga.Write(10, 0x55);
    // Map B keeps the frame size in registers 1 and 2, high half first, where map A uses 33 and
    // 34: 0x12 and 0xC000 make 0x12C000.
    fpga.Write(1, 0x12);
    fpga.Write(2, 0xC000);
    EXPECT_EQ(fpga.IoWord(), 0x55);
    EXPECT_EQ(fpga.FrameBytes(), 0x12C000u);
}

TEST_F(SimControllerTest, MemoriesAreBoundedPlainArrays)
{
    // Two bytes at 0x3FFE end exactly at the last EEPROM byte, 0x3FFF. One address higher the
    // second byte falls outside, and the whole transfer is refused, for reads as well as writes.
    EXPECT_TRUE(Write(kReqEeprom, 0x3FFE, 0, {1, 2}));
    EXPECT_FALSE(Write(kReqEeprom, 0x3FFF, 0, {1, 2}));
    EXPECT_EQ(Read(kReqEeprom, 0x3FFE, 0, 2), (std::vector<uint8_t>{1, 2}));
    EXPECT_FALSE(Read(kReqEeprom, 0x3FFF, 0, 2));

    // A flash address has its high half in value and its low half in index, so this is 0xFFFFE and
    // the two bytes end at the 1 MiB limit. Address 0x100000 is the first one refused.
    EXPECT_TRUE(Write(kReqWriteFlash, 0x000F, 0xFFFE, {7, 8}));
    EXPECT_FALSE(Write(kReqWriteFlash, 0x0010, 0x0000, {7}));
    EXPECT_EQ(Read(kReqReadFlash, 0x000F, 0xFFFE, 2), (std::vector<uint8_t>{7, 8}));
    EXPECT_TRUE(Write(kReqWriteFlash, 0x0001, 0x00FF, {1, 2}));
    EXPECT_FALSE(Write(kReqEraseFlash, 0, 1, {0x80, 0x00, 0x01, 0x00})); // no erase of mode 1
    EXPECT_EQ(Read(kReqReadFlash, 0x0001, 0x00FF, 2), (std::vector<uint8_t>{1, 2}));
    // The four bytes are the address, low byte first: 0x00010080. It lies inside the sector, not
    // at its start, yet the bytes at 0x100FF and 0x10100 both turn to 0xFF, because the erase
    // covers the sector as a whole.
    EXPECT_TRUE(Write(kReqEraseFlash, 0, 0, {0x80, 0x00, 0x01, 0x00})); // the sector 0x10000-0x10FFF
    EXPECT_EQ(Read(kReqReadFlash, 0x0001, 0x00FF, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
}

TEST_F(SimControllerTest, WhileTheCpuIsHeldInResetOnlyItsReleaseWorks)
{
    // Writing 1 holds the CPU and 0 releases it. The release has to be accepted in the held state,
    // or the controller could not be brought back.
    EXPECT_TRUE(Write(kReqResetCpu, kCpuControlRegister, 0, {1}));
    EXPECT_FALSE(Read(kReqBoardId, 0, 0, 2));
    EXPECT_TRUE(Write(kReqResetCpu, kCpuControlRegister, 0, {0}));
    EXPECT_EQ(Read(kReqBoardId, 0, 0, 2), (std::vector<uint8_t>{0x01, 0x12}));
}

TEST_F(SimControllerTest, FaultsApplyToTheirCodeForTheirCount)
{
    // The count falls with requests of the faulty code alone. The GPIO request in between does not
    // use one up, so the second FPGA write still fails and the third works.
    m_Controller.InjectFault(kReqWriteFpga, SimFault::WrongStatus, 2);
    EXPECT_NE(Read(kReqWriteFpga, 1, 20, 1).value().at(0), kBusStatusOk);
    EXPECT_EQ(Read(kReqSetGpio, 0, 0, 1).value().at(0), kCommandStatusOk); // other codes are untouched
    EXPECT_NE(Read(kReqWriteFpga, 1, 20, 1).value().at(0), kBusStatusOk);
    EXPECT_EQ(Read(kReqWriteFpga, 1, 20, 1).value().at(0), kBusStatusOk);

    // A count of -1 does not run out, so three answers in a row are cut to one byte until
    // ClearFaults ends it.
    m_Controller.InjectFault(kReqBoardId, SimFault::ShortAnswer, -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Read(kReqBoardId, 0, 0, 2).value().size(), 1u);
    m_Controller.ClearFaults();
    EXPECT_EQ(Read(kReqBoardId, 0, 0, 2).value().size(), 2u);

    m_Controller.InjectFault(kReqWriteFpga, SimFault::TransferFailure);
    EXPECT_FALSE(Read(kReqWriteFpga, 0x99, 21, 1));
    EXPECT_EQ(m_Controller.Fpga().Register(21), 0); // a failed transfer has no effect
}

TEST_F(SimControllerTest, EveryRequestIsLoggedWithItsBytes)
{
    Write(kReqEeprom, 0x10, 0, {5, 6});
    Read(kReqBoardId, 0, 0, 2);
    const auto& log = m_Controller.Requests();
    ASSERT_EQ(log.size(), 2u);
    // The fields are code, value, index, direction, length and bytes. For a write the bytes are
    // those sent; for a read they are those answered, here board id 0x1201 with its low byte
    // first.
    EXPECT_EQ(log[0], (SimRequest{kReqEeprom, 0x10, 0, kHostToDevice, 2, {5, 6}}));
    EXPECT_EQ(log[1], (SimRequest{kReqBoardId, 0, 0, kDeviceToHost, 2, {0x01, 0x12}}));
}

TEST(SimBoardId, FollowsTheMemoryKind)
{
    const std::pair<SimMemoryKind, uint16_t> cases[] = {{SimMemoryKind::Eeprom0, 0x1201},
                                                        {SimMemoryKind::Eeprom1, 0x1201},
                                                        {SimMemoryKind::Flash, 0x1301},
                                                        {SimMemoryKind::GigeFlash, 0x2001}};
    for (const auto& [kind, id] : cases) {
        SimCameraConfig config;
        config.memory = kind;
        EXPECT_EQ(CSimController(config).BoardId(), id);
    }
}

} // namespace

// The simulator's board table and the library's are two readings of the
// same model-code table: they must agree code for code.
TEST(SimBoardTypes, AgreeWithTheLibrarysDeviceTypes)
{
    for (const auto& row : kSimModelTypes) {
        SCOPED_TRACE(row.deviceType);
        EXPECT_EQ(DeviceTypeFromModelCode(row.modelCode), row.deviceType);
        EXPECT_EQ(SimHasMapA(row.deviceType), UsesRegisterMapA(row.deviceType));
        EXPECT_EQ(SimHasMapB(row.deviceType), UsesRegisterMapB(row.deviceType));
        EXPECT_EQ(SimHeaderBytes(row.deviceType), GetFrameExtraBytes(row.deviceType));
    }
    // The loop walks the simulator's rows only, so a code added to the library alone would go
    // unnoticed without this comparison of lengths.
    EXPECT_EQ(std::size(kSimModelTypes), std::size(kModelCodeTypes));
    EXPECT_EQ(SimDeviceTypeOf(0x12345678), 0u);
    EXPECT_EQ(SimHeaderBytes(0), GetFrameExtraBytes(0));
}
