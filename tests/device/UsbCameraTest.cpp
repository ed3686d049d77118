// The vendor-request layer on the simulator, through the real seam: each
// operation against the exact request the simulated controller decoded.
#include "ManualClock.h"
#include "SimUsbCamera.h"
#include "SimulatorScope.h"
#include "device/DeviceTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Readable failure messages for request logs.
std::ostream& operator<<(std::ostream& os, const SimRequest& r)
{
    // The casts to int make byte-sized fields print as numbers instead of characters, and the
    // length is printed in decimal. The operator stands outside the unnamed namespace because
    // gtest finds a printer through the namespace of the printed type.
    os << std::hex << "{0x" << int(r.code) << " value 0x" << r.value << " index 0x" << r.index
       << (r.direction ? " W" : " R") << std::dec << r.length << " [";
    for (uint8_t b : r.bytes)
        os << std::hex << int(b) << ' ';
    return os << "]}";
}

namespace {

// Direction as the log records it. Register writes are logged as kRead too: their value travels in
// the request itself, and only an answer byte comes back.
constexpr uint8_t kWrite = 1, kRead = 0;

SimRequest Req(uint8_t code, uint16_t value, uint16_t index, uint8_t direction,
               std::vector<uint8_t> bytes)
{
    // Braces evaluate their items from left to right, so the length is read before the vector is
    // moved from. Keep the size ahead of the move if the fields are ever reordered.
    return SimRequest{code, value, index, direction, static_cast<uint16_t>(bytes.size()), std::move(bytes)};
}
SimRequest FpgaWrite(uint16_t reg, uint16_t value)
{
    // The new value travels in the value field and the register in the index field; the single
    // byte is the controller's answer.
    return Req(0xD6, value, reg, kRead, {8});
}
SimRequest FpgaRead(uint16_t reg, uint16_t value)
{
    // The register comes back low byte first, followed by the answer byte: 0x0203 is logged as 03
    // 02 08.
    return Req(0xD7, 0, reg, kRead, {uint8_t(value), uint8_t(value >> 8), 8});
}

// Looks the table up backwards, so that the simulated controller reports a model that fits the
// requested type. Type 0 has no model code of its own and gets one that the table does not know.
uint32_t ModelCodeOf(uint32_t type)
{
    for (const auto& entry : kModelCodeTypes)
        if (entry.deviceType == type)
            return entry.modelCode;
    return 0x12345678;
}

// Holds one simulated camera and the real request layer opened on it. Tests drive the camera
// object and then read the simulated controller's log, so expectations are about what crossed the
// seam and not about the camera's own state.
class UsbCameraOnSimulator : public ::testing::Test {
protected:
    // A camera of the device type, opened through the seam; the request log
    // starts empty.
    SimUsbCamera& Open(uint32_t type)
    {
        // May be called again within a test. Each call adds another simulated camera and replaces
        // both pointers, so the log and fault helpers act on the newest one and a reference from
        // an earlier call is no longer valid.
        SimCameraConfig config;
        config.modelCode = ModelCodeOf(type);
        // The version that the GetFpgaVersion row expects to read back.
        config.fpgaVersion = 0x0203;
        m_Sim = m_Seam->AddCamera(config);
        m_Camera = std::make_unique<SimUsbCamera>(m_Sim->Path(), type);
        EXPECT_TRUE(m_Camera->IsOpen());
        return *m_Camera;
    }
    std::vector<SimRequest> Requests()
    {
        // Returns a copy, so a log kept by a test does not grow with later requests.
        return m_Sim->WithController([](CSimController& c) { return c.Requests(); });
    }
    void ClearRequests()
    {
        m_Sim->WithController([](CSimController& c) { c.ClearRequests(); });
    }
    void Fault(uint8_t code, SimFault fault, int times = 1)
    {
        // The fault waits for a request with this code and leaves other codes alone. With the
        // default count of one, the next matching request fails and those after it succeed.
        m_Sim->WithController([&](CSimController& c) { c.InjectFault(code, fault, times); });
    }
    CSimFpga& Fpga()
    {
        // The explicit return type keeps this a reference. A plain lambda would return a copy, and
        // a test's register writes would then never reach the simulated FPGA.
        return m_Sim->WithController([](CSimController& c) -> CSimFpga& { return c.Fpga(); });
    }
    std::size_t CountOf(uint8_t code)
    {
        std::size_t n = 0;
        for (const auto& r : Requests())
            n += r.code == code;
        return n;
    }

