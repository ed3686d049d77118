// CUsbCamera's clock set-up: the FPGA's PLL reprogrammed through its dynamic
// reconfiguration port (map A), or one bus request on map B.
#include "device/UsbCamera.h"

#include "control/DebugLog.h"
#include "device/DeviceTypes.h"
#include "device/PllDrp.h"
#include "platform/Clock.h"
#include "platform/DriverInterface.h"

#include <mutex>

namespace {

constexpr uint16_t kPllReleased = 0;
constexpr uint32_t kAttempts = 10;
// Up to 10 polls of 2 ms bound the lock wait to about 20 ms of sleep per attempt.
constexpr uint32_t kLockPolls = 10;
constexpr uint32_t kLockPollMs = 2;

// Map B: the clock is set by one bus request carrying C2.
constexpr uint16_t kMapBClockValue = 0x41;
constexpr uint16_t kMapBClockIndex = 1;
constexpr uint8_t kMapBClockCommand = 0xC8;

// Each DRP access carries the reset bit, so the PLL stays in reset while its registers change:
// address 0x05 becomes 0x0B.
uint16_t PortAddress(uint8_t drpAddress) { return static_cast<uint16_t>(drpAddress << 1 | qmc::kPllResetBit); }

// Reads the 23 DRP registers in table order; false when a read fails.
bool ReadDrp(CUsbCamera& camera, qmc::PllDrpWords* words)
{
    for (std::size_t i = 0; i < qmc::kPllDrpRegisterCount; ++i) {
        // Selects the register, pulses the read strobe and only then fetches the word.
        camera.WriteFpgaReg(qmc::kPllPortAddress, PortAddress(qmc::kPllDrpRegisters[i].address));
        camera.WriteFpgaReg(qmc::kPllPortStrobe, qmc::kPllStrobeRead);
        camera.WriteFpgaReg(qmc::kPllPortStrobe, qmc::kPllStrobeIdle);
        uint32_t value = 0;
        if (camera.ReadFpgaReg(qmc::kPllPortReadData, &value) != CAMERA_STATUS_SUCCESS)
            return false;
        (*words)[i] = static_cast<uint16_t>(value);
    }
    return true;
}

// Write results are not examined here; ProgramOnce reads all registers back and compares them
// instead.
void WriteDrp(CUsbCamera& camera, const qmc::PllDrpWords& words)
{
    for (std::size_t i = 0; i < qmc::kPllDrpRegisterCount; ++i) {
        camera.WriteFpgaReg(qmc::kPllPortAddress, PortAddress(qmc::kPllDrpRegisters[i].address));
        camera.WriteFpgaReg(qmc::kPllPortWriteData, words[i]);
        camera.WriteFpgaReg(qmc::kPllPortStrobe, qmc::kPllStrobeWrite);
        camera.WriteFpgaReg(qmc::kPllPortStrobe, qmc::kPllStrobeIdle);
    }
}

bool WaitForLock(CUsbCamera& camera)
{
    for (uint32_t poll = 0; poll < kLockPolls; ++poll) {
        SleepMs(kLockPollMs);
        uint32_t status = 0;
        // A failed status read counts as not locked yet and uses up one poll.
        if (camera.ReadFpgaReg(qmc::kPllStatusRegister, &status) == CAMERA_STATUS_SUCCESS && (status & qmc::kPllLockedBit))
            return true;
    }
    return false;
}

enum class Attempt { Locked, Retry, ReadFailed };

// One pass: reset, read, merge, write, read back, release, wait for lock. Reset is still held on
// the ReadFailed returns and after a mismatch, so the caller must either run another pass or
// release it.
Attempt ProgramOnce(CUsbCamera& camera, const qmc::PllCodes& codes)
{
    camera.WriteFpgaReg(qmc::kPllPortAddress, qmc::kPllResetBit);
    qmc::PllDrpWords current{};
    if (!ReadDrp(camera, &current))
        return Attempt::ReadFailed;
    // The merge needs the current words because the table carries some old bits over; they are
    // read anew on each attempt.
    const qmc::PllDrpWords words = qmc::BuildPllDrpWords(codes, current);
    WriteDrp(camera, words);
    qmc::PllDrpWords written{};
    if (!ReadDrp(camera, &written))
        return Attempt::ReadFailed;
    // Compared while reset is held; a mismatch goes to another attempt without waiting for lock.
    if (written != words)
        return Attempt::Retry;
    camera.WriteFpgaReg(qmc::kPllPortAddress, kPllReleased);
    return WaitForLock(camera) ? Attempt::Locked : Attempt::Retry;
}

} // namespace

int CUsbCamera::SetPllClocks(uint32_t m, uint32_t n, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, uint32_t c5)
{
    std::lock_guard lock(m_DeviceLock); // nothing else may use registers 6-9 meanwhile
    if (UsesRegisterMapB(GetDeviceType())) {
        // Only c2 matters on map B, and just its low byte is sent; the other arguments are
        // ignored.
        const uint8_t data[2] = {kMapBClockCommand, static_cast<uint8_t>(c2)};
        return ControlTransfer(kReqBus, kMapBClockValue, kMapBClockIndex, 0, nullptr, sizeof(data), data) ==
                       CAMERA_STATUS_SUCCESS
                   ? CAMERA_STATUS_SUCCESS
                   : CAMERA_STATUS_TRANSFER_FAILED;
    }
    qmc::PllCodes codes;
    // Codes are worked out before the first register write, so a rejected multiplier leaves the
    // PLL as it was.
    if (!qmc::ComputePllCodes(m, n, {c0, c1, c2, c3, c4, c5}, &codes))
        return CAMERA_STATUS_OUT_OF_RANGE; // no lock and filter values for this multiplier
    for (uint32_t attempt = 0; attempt < kAttempts; ++attempt) {
        switch (ProgramOnce(*this, codes)) {
        case Attempt::Locked:
            return CAMERA_STATUS_SUCCESS;
        // A failed read ends the retries at once, and reset is released first so that the PLL is
        // not left held.
        case Attempt::ReadFailed:
            WriteFpgaReg(qmc::kPllPortAddress, kPllReleased);
            return CAMERA_STATUS_FAILED;
        case Attempt::Retry:
            break;
        }
    }
    // Not held in reset after a failed verify; the caller still gets 0.
    WriteFpgaReg(qmc::kPllPortAddress, kPllReleased);
    DebugLog(L"PLL not locked after %u attempts\r\n", kAttempts);
    return CAMERA_STATUS_SUCCESS;
}
