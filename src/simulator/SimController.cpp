/*
 * Turns one raw vendor request into an effect on the simulated camera and an answer for the host.
 * Handle decodes the buffer, logs the request, takes a waiting fault and calls Execute, which
 * offers the request to m_FpgaConfig first and goes on to ExecuteRead or ExecuteWrite only when
 * that leaves it open. Many requests that change state travel as reads with a status byte, so a
 * refusal is either a failed call or a successful one whose status says no.
 */
#include "simulator/SimController.h"

#include "simulator/SimBoardTypes.h"
#include "platform/DriverInterface.h"

#include <cstring>

namespace {


// SimFpgaConfig.cpp compares the same request's index with its own copies of these two values, so
// both places must change together.
constexpr uint16_t kConfigBegin = 0xA0;
constexpr uint16_t kConfigEnd = 0xA1;
constexpr uint8_t kStatusRefused = 1;
constexpr uint16_t kBoardIdEeprom = 0x1201;
constexpr uint16_t kBoardIdFlash = 0x1301;
constexpr uint16_t kBoardIdGige = 0x2001;
constexpr uint32_t kEraseAddressBytes = 4;

uint16_t BoardIdOf(SimMemoryKind memory)
{
    switch (memory) {
    case SimMemoryKind::Flash:
        return kBoardIdFlash;
    case SimMemoryKind::GigeFlash:
        return kBoardIdGige;
    default:
        return kBoardIdEeprom;
    }
}

void PutWord(std::vector<uint8_t>& answer, std::size_t at, uint16_t word)
{
    answer[at] = static_cast<uint8_t>(word);
    answer[at + 1] = static_cast<uint8_t>(word >> 8);
}

} // namespace

// Members are initialised in the order the class declares them and m_DeviceType comes last, so the
// initialisers before it derive the type from the model code instead of reading the member.
CSimController::CSimController(const SimCameraConfig& config)
    : m_Fpga(SimDeviceTypeOf(config.modelCode), config.fpgaVersion),
      m_FpgaConfig(qmc::sim::FpgaOptionsFor(SimDeviceTypeOf(config.modelCode), config.fpgaVersion)),
      m_BoardId(BoardIdOf(config.memory)), m_FirmwareVersion(config.firmwareVersion),
      m_nRequestLogLimit(config.requestLogLimit), m_Scene(config.sensorId),
      m_DeviceType(SimDeviceTypeOf(config.modelCode))
{
    m_SensorBus.AddChip(CSimSensorChip(config.sensorId));
    // m_FpgaConfig has already raised its generation while powering on. Without this snapshot the
    // first request would pass for a reload and clear registers preset through Fpga().
    m_FpgaGeneration = m_FpgaConfig.Generation();
}

std::optional<uint8_t> CSimController::ClockByte() const
{
    // 0xD4 to the synthesiser's address: its register byte, then the divider.
    constexpr uint8_t kSynthesiserAddress = 0x41;
    constexpr uint8_t kDividerRegister = 0xC8;
    const auto it = m_BusDevices.find(kSynthesiserAddress);
    // The size test must precede the read of element 0, since an entry can be empty. A stored C8
    // 12 gives 0x12; the next write to this address replaces both bytes, whatever register it
    // names.
    if (it == m_BusDevices.end() || it->second.size() < 2 || it->second[0] != kDividerRegister)
        return std::nullopt;
    return it->second[1];
}

SimProgrammedCamera CSimController::ProgrammedCamera()
{
    static const CSimSensorChip kNoChip(0);
    const CSimSensorChip* chip = m_SensorBus.FirstChip();
    return {m_DeviceType, m_Fpga, chip ? *chip : kNoChip, ClockByte()};
}

void CSimController::InjectFault(uint8_t code, SimFault fault, int times, int skip)
{
    m_Faults[code] = Pending{fault, times, skip};
}

