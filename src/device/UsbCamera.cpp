/*
 * Carries out camera operations as vendor control transfers. Small request helpers send a transfer
 * and check its status byte, the register calls are built on them, and the capture, trigger,
 * strobe and IO setters are built on the register calls. m_DeviceType decides which FPGA register
 * map a setter addresses, so it has to be right before setters are called. Input and output
 * settings share one configuration word, which is changed by reading it, editing one part and
 * writing it back. Setters that join several results with OR carry on after a failed write.
 */
#include "device/UsbCamera.h"

#include "device/DeviceTypes.h"
#include "platform/Clock.h"
#include "platform/DriverInterface.h"

#include <algorithm>
#include <cstring>

namespace {

// FPGA registers of map A (types 1-6, 100-105; 303 and 0 take its paths).
enum MapARegister : uint16_t {
    kARingBaseHigh = 0,
    kARingBaseLow = 1,
    kARingSizeHigh = 2,
    kARingSizeLow = 3,
    // One register with two fields: the ring mode from bit 14 up, and the high half of the frame
    // byte count below it.
    kARingModeBytesHigh = 4,
    kARingBytesLow = 5,
    kAStreamGate = 7,
    kATriggerCountHigh = 10,
    kATriggerCountLow = 11,
    kAJitterHigh = 12,
    kAJitterLow = 13,
    kADelayHigh = 14,
    kADelayLow = 15,
    kAIoConfig = 16,
    kATriggerTimingA = 17,
    kATriggerTimingB = 18,
    kACaptureControl = 19,
    kAOut0WidthHigh = 20,
    kAOut0WidthLow = 21,
    kAOut0DelayHigh = 22,
    kAOut0DelayLow = 23,
    kAWindowY = 25,
    kAWindowX = 26,
    kAWindowA = 27,
    kAWindowB = 28,
    kAOut1WidthHigh = 29,
    kAOut1WidthLow = 30,
    kAOut1DelayHigh = 31,
    kAOut1DelayLow = 32,
    kAFrameBytesHigh = 33,
    kAFrameBytesLow = 34,
    kASyncA = 35,
    kASyncB = 36,
    kASyncC = 37,
    kAGuidePort = 132,
};

// FPGA registers of map B (types 300-302).
enum MapBRegister : uint16_t {
    // The numbers overlap map A with other meanings: register 1 is half of the ring base there and
    // half of the frame size here. The map must be chosen before a number is used.
    kBCaptureControl = 0,
    kBFrameBytesHigh = 1,
    kBFrameBytesLow = 2,
    kBTriggerCount = 3,
    kBJitter = 4,
    kBDelayHigh = 5,
    kBDelayLow = 6,
    kBTimingHigh = 7, // bits 16-23 of the strobe delay (high byte) and width (low byte)
    kBOut0Width = 8,
    kBOut0Delay = 9,
    kBIoConfig = 10,
    kBTriggerTiming = 11,
};

// Registers of both maps.
constexpr uint16_t kCommandRegister = 128;
constexpr uint16_t kFpgaVersionRegister = 129;
constexpr uint16_t kInputLevelRegister = 130;
constexpr uint16_t kCommandSoftTrigger = 1;
constexpr uint16_t kCommandResetTimestamp = 2;

constexpr uint16_t kStreamGateOpen = 0;
constexpr uint16_t kStreamGateClosed = 1;
// Map B times have 24 bits: 16 in a register of their own and 8 in a second one.
constexpr uint32_t kMaxMapBTime = 0xFFFFFF;
constexpr uint32_t kRingModeShift = 14;
constexpr uint32_t kGuideDirectionShift = 14;
// The 14 bits below the direction field.
constexpr uint32_t kMaxGuideDuration = 0x3FFF;
constexpr uint32_t kGuidePortDeviceType = 105;
constexpr uint32_t kResetHoldMs = 10;
constexpr uint8_t kCpuHold = 1;
constexpr uint8_t kCpuRun = 0;
// Room for the status byte and the 255 data bytes that an 8-bit length can ask for.
constexpr std::size_t kBusAnswerBytes = 260;
constexpr uint16_t kRegisterAnswerBytes = 3; // u16 value, status
// SetTriggerSignalType stores the type plus one, so the largest value is 5, which fits the 3-bit
// mode field.
constexpr uint32_t kMaxTriggerSignalType = 4;

// IO configuration word.
constexpr uint32_t kIoOutputsShift = 6;
constexpr uint32_t kIoModeShift = 1;
constexpr uint32_t kIoModeMask = 7;
constexpr uint16_t kIoFlag1Bit = 0x10;
constexpr uint16_t kIoFlag2Bit = 0x01;
constexpr uint32_t kChannelModeMask = 7;
constexpr uint32_t kOutputFieldShift = 5; // output 1's field in the outputs part
constexpr uint32_t kPolarityShift = 4;    // within an output's field
// Values of an output's 3-bit mode field. SetStrobeMode writes 0 and 1 into the same field, so
// strobe, fixed level and the other modes replace one another.
enum ChannelMode : uint32_t {
    kChannelOutputOn = 2,
    kChannelOutputOff = 3,
    kChannelOutputMode2 = 4,
    kChannelOutputMode255 = 6,
};
constexpr uint32_t kOutputIoMode2 = 2;
constexpr uint32_t kOutputIoMode255 = 255;

uint16_t High(uint32_t value)
{
    return static_cast<uint16_t>(value >> 16);
}

uint16_t Low(uint32_t value)
{
    return static_cast<uint16_t>(value);
}

uint16_t Bits16To23(uint32_t value)
{
    return static_cast<uint16_t>((value >> 16) & 0xFF);
}

uint16_t IoConfigRegister(uint32_t deviceType)
{
    // Both branches are cast because the enumerators belong to different enum types.
    return UsesRegisterMapB(deviceType) ? uint16_t(kBIoConfig) : uint16_t(kAIoConfig);
}

// Checked before the field helpers are used: output 2 would land outside the two fields, and
// output 7 would shift by 35, past the word.
bool IsOutput0Or1(uint32_t output)
{
    return output == 0 || output == 1;
}

uint32_t OutputFieldShift(uint32_t output)
{
    return output * kOutputFieldShift;
}

uint32_t WithChannelMode(uint32_t outputs, uint32_t output, uint32_t mode)
{
    // Clears the three mode bits before setting them, which keeps the polarity and the other
    // output. Outputs 0x1F with mode 2 for output 1: 0xE0 is cleared, 0x40 is set, giving 0x5F.
    const uint32_t shift = OutputFieldShift(output);
    return (outputs & ~(kChannelModeMask << shift)) | ((mode & kChannelModeMask) << shift);
}

uint32_t WithPolarity(uint32_t outputs, uint32_t output, bool set)
{
    // Bit 4 for output 0 and bit 9 for output 1, just above the mode bits with one bit between.
    const uint32_t bit = 1u << (OutputFieldShift(output) + kPolarityShift);
    return set ? (outputs | bit) : (outputs & ~bit);
}

} // namespace

