#pragma once
// Real time and real sleeps.
#include "platform/Clock.h"

class CSystemClock final : public CClock {
public:
    uint64_t NowMs() override;
    void SleepMs(uint32_t ms) override;
};
