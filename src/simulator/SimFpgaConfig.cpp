/*
 * Plays the FPGA's side of being loaded and started, driven by the same requests the controller
 * handles. On most types PROG low blanks it, polling INIT after the release makes it ready, a
 * begin request opens the download, a checked image raises DONE, and the end request followed by
 * the start command makes the registers answer. Types that boot from flash go straight from blank
 * to running when the reload pin is released. HandleRequest returns nothing when the controller
 * should carry on, and m_Generation rises whenever register contents are to be forgotten.
 */
#include "simulator/SimFpgaConfig.h"

#include "device/FpgaImages.h"
#include "platform/DriverInterface.h"
#include "simulator/SimFpga.h"

#include <zlib.h>

#include <cstring>

namespace qmc::sim {

namespace {
// The camera's side of FPGA configuration, as the device types give it: the
// controller pins of the configuration interface, the version each loaded
// image runs, the flash boot of types 300-303 and the PLL's port.
struct ConfigPins {
    std::uint8_t prog, done, init;
};
ConfigPins ConfigPinsOf(std::uint32_t deviceType)
{
    if (deviceType == 100 || deviceType == 101)
        return {25, 27, 23};
    return {64, 65, 67};
}
struct TypeVersion {
    std::uint32_t deviceType;
    std::uint16_t version;
};
constexpr TypeVersion kImageVersions[] = {
    {1, 0x1207},   {2, 0x1207},   {3, 0x1207},   {4, 0x1407},   {5, 0x1504},   {6, 0x1304},
    {100, 0x1305}, {102, 0x1301}, {103, 0x1304}, {104, 0x1301}, {105, 0x1304},
};
std::uint16_t ImageVersionOf(std::uint32_t deviceType)
{
    for (const auto& row : kImageVersions)
        if (row.deviceType == deviceType)
            return row.version;
    return 0; // type 101's image carries no version of its own to compare
}
bool BootsFromFlash(std::uint32_t deviceType) { return deviceType >= 300 && deviceType <= 303; }
// Type 303 is left out here but not above: it boots from flash like its neighbours, yet has the
// PLL port of map A. The two tests must stay separate.
bool HasMapB(std::uint32_t deviceType) { return deviceType >= 300 && deviceType <= 302; }
constexpr std::uint8_t kReloadPin = 23;
constexpr std::uint8_t kPinInput = 1;
constexpr std::uint16_t kPortStrobe = 6; // 1 read, 2 write
constexpr std::uint16_t kPortAddress = 7; // DRP address << 1, bit 0 holds the PLL in reset
constexpr std::uint16_t kPortWriteData = 8;
constexpr std::uint16_t kPortReadData = 9;
constexpr std::uint16_t kPllStatus = 131; // bit 0: locked
constexpr std::uint16_t kStrobeRead = 1, kStrobeWrite = 2;
constexpr std::uint16_t kPllReset = 1;

constexpr std::uint8_t kBlankStatus = 0; // what a blank FPGA leaves in the status byte
constexpr std::uint16_t kBlankValue = 0xFFFF;

constexpr std::size_t kMaxImageBytes = 1u << 20;

// Reads four bytes, lowest first; the caller makes sure they exist. The top byte is widened to
// unsigned before the shift because 0x80 or more shifted by 24 does not fit an int.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t offset)
{
    return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | std::uint32_t(b[offset + 3]) << 24;
}

// The -13 makes the controller fail the whole request, unlike a bad status byte, which still
// reaches the host.
int Answer(void* readBuffer, std::uint16_t readLength, std::uint8_t status)
{
    if (readLength < 1 || !readBuffer)
        return -13;
    static_cast<std::uint8_t*>(readBuffer)[0] = status;
    return 0;
}

int AnswerRegister(void* readBuffer, std::uint16_t readLength, std::uint16_t value, std::uint8_t status)
{
    if (readLength < 3 || !readBuffer)
        return -13;
    auto* out = static_cast<std::uint8_t*>(readBuffer);
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
    out[2] = status;
    return 0;
}

bool HeaderValid(const std::vector<std::uint8_t>& image)
{
    for (std::size_t i = 0; i < standin::kPreambleFfBytes; ++i)
        if (image[i] != 0xFF)
            return false;
    if (std::memcmp(&image[standin::kSyncOffset], standin::kSyncWord, sizeof(standin::kSyncWord)) != 0)
        return false;
    if (std::memcmp(&image[standin::kTagOffset], standin::kTagPrefix, sizeof(standin::kTagPrefix) - 1) != 0)
        return false;
    const std::uint32_t length = U32At(image, standin::kLengthOffset);
    // The lower bound keeps the CRC behind the header and stops the subtraction in CheckDownload
    // from wrapping. The upper bound turns down a nonsense length at once instead of collecting
    // data for it.
    return length >= standin::kHeaderBytes + standin::kCrcBytes && length <= kMaxImageBytes;
}
} // namespace

SimFpgaOptions FpgaOptionsFor(std::uint32_t deviceType, std::uint16_t version)
{
    SimFpgaOptions options;
    options.deviceType = deviceType;
    if (version != 0) {
        options.powerOn = SimFpgaPowerOn::Configured;
        options.version = version;
        options.flashVersion = version;
    }
    return options;
}

CSimFpgaConfig::CSimFpgaConfig(const SimFpgaOptions& options)
{
    PowerOn(options);
}

void CSimFpgaConfig::PowerOn(const SimFpgaOptions& options)
{
    // The assignment below resets every member, so the count is carried across by hand. It has to
    // go on rising, or a controller holding the old number could miss the restart; from 4 it
    // becomes 5, and a flash boot makes it 6.
    const std::uint32_t generation = m_Generation;
    *this = CSimFpgaConfig();
    m_Generation = generation + 1;
    m_Options = options;
    const ConfigPins pins = ConfigPinsOf(options.deviceType);
    m_ProgPin = pins.prog;
    m_DonePin = pins.done;
    m_InitPin = pins.init;
    // For these types powerOn is not looked at: whether the FPGA starts depends on flashVersion
    // alone.
    if (IsMapB()) {
        BootFromFlash();
    } else if (options.powerOn == SimFpgaPowerOn::Configured) {
        m_Configured = m_Done = true;
        m_Version = options.version.value_or(ImageVersionOf(options.deviceType));
    } else {
        m_InitHigh = false;
    }
}

// True for type 303 as well, since it asks how the FPGA gets its image and not which register map
// it has.
bool CSimFpgaConfig::IsMapB() const
{
    return BootsFromFlash(m_Options.deviceType);
}

bool CSimFpgaConfig::IsConfigPin(std::uint8_t pin) const
{
    return !IsMapB() && (pin == m_ProgPin || pin == m_DonePin || pin == m_InitPin);
}

std::uint16_t CSimFpgaConfig::DrpRegister(std::uint8_t address) const
{
    auto it = m_Drp.find(address);
    return it == m_Drp.end() ? m_Options.drpInitialValue : it->second;
}

std::optional<int> CSimFpgaConfig::HandleRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                                 std::uint16_t readLength, void* readBuffer,
                                                 std::uint16_t writeLength, const void* writeData)
{
    if (m_Options.deviceType == 0)
        return std::nullopt; // no FPGA behind the controller
    // For pin requests 0x0140 is pin 64 with level 1.
    const auto pin = static_cast<std::uint8_t>(value);
    const auto high = static_cast<std::uint8_t>(value >> 8);
    switch (request) {
    case kReqSetGpio: return OnSetGpio(pin, high, readBuffer, readLength);
    case kReqGpioDirection: return OnSetDirection(pin, high, readBuffer, readLength);
    case kReqGetGpio: return OnGetGpio(pin, readBuffer, readLength);
    case kReqFpgaConfigData:
        if (!IsMapB())
            OnData(writeData, writeLength);
        return std::nullopt; // the controller answers the download requests
    case kReqFpgaConfig:
        if (!IsMapB())
            OnConfigRequest(index);
        return std::nullopt;
    case kReqFpgaCommand:
        if (!IsMapB())
            OnCommand(value);
        return std::nullopt;
    case kReqWriteFpga: return OnRegisterWrite(index, value, readBuffer, readLength);
    case kReqReadFpga: return OnRegisterRead(index, readBuffer, readLength);
    default: return std::nullopt;
    }
}