// ---- Requests ----

// A read whose answer is one status byte.
static int StatusRequest(CUsbCamera& camera, uint8_t request, uint16_t value, uint16_t index,
                         uint8_t expected)
{
    // The arguments travel in value and index, so even a write command goes out as a one-byte
    // read. A transfer that succeeds with another status still counts as failed.
    uint8_t status = 0;
    const int result = camera.ControlTransfer(request, value, index, sizeof(status), &status, 0, nullptr);
    if (result != CAMERA_STATUS_SUCCESS)
        return result;
    return status == expected ? CAMERA_STATUS_SUCCESS : CAMERA_STATUS_TRANSFER_FAILED;
}

// A read of a 16-bit value followed by the status byte 8.
static int RegisterRead(CUsbCamera& camera, uint8_t request, uint16_t reg, uint16_t& value)
{
    uint8_t answer[kRegisterAnswerBytes] = {};
    const int result = camera.ControlTransfer(request, 0, reg, sizeof(answer), answer, 0, nullptr);
    if (result != CAMERA_STATUS_SUCCESS)
        return result;
    // The status is checked before `value` is assigned, so a rejected read leaves the caller's
    // variable alone.
    if (answer[2] != kBusStatusOk)
        return CAMERA_STATUS_TRANSFER_FAILED;
    // The low byte comes first: 0x34, 0x12 reads as 0x1234.
    value = static_cast<uint16_t>(answer[0] | (answer[1] << 8));
    return CAMERA_STATUS_SUCCESS;
}

// A read of a 16-bit word with no status byte.
static int WordRead(CUsbCamera& camera, uint8_t request, uint16_t* out)
{
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // Read into a local first, so *out changes only when the transfer succeeds.
    uint16_t word = 0;
    const int result = camera.ControlTransfer(request, 0, 0, sizeof(word), &word, 0, nullptr);
    if (result == CAMERA_STATUS_SUCCESS)
        *out = word;
    return result;
}

static uint16_t PackTwo(uint8_t low, uint8_t high)
{
    // PackTwo(5, 1) gives 0x0105: the first argument is the low byte of the request's value field.
    return static_cast<uint16_t>((high << 8) | low);
}

bool CUsbCamera::IsConnected()
{
    // Asks the device on every call instead of keeping a flag, so one failed transfer already
    // reads as not connected. The id itself is discarded.
    uint16_t id = 0;
    return ReadBoardId(&id) == CAMERA_STATUS_SUCCESS;
}

