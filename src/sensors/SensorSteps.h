#pragma once
// Runs a driver operation step by step: the first failing step ends it and
// its status is the operation's; steps whose status the chip's rules ignore
// run without deciding anything.
#include "QMCamera.h"

#include <cstdint>

class CSensorSteps {
public:
    // Runs op() -> status unless an earlier step failed.
    template <typename Op> CSensorSteps& Then(Op&& op)
    {
        if (m_Status == CAMERA_STATUS_SUCCESS)
            m_Status = op();
        return *this;
    }
    // Runs op() unless an earlier step failed; its result does not count.
    template <typename Op> CSensorSteps& Ignoring(Op&& op)
    {
        if (m_Status == CAMERA_STATUS_SUCCESS)
            op();
        return *this;
    }
    // Sleeps the calling thread unless an earlier step failed.
    CSensorSteps& Pause(uint32_t ms);

    bool Ok() const { return m_Status == CAMERA_STATUS_SUCCESS; }
    int Status() const { return m_Status; }

private:
    int m_Status = CAMERA_STATUS_SUCCESS;
};