// Pin writes are only watched: the controller keeps the pins.
std::optional<int> CSimFpgaConfig::OnSetGpio(std::uint8_t pin, std::uint8_t level, void*, std::uint16_t)
{
    if (IsMapB()) {
        // m_ReloadLow remembers the last level, so repeated low writes blank only once and a high
        // write without a low before it does not boot.
        if (pin == kReloadPin && level == 0 && !m_ReloadLow) {
            m_ReloadLow = true;
            Blank();
        } else if (pin == kReloadPin && level != 0 && m_ReloadLow) {
            m_ReloadLow = false;
            BootFromFlash();
        }
        return std::nullopt;
    }
    if (pin == m_ProgPin) {
        if (level == 0 && !m_ProgLow) {
            m_ProgLow = true;
            ++m_ProgPulses;
            Blank();
        } else if (level != 0 && m_ProgLow) {
            ReleaseProg();
        }
    }
    return std::nullopt;
}

std::optional<int> CSimFpgaConfig::OnSetDirection(std::uint8_t pin, std::uint8_t direction, void*, std::uint16_t)
{
    // As an input PROG is pulled up: releasing it ends the pulse too.
    if (!IsMapB() && pin == m_ProgPin && direction == kPinInput && m_ProgLow)
        ReleaseProg();
    return std::nullopt;
}

