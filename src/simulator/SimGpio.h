#pragma once
// The controller's general-purpose pins: a direction and a level each.
#include <array>
#include <cstdint>

class CSimGpio {
public:
    static constexpr uint8_t kOutput = 0;

    void SetDirection(uint8_t pin, uint8_t direction) { m_Pins[pin].direction = direction; }
    void SetLevel(uint8_t pin, uint8_t level) { m_Pins[pin].driven = level; }
    // What the outside world drives onto an input pin.
    void SetExternalLevel(uint8_t pin, uint8_t level) { m_Pins[pin].external = level; }

    uint8_t Direction(uint8_t pin) const { return m_Pins[pin].direction; }
    // An output reads back what it drives, an input what drives it.
    uint8_t Level(uint8_t pin) const
    {
        const Pin& p = m_Pins[pin];
        return p.direction == kOutput ? p.driven : p.external;
    }

private:
    struct Pin {
        uint8_t direction = kOutput;
        uint8_t driven = 0;
        uint8_t external = 0;
    };
    std::array<Pin, 256> m_Pins{};
};