int CUsbCamera::ReadBoardId(uint16_t* id)
{
    return WordRead(*this, kReqBoardId, id);
}

int CUsbCamera::ReadFirmwareVersion(uint16_t* version)
{
    return WordRead(*this, kReqFirmwareVersion, version);
}

int CUsbCamera::VendorCommandB0()
{
    // Commands, sensor bus selection and GPIO setters expect kCommandStatusOk, while register
    // writes expect kBusStatusOk. The two are not interchangeable.
    return StatusRequest(*this, kReqCommandB0, 0, 0, kCommandStatusOk);
}

int CUsbCamera::FpgaCommand(uint8_t a, uint8_t b)
{
    return StatusRequest(*this, kReqFpgaCommand, PackTwo(a, b), 0, kCommandStatusOk);
}

int CUsbCamera::ResetController()
{
    // Held across both writes and the pause, so that code taking the same lock cannot get between
    // hold and run.
    std::lock_guard lock(m_DeviceLock);
    const uint8_t hold = kCpuHold;
    const int result = ControlTransfer(kReqResetCpu, kCpuControlRegister, 0, 0, nullptr, 1, &hold);
    if (result != CAMERA_STATUS_SUCCESS)
        return result;
    // The controller stays in hold for this long before it is let run. If the hold write failed,
    // neither the pause nor the run write happens.
    SleepMs(kResetHoldMs);
    const uint8_t run = kCpuRun;
    return ControlTransfer(kReqResetCpu, kCpuControlRegister, 0, 0, nullptr, 1, &run);
}

// ---- Sensor bus and generic bus ----

int CUsbCamera::SetSensorBus(uint8_t a, uint8_t b)
{
    return StatusRequest(*this, kReqSensorBus, PackTwo(a, b), 0, kCommandStatusOk);
}

int CUsbCamera::WriteSensorReg(uint16_t reg, uint16_t value)
{
    return StatusRequest(*this, kReqWriteSensor, value, reg, kBusStatusOk);
}

int CUsbCamera::WriteSensorRegList(const SensorRegRow* begin, const SensorRegRow* end)
{
    // An empty list gives this result too. After at least one write, the result is that of the
    // last write, even when pauses follow it.
    int result = CAMERA_STATUS_FAILED; // also the answer of a list of pauses only
    if (!begin || !end)
        return result;
    for (const SensorRegRow* row = begin; row < end; ++row) {
        // A row with this register number is not sent: its value is a pause in milliseconds, which
        // takes effect between the writes around it.
        if (row->reg == kSensorPauseRegister) {
            SleepMs(row->value);
            continue;
        }
        result = WriteSensorReg(row->reg, row->value);
        // Stops at the first failure. The rows before it have already been applied and are not
        // undone.
        if (result != CAMERA_STATUS_SUCCESS)
            return result;
    }
    return result;
}

int CUsbCamera::ReadSensorReg(uint16_t reg, uint16_t* value)
{
    // Needed here because RegisterRead takes a reference.
    if (!value)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return RegisterRead(*this, kReqReadSensor, reg, *value);
}

int CUsbCamera::WriteBus(uint8_t address, const uint8_t* data, uint8_t length)
{
    if (length != 0 && !data)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // No status byte is read back, so success speaks for the transfer alone. The address travels
    // in the value field.
    return ControlTransfer(kReqBus, address, 0, 0, nullptr, length, data);
}

int CUsbCamera::ReadBus(uint8_t address, uint8_t* data, uint8_t length)
{
    uint8_t answer[kBusAnswerBytes] = {};
    // One byte more than asked for, since the status comes first. A length of 0 therefore still
    // reads the status and can be used to see whether an address answers.
    const uint16_t answerBytes = static_cast<uint16_t>(length + 1);
    const int result = ControlTransfer(kReqBus, address, 0, answerBytes, answer, 0, nullptr);
    if (result != CAMERA_STATUS_SUCCESS)
        return result;
    if (answer[0] != kBusStatusOk)
        return CAMERA_STATUS_TRANSFER_FAILED;
    // A null `data` is allowed and discards the bytes. After a failure the buffer is unchanged.
    if (data)
        std::memcpy(data, answer + 1, length);
    return CAMERA_STATUS_SUCCESS;
}

// ---- FPGA registers ----

int CUsbCamera::WriteFpgaReg(uint16_t reg, uint16_t value)
{
    return StatusRequest(*this, kReqWriteFpga, value, reg, kBusStatusOk);
}

int CUsbCamera::WriteFpgaRegList(const FpgaRegRow* begin, const FpgaRegRow* end)
{
    // An empty list is a failure, as in WriteSensorRegList. There is no pause row here: every row
    // is written.
    if (!begin || !end || begin >= end)
        return CAMERA_STATUS_FAILED;
    for (const FpgaRegRow* row = begin; row < end; ++row) {
        // Only the low 16 bits of register and value go out.
        const int result = WriteFpgaReg(Low(row->reg), Low(row->value));
        if (result != CAMERA_STATUS_SUCCESS)
            return result;
    }
    return CAMERA_STATUS_SUCCESS;
}

