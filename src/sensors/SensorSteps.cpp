#include "sensors/SensorSteps.h"

#include "platform/Clock.h"

CSensorSteps& CSensorSteps::Pause(uint32_t ms)
{
    if (Ok())
        SleepMs(ms);
    return *this;
}