// Counts down one request of this code and tells whether it is hit. With times 2 and skip 1 the
// first request runs as usual, the second and third take the fault, and the entry is gone before
// the fourth. Handle asks only after decoding, so a malformed request uses up nothing.
bool CSimController::TakeFault(uint8_t code, SimFault& fault)
{
    const auto it = m_Faults.find(code);
    if (it == m_Faults.end())
        return false;
    if (it->second.skip > 0) {
        --it->second.skip;
        return false;
    }
    fault = it->second.fault;
    if (it->second.times > 0 && --it->second.times == 0)
        m_Faults.erase(it);
    return true;
}

// Where the status byte sits: after the two value bytes, at the start, or nowhere (-1), in which
// case a WrongStatus fault leaves the answer alone. ExecuteRead also uses offset 0 to pick the
// requests that must ask for exactly one byte.
int CSimController::StatusOffset(uint8_t code)
{
    switch (code) {
    case kReqReadSensor:
    case kReqReadFpga:
        return 2;
    case kReqCommandB0:
    case kReqStartTransfer:
    case kReqStopTransfer:
    case kReqWriteSensor:
    case kReqSensorBus:
    case kReqBus:
    case kReqWriteFpga:
    case kReqFpgaCommand:
    case kReqSetGpio:
    case kReqGpioDirection:
    case kReqFpgaConfig:
        return 0;
    default:
        return -1;
    }
}

bool CSimController::Decode(const void* in, DWORD inBytes, DWORD outBytes, Request& request) const
{
    if (!in || inBytes < kVendorHeaderBytes)
        return false;
    VendorRequestHeader header;
    std::memcpy(&header, in, sizeof(header));
    request.code = header.request;
    request.value = header.value;
    request.index = header.index;
    request.data = static_cast<const uint8_t*>(in) + kVendorHeaderBytes;
    // Just one direction may carry data and the sizes must match exactly. A read of zero bytes is
    // refused, which is why ExecuteRead can fill answer[0] without a check; a write of zero bytes
    // passes, so ExecuteWrite must test the length before using data.
    if (header.direction == kDeviceToHost) {
        request.isRead = true;
        request.length = header.readLength;
        return header.readLength != 0 && header.writeLength == 0 && inBytes == kVendorHeaderBytes &&
               outBytes >= header.readLength;
    }
    if (header.direction == kHostToDevice) {
        request.isRead = false;
        request.length = header.writeLength;
        return header.readLength == 0 && inBytes == kVendorHeaderBytes + header.writeLength;
    }
    return false;
}