int CUsbCamera::ReadFpgaReg(uint16_t reg, uint32_t* value)
{
    if (!value)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // Widens the 16-bit register for the caller, so the upper half of *value is 0 on success.
    // *value is left alone on failure.
    uint16_t word = 0;
    const int result = RegisterRead(*this, kReqReadFpga, reg, word);
    if (result == CAMERA_STATUS_SUCCESS)
        *value = word;
    return result;
}

int CUsbCamera::GetFpgaVersion(uint16_t* version)
{
    if (!version)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // Must start at 0, because it is copied out whatever the read returns.
    uint32_t word = 0;
    const int result = ReadFpgaReg(kFpgaVersionRegister, &word);
    *version = Low(word); // written even when the read fails (then 0)
    return result;
}

// ---- GPIO ----

int CUsbCamera::SetGpioDirection(uint8_t pin, uint8_t direction)
{
    return StatusRequest(*this, kReqGpioDirection, PackTwo(pin, direction), 0, kCommandStatusOk);
}

int CUsbCamera::SetGpio(uint8_t pin, uint8_t level)
{
    return StatusRequest(*this, kReqSetGpio, PackTwo(pin, level), 0, kCommandStatusOk);
}

int CUsbCamera::GetGpio(uint8_t pin, uint8_t* level)
{
    if (!level)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // The answer is the level itself with no status byte, so only the transfer result tells
    // success. *level is unchanged on failure.
    uint8_t answer = 0;
    const int result = ControlTransfer(kReqGetGpio, pin, 0, sizeof(answer), &answer, 0, nullptr);
    if (result == CAMERA_STATUS_SUCCESS)
        *level = answer;
    return result;
}

// ---- EEPROM and flash ----

int CUsbCamera::WriteEeprom(uint16_t address, const void* data, uint16_t length)
{
    if (length != 0 && !data)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // The read and write share one request code, and the direction follows from which length is
    // not 0.
    return ControlTransfer(kReqEeprom, address, 0, 0, nullptr, length, data);
}

int CUsbCamera::ReadEeprom(uint16_t address, void* data, uint16_t length)
{
    if (length == 0)
        return CAMERA_STATUS_SUCCESS; // would otherwise go out as a write
    if (!data)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ControlTransfer(kReqEeprom, address, 0, length, data, 0, nullptr);
}

int CUsbCamera::EraseFlash(uint32_t address, uint8_t mode)
{
    // Unlike reading and writing flash, the address travels as data here and the index carries the
    // mode. 0x00012345 goes out as 45 23 01 00.
    uint8_t bytes[sizeof(address)];
    std::memcpy(bytes, &address, sizeof(address)); // little-endian, as the controller reads it
    return ControlTransfer(kReqEraseFlash, 0, mode, 0, nullptr, sizeof(bytes), bytes);
}

int CUsbCamera::ReadFlash(uint32_t address, uint16_t length, void* data)
{
    // A read length of 0 would make the transfer a write, as with the EEPROM.
    if (length == 0)
        return CAMERA_STATUS_SUCCESS;
    if (!data)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // The address is split over the two request fields: 0x00012345 gives value 0x0001 and index
    // 0x2345.
    return ControlTransfer(kReqReadFlash, High(address), Low(address), length, data, 0, nullptr);
}

int CUsbCamera::WriteFlash(uint32_t address, uint16_t length, const void* data)
{
    if (length != 0 && !data)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ControlTransfer(kReqWriteFlash, High(address), Low(address), 0, nullptr, length, data);
}

// Two registers in this order: the operands of one `|` may be evaluated
// either way round, and the FPGA takes a pair as it arrives. The OR of both
// results, the second written even when the first failed.
static int WriteTwo(CUsbCamera& camera, uint16_t firstReg, uint16_t firstValue, uint16_t secondReg,
                    uint16_t secondValue)
{
    const int first = camera.WriteFpgaReg(firstReg, firstValue);
    // Two different error codes can OR into a third, so the result shows that something failed but
    // not reliably what.
    return first | camera.WriteFpgaReg(secondReg, secondValue);
}

// A 32-bit quantity, high half first.
static int WritePair(CUsbCamera& camera, uint16_t highReg, uint16_t lowReg, uint32_t value)
{
    // 0x00012345 writes 0x0001 to the high register, then 0x2345 to the low one.
    return WriteTwo(camera, highReg, High(value), lowReg, Low(value));
}

// ---- Capture and frame ring ----

