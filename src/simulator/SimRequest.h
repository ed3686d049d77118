#pragma once
// What the simulated controller saw of each vendor request, and the faults
// a test can make it answer with.
#include <cstdint>
#include <vector>

struct SimRequest {
    uint8_t code;
    uint16_t value;
    uint16_t index;
    uint8_t direction;          // 0 device-to-host, 1 host-to-device
    uint16_t length;            // read length of a read, write length of a write
    std::vector<uint8_t> bytes; // the write data, or the answer as sent back

    bool operator==(const SimRequest&) const = default;
};

enum class SimFault {
    TransferFailure, // the driver call fails; the request has no effect
    WrongStatus,     // the request runs but its status byte is wrong (requests without one: no effect)
    ShortAnswer,     // a read runs but its answer is one byte short
};

// Memory behind the controller, which also sets its board id.
enum class SimMemoryKind {
    Eeprom0,   // EEPROM, layout 0
    Eeprom1,   // EEPROM, layout 1
    Flash,     // flash
    GigeFlash, // flash of a network camera
};