    // Declared first and therefore destroyed last: the camera must go before the clock and the
    // seam it runs on.
    SimulatorScope m_Seam;
    ManualClockScope m_Clock;
    std::shared_ptr<CSimCamera> m_Sim;
    std::unique_ptr<SimUsbCamera> m_Camera;
};

// One row per operation. The setup may be null; otherwise it prepares the simulated controller
// before the call. The device type decides which register layout the operation uses, or whether it
// is supported at all.
struct RequestCase {
    const char* name;
    uint32_t deviceType;
    std::function<void(CSimController&)> setup;
    std::function<int(CUsbCamera&)> call;
    // Rows that also check an output value return -100 when it is wrong, so a mismatch shows up as
    // a wrong result. Since the good result is 0, OR-ing the two leaves the mark intact.
    int result;
    // The complete log in order. An empty list means that the call must be refused, or have
    // nothing to do, without a transfer.
    std::vector<SimRequest> requests;
};

// Must stay above kRequestCases: both are built at start-up in the order they are written, and the
// rows copy these bytes.
const std::vector<uint8_t> kFourBytes = {0xDE, 0xAD, 0xBE, 0xEF};

// Wide values are split over registers. A window of 1280 x 960 at 16 bits is 0x258000 bytes, so
// map A gets 0x25 and 0x8000; at 8 bits it is 0x12C000, so map B gets 0x12 and 0xC000. Sync timing
// 100, 50, 10 goes out as 99, 39 and 9, the middle one being 50 - 10 - 1. In map B, register 7
// holds the top bytes of strobe delay and pulse width: delay 0x123456 over 0x00AB writes 0x12AB
// there and 0x3456 to register 9. Map A sends a trigger count of 0 as 1.
const RequestCase kRequestCases[] = {
    {"ReadBoardId", 1, nullptr, [](CUsbCamera& c) { uint16_t id; return c.ReadBoardId(&id); }, 0,
     {Req(0xB9, 0, 0, kRead, {0x01, 0x12})}},
    {"ReadFirmwareVersion", 1, nullptr, [](CUsbCamera& c) { uint16_t v; return c.ReadFirmwareVersion(&v); }, 0,
     {Req(0xB6, 0, 0, kRead, {0x00, 0x10})}},
    {"VendorCommandB0", 1, nullptr, [](CUsbCamera& c) { return c.VendorCommandB0(); }, 0,
     {Req(0xB0, 0, 0, kRead, {0})}},
    {"FpgaCommand", 1, nullptr, [](CUsbCamera& c) { return c.FpgaCommand(0x82, 0x21); }, 0,
     {Req(0xD8, 0x2182, 0, kRead, {0})}},
    {"SetSensorBusThenWriteSensorReg", 1, nullptr,
     [](CUsbCamera& c) { return c.SetSensorBus(0x20, 0x22) | c.WriteSensorReg(0x301A, 0x10DC); }, 0,
     {Req(0xD3, 0x2220, 0, kRead, {0}), Req(0xD0, 0x10DC, 0x301A, kRead, {8})}},
    {"ReadSensorRegGetsTheChipId", 1, nullptr,
     [](CUsbCamera& c) {
         // The answer bytes 02 24 are joined low byte first to 0x2402. Starting from 0 makes sure
         // that a value left unwritten cannot pass.
         uint16_t v = 0;
         const int r = c.SetSensorBus(0x20, 0x22) | c.ReadSensorReg(0x3000, &v);
         return v == 0x2402 ? r : -100;
     },
     0, {Req(0xD3, 0x2220, 0, kRead, {0}), Req(0xD1, 0, 0x3000, kRead, {0x02, 0x24, 8})}},
    {"WriteFpgaReg", 1, nullptr, [](CUsbCamera& c) { return c.WriteFpgaReg(19, 0xBEEF); }, 0,
     {FpgaWrite(19, 0xBEEF)}},
    {"GetFpgaVersion", 1, nullptr,
     [](CUsbCamera& c) { uint16_t v = 0; return c.GetFpgaVersion(&v) | (v == 0x0203 ? 0 : -100); }, 0,
     {FpgaRead(129, 0x0203)}},
    {"SetGpio", 1, nullptr, [](CUsbCamera& c) { return c.SetGpio(0x17, 1); }, 0,
     {Req(0xE0, 0x0117, 0, kRead, {0})}},
    {"SetGpioDirection", 1, nullptr, [](CUsbCamera& c) { return c.SetGpioDirection(0x47, 1); }, 0,
     {Req(0xE2, 0x0147, 0, kRead, {0})}},
    {"GetGpioReadsTheInputPin", 1, [](CSimController& s) { s.Gpio().SetDirection(0x41, 1); s.Gpio().SetExternalLevel(0x41, 1); },
     [](CUsbCamera& c) { uint8_t l = 0; return c.GetGpio(0x41, &l) | (l == 1 ? 0 : -100); }, 0,
     {Req(0xE1, 0x41, 0, kRead, {1})}},
    {"WriteEeprom", 1, nullptr, [](CUsbCamera& c) { return c.WriteEeprom(0x100, kFourBytes.data(), 4); }, 0,
     {Req(0xA9, 0x100, 0, kWrite, kFourBytes)}},
    {"ReadEeprom", 1, [](CSimController& s) { s.Eeprom().Bytes()[0x3FFF] = 0x5A; },
     [](CUsbCamera& c) { uint8_t b[2]; return c.ReadEeprom(0x3FFE, b, 2); }, 0,
     {Req(0xA9, 0x3FFE, 0, kRead, {0xFF, 0x5A})}},
    {"EraseFlash", 1, nullptr, [](CUsbCamera& c) { return c.EraseFlash(0x11000, 0); }, 0,
     {Req(0xBC, 0, 0, kWrite, {0x00, 0x10, 0x01, 0x00})}},
    {"ReadFlash", 1, nullptr, [](CUsbCamera& c) { uint8_t b[3]; return c.ReadFlash(0x12345, 3, b); }, 0,
     {Req(0xBD, 0x0001, 0x2345, kRead, {0xFF, 0xFF, 0xFF})}},
    {"WriteFlash", 1, nullptr, [](CUsbCamera& c) { return c.WriteFlash(0xF0000, 4, kFourBytes.data()); }, 0,
     {Req(0xBE, 0x000F, 0x0000, kWrite, kFourBytes)}},
    {"WriteBusThenReadBus", 1, nullptr,
     [](CUsbCamera& c) {
         // The logged answer to the read has three bytes, 8, 9 and 7, while the caller asked for
         // two. The leading one must be removed before the data reaches the caller's buffer.
         const uint8_t out[2] = {9, 7};
         uint8_t in[2] = {};
         const int r = c.WriteBus(0x50, out, 2) | c.ReadBus(0x50, in, 2);
         return (in[0] == 9 && in[1] == 7) ? r : -100;
     },
     0, {Req(0xD4, 0x50, 0, kWrite, {9, 7}), Req(0xD4, 0x50, 0, kRead, {8, 9, 7})}},
    {"ResetControllerHoldsThenReleasesTheCpu", 1, nullptr, [](CUsbCamera& c) { return c.ResetController(); }, 0,
     {Req(0xA0, 0xE600, 0, kWrite, {1}), Req(0xA0, 0xE600, 0, kWrite, {0})}},
    {"FpgaSoftTrigger", 300, nullptr, [](CUsbCamera& c) { return c.FpgaSoftTrigger(); }, 0, {FpgaWrite(128, 1)}},
    {"ResetTimestamp", 1, nullptr, [](CUsbCamera& c) { return c.ResetTimestamp(); }, 0, {FpgaWrite(128, 2)}},
    {"ResetTimestampOnTypeZero", 0, nullptr, [](CUsbCamera& c) { return c.ResetTimestamp(); }, -4, {}},
    {"PulseGuideClampsTheDuration", 105, nullptr, [](CUsbCamera& c) { return c.PulseGuide(2, 20000); }, 0,
     {FpgaWrite(132, 0x8000 | 0x3FFF)}},
    {"PulseGuideOnlyOnType105", 104, nullptr, [](CUsbCamera& c) { return c.PulseGuide(1, 100); }, -4, {}},
    {"SetStreamGateMapA", 2, nullptr, [](CUsbCamera& c) { return c.SetStreamGate(false) | c.SetStreamGate(true); }, 0,
     {FpgaWrite(7, 1), FpgaWrite(7, 0)}},
    {"SetStreamGateMapBFamilySendsNothing", 303, nullptr, [](CUsbCamera& c) { return c.SetStreamGate(true); }, 0, {}},
    {"SetCaptureControlMapB", 301, nullptr, [](CUsbCamera& c) { return c.SetCaptureControl(0x55); }, 0,
     {FpgaWrite(0, 0x55)}},
    {"SetCaptureWindowMapA", 1, nullptr, [](CUsbCamera& c) { return c.SetCaptureWindow(4, 8, 1280, 960, 11, 12, 16); }, 0,
     {FpgaWrite(25, 8), FpgaWrite(26, 4), FpgaWrite(27, 11), FpgaWrite(28, 12), FpgaWrite(33, 0x25), FpgaWrite(34, 0x8000)}},
    {"SetCaptureWindowMapB", 300, nullptr, [](CUsbCamera& c) { return c.SetCaptureWindow(0, 0, 1280, 960, 0, 0, 8); }, 0,
     {FpgaWrite(1, 0x12), FpgaWrite(2, 0xC000)}},
    {"SetSyncTiming", 3, nullptr, [](CUsbCamera& c) { return c.SetSyncTiming(100, 50, 10); }, 0,
     {FpgaWrite(35, 99), FpgaWrite(36, 39), FpgaWrite(37, 9)}},
    {"SetFrameRing", 4, nullptr, [](CUsbCamera& c) { return c.SetFrameRing(0x00010002, 0x07E00000, 0x00300000, 1); }, 0,
     {FpgaWrite(0, 1), FpgaWrite(1, 2), FpgaWrite(2, 0x07E0), FpgaWrite(3, 0), FpgaWrite(4, 0x4030), FpgaWrite(5, 0)}},
    {"SetTriggerFrameCountZeroMapA", 1, nullptr, [](CUsbCamera& c) { return c.SetTriggerFrameCount(0); }, 0,
     {FpgaWrite(10, 0), FpgaWrite(11, 1)}},
    {"SetTriggerFrameCountMapB", 302, nullptr, [](CUsbCamera& c) { return c.SetTriggerFrameCount(0x12345); }, 0,
     {FpgaWrite(3, 0x2345)}},
    {"SetTriggerFrameCountType303", 303, nullptr, [](CUsbCamera& c) { return c.SetTriggerFrameCount(5); }, -4, {}},
    {"SetTriggerDelayTimeMapB", 300, nullptr, [](CUsbCamera& c) { return c.SetTriggerDelayTime(0xABCDEF); }, 0,
     {FpgaWrite(6, 0xCDEF), FpgaWrite(5, 0xAB)}},
    {"SetTriggerDelayTimeMapBTooLong", 300, nullptr, [](CUsbCamera& c) { return c.SetTriggerDelayTime(0x1000000); }, -7, {}},
    {"SetStrobeDelayTimeMapBKeepsTheLowByte", 300, [](CSimController& s) { s.Fpga().Write(7, 0x00AB); },
     [](CUsbCamera& c) { return c.SetStrobeDelayTime(0, 0x123456); }, 0,
     {FpgaRead(7, 0x00AB), FpgaWrite(7, 0x12AB), FpgaWrite(9, 0x3456)}},
    {"SetStrobePulseWidthMapBKeepsTheHighByte", 300, [](CSimController& s) { s.Fpga().Write(7, 0xCD00); },
     [](CUsbCamera& c) { return c.SetStrobePulseWidth(0, 0x340012); }, 0,
     {FpgaRead(7, 0xCD00), FpgaWrite(7, 0xCD34), FpgaWrite(8, 0x0012)}},
    {"SetStrobeDelayTimeOutput1MapA", 100, nullptr, [](CUsbCamera& c) { return c.SetStrobeDelayTime(1, 0x20003); }, 0,
     {FpgaWrite(31, 2), FpgaWrite(32, 3)}},
    {"SetOutputIOPWMClampsTheHighTime", 1, nullptr, [](CUsbCamera& c) { return c.SetOutputIOPWM(0, 100, 300); }, 0,
     {FpgaWrite(22, 0), FpgaWrite(23, 100), FpgaWrite(20, 0), FpgaWrite(21, 100)}},
    {"SetOutputIOPWMMapB", 300, nullptr, [](CUsbCamera& c) { return c.SetOutputIOPWM(0, 0x120034, 0x050006); }, 0,
     {FpgaWrite(9, 0x34), FpgaWrite(8, 0x06), FpgaWrite(7, 0x1205)}},
    {"GetInputIOStateOnlyInput0", 1, nullptr, [](CUsbCamera& c) { uint32_t s; return c.GetInputIOState(1, &s); }, -4, {}},
    {"GetInputIOState", 1, [](CSimController& s) { s.Fpga().SetInputLevel(1); },
     [](CUsbCamera& c) { uint32_t s = 9; return c.GetInputIOState(0, &s) | (s == 1 ? 0 : -100); }, 0,
     {FpgaRead(130, 1)}},
    {"SetStrobeModeChecksTheModeFirst", 1, nullptr, [](CUsbCamera& c) { return c.SetStrobeMode(5, 2); }, -6, {}},
    {"SetOutputIOModeStrobeModesWriteNothing", 1, nullptr, [](CUsbCamera& c) { return c.SetOutputIOMode(0, 1); }, 0, {}},
    {"SetIoConfigMapB", 300, nullptr, [](CUsbCamera& c) { return c.SetIoConfig(0x3F, 2, 1, 1); }, 0,
     {FpgaWrite(10, (0x3F << 6) | (2 << 1) | 0x10 | 1)}},
};

class UsbCameraRequests : public UsbCameraOnSimulator,
                          public ::testing::WithParamInterface<RequestCase> {};

TEST_P(UsbCameraRequests, SendsExactlyTheseRequests)
{
    const RequestCase& c = GetParam();
    SimUsbCamera& camera = Open(c.deviceType);
    // Runs after Open and acts on the simulated parts directly, so it leaves nothing in the
    // request log.
    if (c.setup)
        m_Sim->WithController([&](CSimController& s) { c.setup(s); });
    EXPECT_EQ(c.call(camera), c.result);
    // Compares the whole log, so an extra, missing or reordered request fails even when the result
    // is right.
    EXPECT_EQ(Requests(), c.requests);
}

// The row names become test names, so they must be unique and hold only characters gtest accepts
// there: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Operations, UsbCameraRequests, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbCameraOnSimulator, EveryAnswerFaultGivesTransferFailureAfterOneRequest)
{
    struct Case {
        uint8_t code;
        SimFault fault;
        std::function<int(CUsbCamera&)> call;
    };
    // Where a lambda starts its output at 7, it also checks that the failed read left it
    // untouched. IsConnected returns a bool, so its lambda turns false into the number of the
    // common error code.
    const Case cases[] = {
        {0xD6, SimFault::TransferFailure, [](CUsbCamera& c) { return c.WriteFpgaReg(1, 2); }},
        {0xD6, SimFault::WrongStatus, [](CUsbCamera& c) { return c.WriteFpgaReg(1, 2); }},
        {0xD6, SimFault::ShortAnswer, [](CUsbCamera& c) { return c.WriteFpgaReg(1, 2); }},
        {0xD1, SimFault::WrongStatus, [](CUsbCamera& c) { uint16_t v = 7; int r = c.ReadSensorReg(0, &v); return v == 7 ? r : -100; }},
        {0xD1, SimFault::ShortAnswer, [](CUsbCamera& c) { uint16_t v = 7; int r = c.ReadSensorReg(0, &v); return v == 7 ? r : -100; }},
        {0xB9, SimFault::ShortAnswer, [](CUsbCamera& c) { uint16_t id = 7; int r = c.ReadBoardId(&id); return id == 7 ? r : -100; }},
        {0xB9, SimFault::TransferFailure, [](CUsbCamera& c) { return c.IsConnected() ? 0 : -13; }},
        {0xD3, SimFault::WrongStatus, [](CUsbCamera& c) { return c.SetSensorBus(0x20, 0x22); }},
        {0xE0, SimFault::WrongStatus, [](CUsbCamera& c) { return c.SetGpio(1, 1); }},
        {0xD4, SimFault::WrongStatus, [](CUsbCamera& c) { uint8_t b[4] = {}; return c.ReadBus(0x50, b, 4); }},
        {0xA9, SimFault::ShortAnswer, [](CUsbCamera& c) { uint8_t b[16]; return c.ReadEeprom(0, b, 16); }},
        {0xD7, SimFault::ShortAnswer, [](CUsbCamera& c) { uint32_t v; return c.ReadFpgaReg(129, &v); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "request 0x" << std::hex << int(c.code) << " fault "
                                          << int(c.fault));
        SimUsbCamera& camera = Open(1);
        // Gives the sensor register cases a bus to work on. It is sent before the log is cleared
        // and the fault is set, so neither of them sees it.
        camera.SetSensorBus(0x20, 0x22);
        ClearRequests();
        Fault(c.code, c.fault);
        EXPECT_EQ(c.call(camera), CAMERA_STATUS_TRANSFER_FAILED);
        // Exactly one request: a failed transfer is reported at once and not tried again.
        ASSERT_EQ(Requests().size(), 1u);
        EXPECT_EQ(Requests()[0].code, c.code);
    }
}

TEST_F(UsbCameraOnSimulator, GetFpgaVersionWritesZeroWhenTheReadFails)
{
    SimUsbCamera& camera = Open(1);
    Fault(0xD7, SimFault::TransferFailure);
    // A starting value other than zero proves that the failure path writes the output, unlike
    // ReadBoardId and ReadSensorReg, which leave it as it was.
    uint16_t version = 0x7777;
    EXPECT_EQ(camera.GetFpgaVersion(&version), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(version, 0);
}

TEST_F(UsbCameraOnSimulator, NullOutputsAreRefusedWithoutATransfer)
{
    SimUsbCamera& camera = Open(1);
    EXPECT_EQ(camera.ReadBoardId(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(camera.ReadFirmwareVersion(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(camera.ReadSensorReg(0, nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(camera.ReadFpgaReg(0, nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(camera.GetGpio(0, nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(camera.GetFpgaVersion(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(camera.GetInputIOState(0, nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    // The arguments are checked before anything is sent, so the log stays empty after all seven
    // calls.
    EXPECT_TRUE(Requests().empty());
}

// Each pair goes out high half first (map B's delay: low word, then bits
// 16-23), whatever order the compiler would give two operands of one `|`.
TEST_F(UsbCameraOnSimulator, MultiRegisterWritesSendEveryWriteInOrderAndReportTheOrOfTheirResults)
{
    struct Case {
        const char* name;
        uint32_t type;
        std::function<int(CUsbCamera&)> call;
        std::vector<uint16_t> registers; // in the order they must reach the FPGA
    };
    // The register order is part of the contract, since it fixes which half arrives first.
    // SetOutputIOPWM sends the pair that the strobe delay uses before the pair that the pulse
    // width uses.
    const Case cases[] = {
        {"SetTriggerTiming", 1, [](CUsbCamera& c) { return c.SetTriggerTiming(1, 2); }, {17, 18}},
        {"SetTriggerJitterTime", 1, [](CUsbCamera& c) { return c.SetTriggerJitterTime(0, 0x10002); }, {12, 13}},
        {"SetTriggerDelayTimeMapA", 1, [](CUsbCamera& c) { return c.SetTriggerDelayTime(0x10002); }, {14, 15}},
        {"SetTriggerDelayTimeMapB", 300, [](CUsbCamera& c) { return c.SetTriggerDelayTime(0x10002); }, {6, 5}},
        {"SetStrobeDelayTimeOutput0", 1, [](CUsbCamera& c) { return c.SetStrobeDelayTime(0, 5); }, {22, 23}},
        {"SetStrobeDelayTimeOutput1", 1, [](CUsbCamera& c) { return c.SetStrobeDelayTime(1, 5); }, {31, 32}},
        {"SetStrobePulseWidthOutput0", 1, [](CUsbCamera& c) { return c.SetStrobePulseWidth(0, 5); }, {20, 21}},
        {"SetStrobePulseWidthOutput1", 1, [](CUsbCamera& c) { return c.SetStrobePulseWidth(1, 5); }, {29, 30}},
        {"SetCaptureWindowMapB", 300, [](CUsbCamera& c) { return c.SetCaptureWindow(0, 0, 64, 64, 0, 0, 8); }, {1, 2}},
        {"SetCaptureWindowMapA", 1, [](CUsbCamera& c) { return c.SetCaptureWindow(0, 0, 64, 64, 0, 0, 8); },
         {25, 26, 27, 28, 33, 34}},
        {"SetOutputIOPWMOutput0", 1, [](CUsbCamera& c) { return c.SetOutputIOPWM(0, 10, 5); }, {22, 23, 20, 21}},
        {"SetOutputIOPWMOutput1", 1, [](CUsbCamera& c) { return c.SetOutputIOPWM(1, 10, 5); }, {31, 32, 29, 30}},
        {"SetIoConfig", 1, [](CUsbCamera& c) { return c.SetIoConfig(0, 0, 0, 0); }, {16}},
        {"SetStreamGate", 1, [](CUsbCamera& c) { return c.SetStreamGate(true); }, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimUsbCamera& camera = Open(c.type);
        // The later writes succeed with 0, so the OR of the results is exactly the one error code.
        // The list below then proves that the failure did not keep the remaining writes from going
        // out.
        Fault(0xD6, SimFault::WrongStatus); // the first write fails
        EXPECT_EQ(c.call(camera), CAMERA_STATUS_TRANSFER_FAILED);
        std::vector<uint16_t> written;
        for (const SimRequest& r : Requests())
            if (r.code == 0xD6)
                written.push_back(r.index);
        EXPECT_EQ(written, c.registers);
    }
}

// The exception to the rule of the test above: here a failed first write ends the operation. The
// count 0x10002 would need two writes, 1 to register 10 and 2 to register 11, and only the first
// is tried.
TEST_F(UsbCameraOnSimulator, MapATriggerFrameCountStopsAfterAFailedHighHalf)
{
    SimUsbCamera& camera = Open(1);
    Fault(0xD6, SimFault::TransferFailure);
    EXPECT_EQ(camera.SetTriggerFrameCount(0x10002), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(CountOf(0xD6), 1u);
}

TEST_F(UsbCameraOnSimulator, IoWordKeepsTheOtherFieldsThroughASequenceOfIoCalls)
{
    SimUsbCamera& camera = Open(1);
    Fpga().Write(16, 0x4200); // bits 9 and 14, which no output operation writes
    EXPECT_EQ(camera.SetTriggerSignalType(0, 2), 0);  // mode 3
    EXPECT_EQ(camera.SetInputIOMode(0, 0), 0);        // input flag
    EXPECT_EQ(camera.SetStrobeMode(1, 1), 0);
    EXPECT_EQ(camera.SetStrobePolarity(0, 1), 0);
    EXPECT_EQ(camera.SetOutputIOState(0, 0), 0);      // output 0 channel 3
    EXPECT_EQ(camera.SetOutputIOMode(1, 255), 0);     // output 1 channel 6
    EXPECT_EQ(camera.SetStrobePolarity(1, 1), 0);
    // The terms add up to 0xF6C7. Output 1 was first given a strobe mode and then mode 255, so
    // only channel 6 remains in its field, and each call had to merge its bits into what the
    // earlier ones left.
    EXPECT_EQ(Fpga().IoWord(), 0x0001 | (3 << 1) | (3 << 6) | 0x0200 | 0x0400 | (6 << 11) | 0x4000 | 0x8000);

    uint16_t outputs = 0, mode = 0, flag1 = 1, flag2 = 0;
    // The input flag is inverted: passing 0 above set bit 0, and passing 1 here clears it. The
    // word becomes 0xF6C6, and the outputs part is that shifted right by six, 0x3DB.
    EXPECT_EQ(camera.SetInputIOMode(0, 1), 0);
    EXPECT_EQ(camera.GetIoConfig(&outputs, &mode, &flag1, &flag2), 0);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(flag1, 0);
    EXPECT_EQ(flag2, 0);
    EXPECT_EQ(outputs, Fpga().IoWord() >> 6);
}

TEST_F(UsbCameraOnSimulator, AFailedReadOfAReadModifyWriteWritesNothing)
{
    struct Case {
        const char* name;
        uint32_t type;
        std::function<int(CUsbCamera&)> call;
    };
    const Case cases[] = {
        {"SetInputIOMode", 1, [](CUsbCamera& c) { return c.SetInputIOMode(0, 0); }},
        {"SetStrobeMode", 1, [](CUsbCamera& c) { return c.SetStrobeMode(0, 1); }},
        {"SetStrobePolarity", 1, [](CUsbCamera& c) { return c.SetStrobePolarity(1, 1); }},
        {"SetOutputIOMode", 1, [](CUsbCamera& c) { return c.SetOutputIOMode(0, 2); }},
        {"SetOutputIOState", 1, [](CUsbCamera& c) { return c.SetOutputIOState(1, 1); }},
        {"SetTriggerSignalType", 300, [](CUsbCamera& c) { return c.SetTriggerSignalType(0, 1); }},
        {"SetStrobeDelayTimeMapB", 300, [](CUsbCamera& c) { return c.SetStrobeDelayTime(0, 0x10000); }},
        {"SetStrobePulseWidthMapB", 300, [](CUsbCamera& c) { return c.SetStrobePulseWidth(0, 0x10000); }},
    };
    // These operations read a register, change their own bits and write it back. If the read
    // fails, the other fields are unknown, so writing would overwrite settings that belong to
    // other calls.
    for (const SimFault fault : {SimFault::TransferFailure, SimFault::WrongStatus, SimFault::ShortAnswer}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " fault " << int(fault));
            SimUsbCamera& camera = Open(c.type);
            Fault(0xD7, fault);
            EXPECT_EQ(c.call(camera), CAMERA_STATUS_TRANSFER_FAILED);
            // Only writes are counted, because the failed read itself is in the log.
            EXPECT_EQ(CountOf(0xD6), 0u);
        }
    }
}

TEST_F(UsbCameraOnSimulator, PauseRowsWaitOnTheClockAndSendNothing)
{
    SimUsbCamera& camera = Open(1);
    camera.SetSensorBus(0x20, 0x22);
    ClearRequests();
    const SensorRegRow rows[] = {{kSensorPauseRegister, 5}, {0x301A, 1}};
    // The first row is a pause and never reaches the sensor: its value goes to the clock as 5 ms,
    // and the log shows only the second row.
    EXPECT_EQ(camera.WriteSensorRegList(std::begin(rows), std::end(rows)), 0);
    EXPECT_EQ(m_Clock->Sleeps(), std::vector<uint32_t>{5});
    EXPECT_EQ(Requests(), (std::vector<SimRequest>{Req(0xD0, 1, 0x301A, kRead, {8})}));

    const SensorRegRow pauses[] = {{kSensorPauseRegister, 3}, {kSensorPauseRegister, 300}};
    // A list made only of pauses counts as a failure because no register was written, yet its
    // waits are still carried out: 5 + 3 + 300 gives the 308 ms below.
    EXPECT_EQ(camera.WriteSensorRegList(std::begin(pauses), std::end(pauses)), CAMERA_STATUS_FAILED);
    EXPECT_EQ(m_Clock->NowMs(), 308u);
    EXPECT_EQ(Requests().size(), 1u);
    // An empty range fails in the same way as a list without writes.
    EXPECT_EQ(camera.WriteSensorRegList(rows, rows), CAMERA_STATUS_FAILED);
}

TEST_F(UsbCameraOnSimulator, SensorRegisterListStopsAtTheFirstFailure)
{
    SimUsbCamera& camera = Open(1);
    camera.SetSensorBus(0x20, 0x22);
    ClearRequests();
    Fault(0xD0, SimFault::WrongStatus);
    const SensorRegRow rows[] = {{0x301A, 1}, {0x301C, 2}};
    EXPECT_EQ(camera.WriteSensorRegList(std::begin(rows), std::end(rows)), CAMERA_STATUS_TRANSFER_FAILED);
    // The second row is not sent, so a sensor may be left with only the rows before the failure
    // applied.
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(UsbCameraOnSimulator, FpgaRegisterListUsesTheLowHalvesAndStopsAtTheFirstFailure)
{
    SimUsbCamera& camera = Open(1);
    const FpgaRegRow rows[] = {{0x10013, 0x2ABCD}, {20, 3}, {21, 4}};
    // Register and value are cut to 16 bits: 0x10013 becomes 0x13 and 0x2ABCD becomes 0xABCD,
    // without an error for the bits that are lost.
    EXPECT_EQ(camera.WriteFpgaRegList(std::begin(rows), std::end(rows)), 0);
    EXPECT_EQ(Requests()[0], FpgaWrite(0x13, 0xABCD));
    ClearRequests();
    Fault(0xD6, SimFault::TransferFailure);
    EXPECT_EQ(camera.WriteFpgaRegList(std::begin(rows), std::end(rows)), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(camera.WriteFpgaRegList(rows, rows), CAMERA_STATUS_FAILED);
}

TEST_F(UsbCameraOnSimulator, ResetControllerWaitsTenMillisecondsAndStopsAfterAFailedHold)
{
    SimUsbCamera& camera = Open(1);
    EXPECT_EQ(camera.ResetController(), 0);
    // The only sleep of the call, taken from the manual clock, so the test does not really wait.
    EXPECT_EQ(m_Clock->Sleeps(), std::vector<uint32_t>{10});
    EXPECT_FALSE(m_Sim->WithController([](CSimController& c) { return c.CpuHeldInReset(); }));
    ClearRequests();
    Fault(0xA0, SimFault::TransferFailure);
    EXPECT_EQ(camera.ResetController(), CAMERA_STATUS_TRANSFER_FAILED);
    // The release is not sent when the hold has failed.
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(UsbCameraOnSimulator, ALargeWriteGrowsTheRequestBufferOnce)
{
    SimUsbCamera& camera = Open(1);
    EXPECT_EQ(camera.RequestBufferBytes(), 1024u);
    std::vector<uint8_t> data(1024, 0x3C);
    EXPECT_EQ(camera.WriteEeprom(0, data.data(), 1024), 0);
    // The buffer needs ten bytes more than the payload, so 1024 bytes of data no longer fit into
    // the first 1024. The small write afterwards shows that the larger buffer is kept and not
    // shrunk.
    EXPECT_EQ(camera.RequestBufferBytes(), 1034u);
    EXPECT_EQ(Requests()[0].bytes, data);
    EXPECT_EQ(camera.WriteEeprom(0, data.data(), 4), 0);
    EXPECT_EQ(camera.RequestBufferBytes(), 1034u);
}

TEST_F(UsbCameraOnSimulator, StartAndStopTransferSwitchTheController)
{
    SimUsbCamera& camera = Open(1);
    EXPECT_EQ(camera.StartTransfer(), 0);
    EXPECT_TRUE(m_Sim->WithController([](CSimController& c) { return c.Transferring(); }));
    EXPECT_EQ(camera.StopTransfer(), 0);
    EXPECT_FALSE(m_Sim->WithController([](CSimController& c) { return c.Transferring(); }));
    EXPECT_EQ(Requests(), (std::vector<SimRequest>{Req(0xB7, 0, 0, kRead, {0}), Req(0xB8, 0, 0, kRead, {0})}));
}

TEST_F(UsbCameraOnSimulator, AnUnpluggedCameraFailsEveryRequest)
{
    SimUsbCamera& camera = Open(1);
    EXPECT_TRUE(camera.IsConnected());
    m_Sim->Unplug();
    EXPECT_FALSE(camera.IsConnected());
    // The log does not grow: the request fails before it gets to the controller. The simulated
    // camera object itself lives on, so its log can still be read after unplugging.
    EXPECT_EQ(camera.WriteFpgaReg(1, 1), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_TRUE(Requests().size() == 1u); // only the first alive check reached it
}

TEST(DeviceType, FollowsTheModelCode)
{
    // The whole code decides, not its upper half: 0xAA000001 is type 1 while 0xAA000002 is type 0.
    // The order is not always rising either, as 0xAA030002 is type 5 and 0xAA030001 is type 6.
    // Codes without an entry give type 0.
    const ModelCodeType cases[] = {
        {0xAA000001, 1},   {0xAA010001, 2},   {0xAA010002, 3},   {0xAA020001, 4},
        {0xAA030002, 5},   {0xAA030001, 6},   {0xAA210001, 100}, {0xAA220003, 101},
        {0xAA220002, 102}, {0xAA220001, 103}, {0xAA220004, 104}, {0xAA220005, 105},
        {0xAA040001, 300}, {0xAA050001, 301}, {0xAA060001, 302}, {0xAA070001, 303},
        {0xAA000002, 0},   {0x00000001, 0},   {0xAA210002, 0},   {0xFFFFFFFF, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceTypeFromModelCode(c.modelCode), c.deviceType) << std::hex << c.modelCode;
}

TEST(DeviceType, KnownTypesCarryASixteenByteFrameHeader)
{
    for (uint32_t type : {1u, 6u, 100u, 105u, 300u, 303u})
        EXPECT_EQ(GetFrameExtraBytes(type), 16u) << type;
    // Values just past the known groups, such as 7, 99 and 304, must get no header. A wrong size
    // here would shift the start of the image and the length of each read.
    for (uint32_t type : {0u, 7u, 99u, 200u, 304u})
        EXPECT_EQ(GetFrameExtraBytes(type), 0u) << type;
}

} // namespace