int CUsbCamera::SetStreamGate(bool open)
{
    // Map B has no gate register. Success lets common start and stop code run on both families.
    if (IsMapBFamily(m_DeviceType))
        return CAMERA_STATUS_SUCCESS;
    // The register is inverted: 0 opens the stream and 1 closes it.
    return WriteFpgaReg(kAStreamGate, open ? kStreamGateOpen : kStreamGateClosed);
}

int CUsbCamera::SetCaptureControl(uint16_t word)
{
    return WriteFpgaReg(IsMapBFamily(m_DeviceType) ? uint16_t(kBCaptureControl) : uint16_t(kACaptureControl), word);
}

int CUsbCamera::SetCaptureWindow(uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                                 uint16_t a, uint16_t b, uint8_t bitsPerPixel)
{
    // The product is in bits and has to stay below 2^32 before the division. 1920 x 1080 at 12
    // bits gives 3110400 bytes, 0x2F7600, sent as 0x002F and 0x7600. A partial last byte is
    // dropped.
    const uint32_t frameBytes = uint32_t(width) * height * bitsPerPixel / 8;
    // This map takes just the byte count. Position, a and b are not sent.
    if (UsesRegisterMapB(m_DeviceType))
        return WritePair(*this, kBFrameBytesHigh, kBFrameBytesLow, frameBytes);
    // Later writes go out even if an earlier one fails, so an error can leave the window partly
    // updated.
    int result = WriteFpgaReg(kAWindowY, y);
    result |= WriteFpgaReg(kAWindowX, x);
    result |= WriteFpgaReg(kAWindowA, a);
    result |= WriteFpgaReg(kAWindowB, b);
    result |= WriteFpgaReg(kAFrameBytesHigh, High(frameBytes));
    result |= WriteFpgaReg(kAFrameBytesLow, Low(frameBytes));
    return result;
}

int CUsbCamera::SetSyncTiming(uint16_t a, uint16_t b, uint8_t c)
{
    if (UsesRegisterMapB(m_DeviceType))
        return CAMERA_STATUS_SUCCESS;
    // The registers hold values less one. With a = 100, b = 50 and c = 10 they get 99, 39 and 9.
    // This needs a and c to be at least 1 and b greater than c, or the 16-bit values wrap: a = 0
    // would write 0xFFFF.
    int result = WriteFpgaReg(kASyncA, static_cast<uint16_t>(a - 1));
    result |= WriteFpgaReg(kASyncB, static_cast<uint16_t>(b - c - 1));
    result |= WriteFpgaReg(kASyncC, static_cast<uint16_t>(c - 1));
    return result;
}

int CUsbCamera::SetFrameRing(uint32_t base, uint32_t size, uint32_t frameBytes, uint8_t mode)
{
    if (UsesRegisterMapB(m_DeviceType))
        return CAMERA_STATUS_SUCCESS;
    int result = WriteFpgaReg(kARingBaseHigh, High(base));
    result |= WriteFpgaReg(kARingBaseLow, Low(base));
    result |= WriteFpgaReg(kARingSizeHigh, High(size));
    result |= WriteFpgaReg(kARingSizeLow, Low(size));
    // Mode 2 with 0x2F7600 bytes gives 0x802F. Two bits of the mode fit, and the byte count must
    // stay below 2^30 to keep clear of them.
    result |= WriteFpgaReg(kARingModeBytesHigh,
                           static_cast<uint16_t>((uint32_t(mode) << kRingModeShift) | High(frameBytes)));
    result |= WriteFpgaReg(kARingBytesLow, Low(frameBytes));
    return result;
}

// ---- Trigger ----

int CUsbCamera::SetTriggerTiming(uint16_t a, uint16_t b)
{
    // Map B has one timing register, so b is ignored.
    if (UsesRegisterMapB(m_DeviceType))
        return WriteFpgaReg(kBTriggerTiming, a);
    // Reached for a device type in neither map. Refusing it avoids writing to registers of unknown
    // meaning.
    if (!UsesRegisterMapA(m_DeviceType))
        return CAMERA_STATUS_NOT_SUPPORTED;
    return WriteTwo(*this, kATriggerTimingA, a, kATriggerTimingB, b);
}

int CUsbCamera::SetTriggerFrameCount(uint32_t count)
{
    // A request for no frames is taken as one frame.
    if (count == 0)
        count = 1;
    if (UsesRegisterMapB(m_DeviceType))
        return WriteFpgaReg(kBTriggerCount, Low(count));
    if (!UsesRegisterMapA(m_DeviceType))
        return CAMERA_STATUS_NOT_SUPPORTED;
    // Unlike WritePair, this stops after a failed high half and leaves the low half as it was.
    const int result = WriteFpgaReg(kATriggerCountHigh, High(count));
    if (result != CAMERA_STATUS_SUCCESS)
        return result;
    return WriteFpgaReg(kATriggerCountLow, Low(count));
}