std::optional<int> CSimFpgaConfig::OnGetGpio(std::uint8_t pin, void* readBuffer, std::uint16_t readLength)
{
    if (!IsConfigPin(pin) || pin == m_ProgPin)
        return std::nullopt;
    if (pin == m_DonePin)
        return Answer(readBuffer, readLength, m_Done ? 1 : 0);
    // Polls stand in for time. With initRisePolls 2 the first two reads after the release give 0
    // and the third gives 1. Only this read sets m_Receiving, so a host that never polls INIT
    // cannot download.
    if (m_InitPending && m_Options.initRisePolls != SimFpgaOptions::kNever) {
        if (m_InitPollsLeft == 0) {
            m_InitPending = false;
            m_InitHigh = true;
            m_Receiving = true;
        } else {
            --m_InitPollsLeft;
        }
    }
    return Answer(readBuffer, readLength, m_InitHigh ? 1 : 0);
}

void CSimFpgaConfig::OnData(const void* data, std::uint16_t length)
{
    // Data reaches the FPGA only between the begin request and DONE; before,
    // the controller does not pass it on.
    if (!m_Receiving || !m_BeginSeen || !data)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_Download.insert(m_Download.end(), bytes, bytes + length);
    CheckDownload();
}

// Runs after each chunk and simply returns while the header or the image is incomplete, so chunks
// may split either at any point. After a failure further data is dropped until PROG is pulsed and
// INIT polled again. Bytes beyond the image's stated length are discarded with the buffer.
void CSimFpgaConfig::CheckDownload()
{
    if (m_Download.size() < standin::kHeaderBytes)
        return;
    auto fail = [this] {
        m_Receiving = false;
        m_InitHigh = false; // INIT low: the FPGA refused the data
        m_Download.clear();
    };
    if (!HeaderValid(m_Download))
        return fail();
    const std::uint32_t length = U32At(m_Download, standin::kLengthOffset);
    if (m_Download.size() < length)
        return;
    const std::size_t crcAt = length - standin::kCrcBytes;
    // The CRC covers everything in front of it, header included.
    if (U32At(m_Download, crcAt) != crc32(0, m_Download.data(), static_cast<uInt>(crcAt)))
        return fail();
    m_Done = true; // the FPGA starts once the controller ends the download and hands it the bus
    m_Receiving = false;
    m_Version = static_cast<std::uint16_t>(U32At(m_Download, standin::kVersionOffset));
    m_LoadedSlot = U32At(m_Download, standin::kSlotOffset);
    ++m_CompletedDownloads;
    m_Download.clear();
}