bool CSimController::Handle(const void* in, DWORD inBytes, void* out, DWORD outBytes, DWORD* returned)
{
    if (returned)
        *returned = 0;
    Request request;
    if (!Decode(in, inBytes, outBytes, request) || (request.isRead && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (m_Requests.size() >= m_nRequestLogLimit)
        m_Requests.pop_front();
    SimRequest& entry = m_Requests.emplace_back();
    entry.code = request.code;
    entry.value = request.value;
    entry.index = request.index;
    entry.direction = request.isRead ? kDeviceToHost : kHostToDevice;
    entry.length = request.length;
    if (!request.isRead)
        entry.bytes.assign(request.data, request.data + request.length);

    SimFault fault{};
    // The fault is used up here even if the request is then refused. A TransferFailure returns
    // before Execute and so changes no camera state, while WrongStatus and ShortAnswer spoil the
    // answer of a read that has already taken effect; on a write those two show no difference.
    const bool faulted = TakeFault(request.code, fault);
    if (faulted && fault == SimFault::TransferFailure) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    std::vector<uint8_t> answer(request.isRead ? request.length : 0, 0);
    // While the CPU is held in reset only the request that releases it works.
    if ((m_CpuHeld && request.code != kReqResetCpu) || !Execute(request, answer)) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    if (!request.isRead)
        return true;

    DWORD length = request.length;
    const int statusAt = StatusOffset(request.code);
    if (faulted && fault == SimFault::WrongStatus && statusAt >= 0 && statusAt < int(answer.size()))
        answer[statusAt] ^= 0xFF;
    // Cannot wrap, as Decode refused empty reads. A three-byte register read loses its status
    // byte, and a one-byte answer arrives empty while the call still succeeds.
    if (faulted && fault == SimFault::ShortAnswer)
        --length;
    std::memcpy(out, answer.data(), length);
    entry.bytes.assign(answer.begin(), answer.begin() + length);
    if (returned)
        *returned = length;
    return true;
}

bool CSimController::Execute(const Request& request, std::vector<uint8_t>& answer)
{
    // An empty result leaves the request to the controller, even if m_FpgaConfig has noted it, as
    // with pin writes. Otherwise the request is finished: 0 is success with the answer filled in,
    // any other number fails the call.
    const auto result = m_FpgaConfig.HandleRequest(request.code, request.value, request.index,
                                                   request.isRead ? request.length : 0, answer.data(),
                                                   request.isRead ? 0 : request.length, request.data);
    // A blanked or newly started FPGA holds none of the registers written before.
    if (m_FpgaConfig.Generation() != m_FpgaGeneration) {
        // Must run before the request's own effect below. A PowerOn made through FpgaConfig()
        // between requests is also noticed here, at the next one.
        m_FpgaGeneration = m_FpgaConfig.Generation();
        m_Fpga.ClearRegisters();
    }
    if (result)
        return *result == 0;
    return request.isRead ? ExecuteRead(request, answer) : ExecuteWrite(request);
}

void CSimController::SetInputLevel(uint8_t level)
{
    m_InputLevel = level != 0;
    m_Fpga.SetInputLevel(m_InputLevel ? 1 : 0);
    ++m_InputEdges;
}

bool CSimController::ExecuteWrite(const Request& request)
{
    const uint16_t length = request.length;
    switch (request.code) {
    case kReqResetCpu:
        if (request.value != kCpuControlRegister || length != 1)
            return false;
        m_CpuHeld = request.data[0] != 0;
        return true;
    case kReqEeprom:
        return m_Eeprom.Write(request.value, request.data, length);
    case kReqEraseFlash: {
        if (length != kEraseAddressBytes)
            return false;
        uint32_t address = 0;
        std::memcpy(&address, request.data, sizeof(address));
        // An index above 0xFF is refused, because the cast would turn 0x100 into 0 and erase with
        // a different argument.
        return request.index <= 0xFF && m_Flash.Erase(address, static_cast<uint8_t>(request.index));
    }
    case kReqWriteFlash:
        // Value holds the upper half of the address: value 2 with index 0x1000 is 0x21000.
        return m_Flash.Write((uint32_t(request.value) << 16) | request.index, request.data, length);
    case kReqBus:
        m_BusDevices[static_cast<uint8_t>(request.value)].assign(request.data, request.data + length);
        return true;
    case kReqFpgaConfigData:
        if (length == 0 || length > kMaxConfigChunk)
            return false;
        // Only the total is kept here; Execute has already shown the bytes to m_FpgaConfig. The
        // begin request sets the total back to zero.
        m_ConfigBytes += length;
        return true;
    default:
        return false;
    }
}

bool CSimController::ExecuteRead(const Request& request, std::vector<uint8_t>& answer)
{
    const uint16_t length = request.length;
    // Pin requests pack two bytes into the value: 0x0143 means pin 0x43 with level or direction 1.
    const uint8_t low = static_cast<uint8_t>(request.value);
    const uint8_t high = static_cast<uint8_t>(request.value >> 8);
    // Returns true whatever the status, so a refused command is still a completed transfer and the
    // host learns of the refusal from the byte.
    auto status = [&](uint8_t value) {
        answer[0] = value;
        return true;
    };
    // Requests answered by one status byte take no other length, and then
    // have no effect.
    if (StatusOffset(request.code) == 0 && request.code != kReqBus && length != 1)
        return false;
    switch (request.code) {
    case kReqEeprom:
        return m_Eeprom.Read(request.value, answer.data(), length);
    case kReqReadFlash:
        return m_Flash.Read((uint32_t(request.value) << 16) | request.index, answer.data(), length);
    case kReqCommandB0:
        return status(kCommandStatusOk);
    case kReqFirmwareVersion:
    case kReqBoardId:
        if (length != 2)
            return false;
        PutWord(answer, 0, request.code == kReqBoardId ? m_BoardId : m_FirmwareVersion);
        return true;
    case kReqStartTransfer:
    case kReqStopTransfer:
        m_Transferring = request.code == kReqStartTransfer;
        return status(kCommandStatusOk);
    case kReqWriteSensor: {
        const bool written = m_SensorBus.Write(request.index, request.value);
        if (written && m_Scene.TriggersFrame(request.index, request.value))
            ++m_TriggerPinPulses;
        return status(written ? ::kBusStatusOk : kBusNoAnswer);
    }
    case kReqReadSensor: {
        if (length != 3)
            return false;
        const auto value = m_SensorBus.Read(request.index);
        PutWord(answer, 0, value.value_or(0));
        answer[2] = value ? ::kBusStatusOk : kBusNoAnswer;
        return true;
    }
    case kReqSensorBus:
        return status(m_SensorBus.Select(low, high) ? kCommandStatusOk : kStatusRefused);
    case kReqBus: {
        answer[0] = ::kBusStatusOk;
        // An address not written before gets an empty entry here, which ClockByte must tolerate.
        // The status takes one byte of the length, so two stored bytes read with length 4 give the
        // status, both bytes and a zero.
        const auto& stored = m_BusDevices[low];
        std::memcpy(answer.data() + 1, stored.data(), std::min<std::size_t>(stored.size(), length - 1u));
        return true;
    }
    case kReqWriteFpga:
        // Reached only when m_FpgaConfig let the write through; it answers for a blank FPGA
        // itself, so nothing is stored then.
        m_Fpga.Write(request.index, request.value);
        return status(::kBusStatusOk);
    case kReqReadFpga:
        if (length != 3)
            return false;
        PutWord(answer, 0, m_Fpga.Read(request.index));
        answer[2] = ::kBusStatusOk;
        return true;
    case kReqFpgaCommand:
        m_LastFpgaCommand = request.value;
        return status(kCommandStatusOk);
    case kReqSetGpio:
        // Compares the new level with the old one, so it has to stand before SetLevel. A pin that
        // is already high, or not an output, gives no pulse.
        if (low == kSensorTriggerPin && high != 0 && m_Gpio.Level(low) == 0 &&
            m_Gpio.Direction(low) == CSimGpio::kOutput)
            ++m_TriggerPinPulses;
        m_Gpio.SetLevel(low, high);
        ResetSensorByPin(low, high);
        return status(kCommandStatusOk);
    case kReqGetGpio:
        answer[0] = m_Gpio.Level(low);
        return length == 1;
    case kReqGpioDirection:
        m_Gpio.SetDirection(low, high);
        return status(kCommandStatusOk);
    case kReqFpgaConfig:
        if (request.index == kConfigBegin) {
            m_Configuring = true;
            m_ConfigBytes = 0;
        } else if (request.index == kConfigEnd) {
            m_Configuring = false;
        } else {
            return status(kStatusRefused);
        }
        return status(kCommandStatusOk);
    default:
        return false;
    }
}

// Goes by the level and not by an edge: each write of 0 to the reset pin resets the chip again,
// even if the pin was low already.
void CSimController::ResetSensorByPin(uint8_t pin, uint8_t level)
{
    CSimSensorChip* chip = m_SensorBus.FirstChip();
    if (chip && level == 0 && pin == CSimSensorChip::ResetPin(m_DeviceType))
        chip->Reset();
}