int CUsbCamera::SetTriggerJitterTime(uint32_t, uint32_t time)
{
    // Map B has 16 bits for this time, map A 32. The first argument, the input, is ignored on
    // both.
    if (UsesRegisterMapB(m_DeviceType))
        return WriteFpgaReg(kBJitter, Low(time));
    if (!UsesRegisterMapA(m_DeviceType))
        return CAMERA_STATUS_NOT_SUPPORTED;
    return WritePair(*this, kAJitterHigh, kAJitterLow, time);
}

int CUsbCamera::SetTriggerDelayTime(uint32_t delay)
{
    if (UsesRegisterMapB(m_DeviceType)) {
        // Refused rather than cut, since dropping the upper bits would turn a long delay into a
        // short one.
        if (delay > kMaxMapBTime)
            return CAMERA_STATUS_OUT_OF_RANGE;
        // The low half goes first here, the reverse of map A. A delay of 0x012345 writes 0x2345 to
        // register 6, then 0x01 to register 5.
        return WriteTwo(*this, kBDelayLow, Low(delay), kBDelayHigh, Bits16To23(delay));
    }
    if (!UsesRegisterMapA(m_DeviceType))
        return CAMERA_STATUS_NOT_SUPPORTED;
    return WritePair(*this, kADelayHigh, kADelayLow, delay);
}

int CUsbCamera::SetTriggerSignalType(uint32_t, uint32_t type)
{
    if (!UsesRegisterMapA(m_DeviceType) && !UsesRegisterMapB(m_DeviceType))
        return CAMERA_STATUS_NOT_SUPPORTED;
    uint16_t outputs = 0, mode = 0, flag1 = 0, flag2 = 0;
    // The word is read before the type is checked, so a failed read is reported even for a bad
    // type. The outputs and both flags are needed to write the word back unchanged around the new
    // mode.
    const int result = GetIoConfig(&outputs, &mode, &flag1, &flag2);
    if (result != CAMERA_STATUS_SUCCESS)
        return result;
    if (type > kMaxTriggerSignalType)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // Types 0 to 4 become modes 1 to 5.
    return SetIoConfig(outputs, type + 1, flag1, flag2);
}

int CUsbCamera::FpgaSoftTrigger()
{
    // Register 128 takes command codes, not a setting. This one is sent for any device type, while
    // ResetTimestamp refuses an unknown one.
    return WriteFpgaReg(kCommandRegister, kCommandSoftTrigger);
}

int CUsbCamera::ResetTimestamp()
{
    if (m_DeviceType == kUnknownDeviceType)
        return CAMERA_STATUS_NOT_SUPPORTED;
    return WriteFpgaReg(kCommandRegister, kCommandResetTimestamp);
}

// ---- IO configuration word ----

int CUsbCamera::SetIoConfig(uint32_t outputs, uint32_t mode, uint16_t flag1, uint16_t flag2)
{
    // Bit 0 is flag2, bits 1-3 the mode, bit 4 flag1, and the outputs start at bit 6. Outputs
    // 0x40, mode 1 and flag2 set give 0x1003. The mode is not masked and must stay below 8, or it
    // runs into flag1's bit.
    const uint16_t word = static_cast<uint16_t>((outputs << kIoOutputsShift) | (mode << kIoModeShift) |
                                                (flag1 != 0 ? kIoFlag1Bit : 0) |
                                                (flag2 != 0 ? kIoFlag2Bit : 0));
    return WriteFpgaReg(IoConfigRegister(m_DeviceType), word);
}

int CUsbCamera::GetIoConfig(uint16_t* outputs, uint16_t* mode, uint16_t* flag1, uint16_t* flag2)
{
    uint32_t word = 0;
    const int result = ReadFpgaReg(IoConfigRegister(m_DeviceType), &word);
    if (result != CAMERA_STATUS_SUCCESS)
        return result;
    // Any pointer may be null if that part is not wanted. The outputs part has 10 bits, 5 for each
    // output. After a failed read nothing is written.
    if (outputs)
        *outputs = static_cast<uint16_t>(word >> kIoOutputsShift);
    if (mode)
        *mode = static_cast<uint16_t>((word >> kIoModeShift) & kIoModeMask);
    if (flag1)
        *flag1 = (word & kIoFlag1Bit) ? 1 : 0;
    if (flag2)
        *flag2 = (word & kIoFlag2Bit) ? 1 : 0;
    return CAMERA_STATUS_SUCCESS;
}

// Reads the word, lets `change` edit its parts, writes all of them back; a
// failed read is returned and nothing is written.
struct IoConfigParts {
    uint32_t outputs;
    uint32_t mode;
    uint16_t flag1;
    uint16_t flag2;
};