std::optional<int> CSimFpgaConfig::OnRegisterWrite(std::uint16_t reg, std::uint16_t value, void* readBuffer,
                                                   std::uint16_t readLength)
{
    // Answering here keeps the value out of the controller's register file, so nothing written to
    // a blank FPGA turns up once it runs.
    if (!m_Configured)
        return Answer(readBuffer, readLength, kBlankStatus);
    if (HasMapB(m_Options.deviceType))
        return std::nullopt; // type 303 has the PLL port of map A
    // Taken from an earlier write to register 7, so the host must send address and data before the
    // strobe. A word of 0x0011 is address 8 with the reset bit set.
    const std::uint8_t address = static_cast<std::uint8_t>(m_PortAddressWord >> 1);
    switch (reg) {
    case kPortStrobe:
        if (value == kStrobeRead)
            m_PortRead = DrpRegister(address);
        else if (value == kStrobeWrite && !m_Options.drpWritesLost)
            m_Drp[address] = m_PortData;
        break;
    case kPortAddress:
        m_PortAddressWord = value;
        if (value & kPllReset) {
            m_PllInReset = true;
            m_PllLocked = false;
        } else if (m_PllInReset) {
            // Only leaving reset starts the countdown; later address writes with bit 0 clear
            // neither restart it nor lose the lock.
            m_PllInReset = false;
            m_LockPollsLeft = m_Options.pllLockPolls;
        }
        break;
    case kPortWriteData: m_PortData = value; break;
    default: break;
    }
    return std::nullopt; // the register file keeps the value as well (register 7 is also the stream gate)
}

std::optional<int> CSimFpgaConfig::OnRegisterRead(std::uint16_t reg, void* readBuffer, std::uint16_t readLength)
{
    if (!m_Configured)
        return AnswerRegister(readBuffer, readLength, kBlankValue, kBlankStatus);
    if (reg == CSimFpga::kVersion)
        return AnswerRegister(readBuffer, readLength, m_Version, ::kBusStatusOk);
    if (HasMapB(m_Options.deviceType))
        return std::nullopt;
    // Comes from this class's own PLL words and not from the register file, so a write dropped
    // through drpWritesLost shows when it is read back.
    if (reg == kPortReadData)
        return AnswerRegister(readBuffer, readLength, m_PortRead, ::kBusStatusOk);
    if (reg == kPllStatus) {
        // With m_LockPollsLeft at 2 the status reads 0, 0 and then 1. In reset the countdown
        // stands still.
        if (!m_PllLocked && !m_PllInReset && !m_Options.pllNeverLocks) {
            if (m_LockPollsLeft == 0)
                m_PllLocked = true;
            else
                --m_LockPollsLeft;
        }
        return AnswerRegister(readBuffer, readLength, m_PllLocked ? 1 : 0, ::kBusStatusOk);
    }
    return std::nullopt;
}

void CSimFpgaConfig::OnConfigRequest(std::uint16_t index)
{
    constexpr std::uint16_t kBegin = 0xA0, kEnd = 0xA1;
    if (index == kBegin) {
        // A begin sent before INIT is high, or after DONE, does not count, and the data after it
        // is ignored. The end in turn counts only once the image is complete, so a request out of
        // order leaves the start command without effect.
        m_BeginSeen = m_InitHigh && !m_Done;
        m_EndSeen = false;
    } else if (index == kEnd) {
        m_EndSeen = m_Done && m_BeginSeen;
    }
}

// (0xD8, 0x21) hands a started FPGA its bus: a download runs only after it.
void CSimFpgaConfig::OnCommand(std::uint16_t value)
{
    constexpr std::uint16_t kStartCommand = 0x21 << 8 | 0xD8;
    if (value != kStartCommand || m_Configured || !m_EndSeen)
        return;
    m_Configured = true;
    // Clearing both means a further start needs a whole new download.
    m_BeginSeen = m_EndSeen = false;
    ++m_Generation;
}

void CSimFpgaConfig::Blank()
{
    // Raised only if something was loaded. An FPGA that is already blank has no registers to
    // forget, so pulsing it again leaves the count alone.
    if (m_Configured || m_Done)
        ++m_Generation;
    m_Configured = false;
    m_Done = false;
    m_BeginSeen = m_EndSeen = false;
    m_InitHigh = false;
    m_InitPending = false;
    m_Receiving = false;
    m_Download.clear();
}

// Reached by driving PROG high or by turning it into an input. INIT does not rise here but in
// OnGetGpio, after the polls set below.
void CSimFpgaConfig::ReleaseProg()
{
    m_ProgLow = false;
    m_InitPending = true;
    m_InitPollsLeft = m_Options.initRisePolls;
}

void CSimFpgaConfig::BootFromFlash()
{
    if (!m_Options.flashVersion)
        return; // the flash image does not start: the FPGA stays blank
    // Both flags are set at once, with no begin, end or start command, so registers answer from
    // the next request on.
    m_Configured = m_Done = true;
    m_Version = *m_Options.flashVersion;
    ++m_FlashBoots;
    ++m_Generation;
}

} // namespace qmc::sim
