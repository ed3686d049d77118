#pragma once
// The simulated camera's FPGA as its configuration interface shows it: the
// PROG/INIT/DONE pins, the download requests, the version register, the
// status byte of register requests while blank, the flash boot of the map-B
// types, and the clock PLL behind its reconfiguration port.
//
// The simulated controller offers every vendor request here first; what the
// FPGA side answers comes back as the transfer result, anything else is left
// to the controller (pin writes and the download are only watched).

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace qmc::sim {

enum class SimFpgaPowerOn : std::uint8_t {
    Configured, // running the version in SimFpgaOptions::version (kept powered meanwhile)
    Blank,      // waiting for a download: what a loaded FPGA is after every power-up
};

struct SimFpgaOptions {
    static constexpr std::uint32_t kNever = 0xFFFFFFFF;

    std::uint32_t deviceType = 0;
    SimFpgaPowerOn powerOn = SimFpgaPowerOn::Blank;
    // Map-A types: the version at power-on when configured; unset gives the
    // version the device type expects.
    std::optional<std::uint16_t> version;
    // Types 300-303: what their flash boots at power-on and on a pulse on pin
    // 23; unset means the flash boot fails and the FPGA stays blank.
    std::optional<std::uint16_t> flashVersion = std::uint16_t(0x2201);
    // Polls of INIT after the PROG pulse before it rises (kNever: it doesn't).
    std::uint32_t initRisePolls = 3;
    // Reads of register 131 after the PLL's reset is released before it locks.
    std::uint32_t pllLockPolls = 1;
    bool pllNeverLocks = false;
    bool drpWritesLost = false; // the DRP keeps its contents: every read-back differs
    std::uint16_t drpInitialValue = 0xFFFF; // every DRP register at power-on
};

// A camera of the type just plugged in: an FPGA loaded over USB is blank, one
// of types 300-303 boots the version the type expects from flash. A version
// other than 0 is one the FPGA already runs (on 300-303: boots).
SimFpgaOptions FpgaOptionsFor(std::uint32_t deviceType, std::uint16_t version);

class CSimFpgaConfig {
public:
    explicit CSimFpgaConfig(const SimFpgaOptions& options);
    // Starts over as a camera just plugged in with these options.
    void PowerOn(const SimFpgaOptions& options);

    // The transfer result (0 or -13) when the FPGA side answers the request.
    std::optional<int> HandleRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                     std::uint16_t readLength, void* readBuffer, std::uint16_t writeLength,
                                     const void* writeData);

    const SimFpgaOptions& Options() const { return m_Options; }
    // Running a configuration: its registers answer.
    bool IsConfigured() const { return m_Configured; }
    // Counts the FPGA's blankings and starts: its register file is new each time.
    std::uint32_t Generation() const { return m_Generation; }
    std::uint16_t Version() const { return m_Version; }
    // Slot of the last image that configured the FPGA; none before a download.
    std::optional<std::uint32_t> LoadedSlot() const { return m_LoadedSlot; }
    std::uint32_t CompletedDownloads() const { return m_CompletedDownloads; }
    std::uint32_t ProgPulses() const { return m_ProgPulses; }
    std::uint32_t FlashBoots() const { return m_FlashBoots; }
    bool PllLocked() const { return m_PllLocked; }
    // The PLL gives its clock: out of reset, and a PLL that can lock has had
    // the time to (frames are made frame times apart).
    bool PllRunning() const { return !m_PllInReset && !m_Options.pllNeverLocks; }
    std::uint16_t DrpRegister(std::uint8_t address) const;

private:
    CSimFpgaConfig() = default;
    bool IsMapB() const;
    bool IsConfigPin(std::uint8_t pin) const;
    std::optional<int> OnSetGpio(std::uint8_t pin, std::uint8_t level, void* readBuffer, std::uint16_t readLength);
    std::optional<int> OnSetDirection(std::uint8_t pin, std::uint8_t direction, void* readBuffer,
                                      std::uint16_t readLength);
    std::optional<int> OnGetGpio(std::uint8_t pin, void* readBuffer, std::uint16_t readLength);
    std::optional<int> OnRegisterWrite(std::uint16_t reg, std::uint16_t value, void* readBuffer,
                                       std::uint16_t readLength);
    std::optional<int> OnRegisterRead(std::uint16_t reg, void* readBuffer, std::uint16_t readLength);
    void OnData(const void* data, std::uint16_t length);
    void OnConfigRequest(std::uint16_t index);
    void OnCommand(std::uint16_t value);
    void Blank();
    void ReleaseProg();
    void CheckDownload();
    void BootFromFlash();

    SimFpgaOptions m_Options;
    std::uint8_t m_ProgPin = 0, m_DonePin = 0, m_InitPin = 0;

    bool m_Configured = false;
    bool m_Done = false;            // DONE high: a complete image went in
    std::uint32_t m_Generation = 0;
    std::uint16_t m_Version = 0;
    std::optional<std::uint32_t> m_LoadedSlot;
    std::uint32_t m_CompletedDownloads = 0;
    std::uint32_t m_ProgPulses = 0;
    std::uint32_t m_FlashBoots = 0;

    // Configuration interface.
    bool m_ProgLow = false;
    bool m_InitHigh = true;
    bool m_Receiving = false;       // INIT has risen after a PROG pulse
    bool m_BeginSeen = false;       // the controller was told a download begins
    bool m_EndSeen = false;         // ... and that it ended, after DONE rose
    std::uint32_t m_InitPollsLeft = 0;
    bool m_InitPending = false;
    std::vector<std::uint8_t> m_Download;
    bool m_ReloadLow = false;       // map B: pin 23 held low

    // PLL reconfiguration port (map A).
    std::map<std::uint8_t, std::uint16_t> m_Drp;
    std::uint16_t m_PortAddressWord = 0; // register 7
    std::uint16_t m_PortData = 0;        // register 8
    std::uint16_t m_PortRead = 0;        // register 9
    bool m_PllLocked = true;
    bool m_PllInReset = false;
    std::uint32_t m_LockPollsLeft = 0;
};

} // namespace qmc::sim