template <typename Change> static int ModifyIoConfig(CUsbCamera& camera, Change change)
{
    uint16_t outputs = 0, mode = 0, flag1 = 0, flag2 = 0;
    const int result = camera.GetIoConfig(&outputs, &mode, &flag1, &flag2);
    if (result != CAMERA_STATUS_SUCCESS)
        return result;
    // The fields a setter does not touch go back as they were read, so settings of the other
    // output and of the input survive.
    IoConfigParts parts{outputs, mode, flag1, flag2};
    change(parts);
    return camera.SetIoConfig(parts.outputs, parts.mode, parts.flag1, parts.flag2);
}

int CUsbCamera::SetInputIOMode(uint32_t, uint32_t mode)
{
    // The flag is inverted: mode 0 sets it, any other mode clears it. The input number is ignored.
    return ModifyIoConfig(*this, [&](IoConfigParts& p) { p.flag2 = mode == 0 ? 1 : 0; });
}

int CUsbCamera::SetStrobeMode(uint32_t output, uint32_t mode)
{
    // Checked before the output number, so a call with both wrong reports the invalid argument.
    if (mode != 0 && mode != 1)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (!IsOutput0Or1(output))
        return CAMERA_STATUS_NOT_SUPPORTED;
    return ModifyIoConfig(*this, [&](IoConfigParts& p) { p.outputs = WithChannelMode(p.outputs, output, mode); });
}

int CUsbCamera::SetStrobePolarity(uint32_t output, uint32_t polarity)
{
    if (!IsOutput0Or1(output))
        return CAMERA_STATUS_NOT_SUPPORTED;
    return ModifyIoConfig(*this, [&](IoConfigParts& p) { p.outputs = WithPolarity(p.outputs, output, polarity != 0); });
}

int CUsbCamera::SetOutputIOMode(uint32_t output, uint32_t mode)
{
    if (!IsOutput0Or1(output))
        return CAMERA_STATUS_NOT_SUPPORTED;
    // Nothing is written, so an output set to a fixed level stays there until SetStrobeMode
    // changes its field.
    if (mode == 0 || mode == 1)
        return CAMERA_STATUS_SUCCESS; // the strobe modes keep their channel
    uint32_t channel = 0;
    // The caller's numbers are not the field values: 2 becomes 4 and 255 becomes 6. Other numbers
    // are rejected before the device is touched.
    if (mode == kOutputIoMode2)
        channel = kChannelOutputMode2;
    else if (mode == kOutputIoMode255)
        channel = kChannelOutputMode255;
    else
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ModifyIoConfig(*this, [&](IoConfigParts& p) { p.outputs = WithChannelMode(p.outputs, output, channel); });
}

int CUsbCamera::SetOutputIOState(uint32_t output, uint32_t state)
{
    if (!IsOutput0Or1(output))
        return CAMERA_STATUS_NOT_SUPPORTED;
    // A fixed level is itself a channel mode, 2 for on and 3 for off, so this ends strobe or PWM
    // use of the output.
    const uint32_t channel = state != 0 ? kChannelOutputOn : kChannelOutputOff;
    return ModifyIoConfig(*this, [&](IoConfigParts& p) { p.outputs = WithChannelMode(p.outputs, output, channel); });
}

int CUsbCamera::GetInputIOState(uint32_t input, uint32_t* state)
{
    if (input != 0)
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (!state)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // *state gets the whole register word on success and 0 on failure, so the return code is
    // needed to tell a low input from an error.
    uint32_t level = 0;
    const int result = ReadFpgaReg(kInputLevelRegister, &level);
    *state = result == CAMERA_STATUS_SUCCESS ? level : 0;
    return result;
}

// ---- Strobe timing and PWM ----

// Map B keeps bits 16-23 of output 0's delay and width in the two bytes of
// register 7; a failed read of it is returned and nothing is written.
static int WriteMapBTimingByte(CUsbCamera& camera, bool highByte, uint16_t bits)
{
    uint32_t word = 0;
    const int result = camera.ReadFpgaReg(kBTimingHigh, &word);
    if (result != CAMERA_STATUS_SUCCESS)
        return result;
    // Keeps the byte that belongs to the other time. With 0x1234 in the register and bits 0xAB,
    // the high byte gives 0xAB34 and the low byte 0x12AB. `bits` must fit in 8 bits.
    const uint16_t kept = static_cast<uint16_t>(word & (highByte ? 0x00FF : 0xFF00));
    return camera.WriteFpgaReg(kBTimingHigh, static_cast<uint16_t>(kept | (highByte ? bits << 8 : bits)));
}

