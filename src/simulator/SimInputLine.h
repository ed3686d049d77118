#pragma once
// Trigger input 0 of a simulated camera that an application's process finds
// through QMCAMERA_SIMULATOR, as another module of the process drives it: a
// manual-reset event whose state is the line's level (set: high).
#include <windows.h>

#include <cstdio>
#include <string>

inline std::string SimInputLineName(DWORD processId, const std::string& serialNumber)
{
    char name[128];
    std::snprintf(name, sizeof(name), "Local\\QMCameraSim.%lu.%s.Input0", static_cast<unsigned long>(processId),
                  serialNumber.c_str());
    return name;
}