// Where an output's strobe delay (PWM period) or pulse width (PWM high
// time) goes on each map.
struct OutputTimingRegisters {
    // Map B has a place for output 0 only, hence a single entry against two register pairs for map
    // A.
    uint16_t mapBLow;     // output 0's low 16 bits on map B
    bool mapBHighByte;    // bits 16-23 in the high (else low) byte of register 7
    uint16_t out0High, out0Low, out1High, out1Low;
};
// Delay and width use opposite bytes of register 7. Swapping the flags would make each overwrite
// the upper bits of the other.
constexpr OutputTimingRegisters kDelayRegisters = {kBOut0Delay, true, kAOut0DelayHigh, kAOut0DelayLow,
                                                   kAOut1DelayHigh, kAOut1DelayLow};
constexpr OutputTimingRegisters kWidthRegisters = {kBOut0Width, false, kAOut0WidthHigh, kAOut0WidthLow,
                                                   kAOut1WidthHigh, kAOut1WidthLow};

// Map A: the output's register pair; -4 for outputs other than 0 and 1.
static int WriteOutputPair(CUsbCamera& camera, const OutputTimingRegisters& regs, uint32_t output,
                           uint32_t value)
{
    if (output == 0)
        return WritePair(camera, regs.out0High, regs.out0Low, value);
    if (output == 1)
        return WritePair(camera, regs.out1High, regs.out1Low, value);
    return CAMERA_STATUS_NOT_SUPPORTED;
}

static int SetOutputTiming(CUsbCamera& camera, uint32_t deviceType, const OutputTimingRegisters& regs,
                           uint32_t output, uint32_t value)
{
    // Any type outside map B takes the map A path here, with no check that it belongs to map A.
    if (!UsesRegisterMapB(deviceType))
        return WriteOutputPair(camera, regs, output, value);
    if (value > kMaxMapBTime)
        return CAMERA_STATUS_OUT_OF_RANGE;
    if (output != 0)
        return CAMERA_STATUS_NOT_SUPPORTED;
    // The upper byte goes first, and the low half is left alone if that fails. A delay of 0x012345
    // puts 0x01 in the high byte of register 7, then 0x2345 in register 9.
    const int result = WriteMapBTimingByte(camera, regs.mapBHighByte, Bits16To23(value));
    if (result != CAMERA_STATUS_SUCCESS)
        return result;
    return camera.WriteFpgaReg(regs.mapBLow, Low(value));
}

int CUsbCamera::SetStrobeDelayTime(uint32_t output, uint32_t delay)
{
    return SetOutputTiming(*this, m_DeviceType, kDelayRegisters, output, delay);
}

int CUsbCamera::SetStrobePulseWidth(uint32_t output, uint32_t width)
{
    return SetOutputTiming(*this, m_DeviceType, kWidthRegisters, output, width);
}

int CUsbCamera::SetOutputIOPWM(uint32_t output, uint32_t period, uint32_t highTime)
{
    // The high time cannot exceed the period: 1500 of 1000 becomes 1000, high for the whole
    // period.
    highTime = std::min(highTime, period);
    if (UsesRegisterMapB(m_DeviceType)) {
        if (output != 0)
            return CAMERA_STATUS_NOT_SUPPORTED;
        int result = WriteFpgaReg(kBOut0Delay, Low(period));
        result |= WriteFpgaReg(kBOut0Width, Low(highTime));
        // Period and high time fill both bytes, so no read is needed first. Period 0x012000 with
        // high time 0x8000 writes 0x0100 here.
        result |= WriteFpgaReg(kBTimingHigh,
                               static_cast<uint16_t>((Bits16To23(period) << 8) | Bits16To23(highTime)));
        return result;
    }
    if (!IsOutput0Or1(output))
        return CAMERA_STATUS_NOT_SUPPORTED;
    // The period first, then the high time.
    const int result = WriteOutputPair(*this, kDelayRegisters, output, period);
    // The second pair is written even if the first failed. PWM uses the strobe delay and width
    // registers, so it replaces earlier strobe times, and the strobe setters replace PWM times.
    return result | WriteOutputPair(*this, kWidthRegisters, output, highTime);
}

// ---- Guide port ----

int CUsbCamera::PulseGuide(uint32_t direction, uint32_t duration)
{
    // The port register is written for this one device type and no other.
    if (m_DeviceType != kGuidePortDeviceType)
        return CAMERA_STATUS_NOT_SUPPORTED;
    // Longer pulses are clamped, not wrapped into a short one.
    const uint32_t clamped = std::min(duration, kMaxGuideDuration);
    // Direction 2 for 500 gives 0x8000 | 0x01F4 = 0x81F4. The mask leaves two bits of direction,
    // and a duration of 20000 is sent as 16383.
    return WriteFpgaReg(kAGuidePort,
                        static_cast<uint16_t>(((direction << kGuideDirectionShift) & 0xFFFF) | clamped));
}
