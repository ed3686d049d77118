#pragma once
// The library's debug log: printf-style text to the debugger output while the
// log switch (LogOn in JXConfig.ini) is on. No levels, no file, no time stamps.

#include <cstddef>

namespace qmc {

constexpr std::size_t kLogBufferChars = 256; // output is cut at 255 characters

void SetLogOn(bool on);
bool IsLogOn();

// Where formatted log lines go; the default is OutputDebugStringW/A.
// Tests install their own to read the lines back.
struct DebugLogSink {
    void (*wide)(const wchar_t* text);
    void (*narrow)(const char* text);
};
void SetDebugLogSink(const DebugLogSink* sink); // null restores the debugger output

} // namespace qmc

void DebugLog(const wchar_t* format, ...);
void DebugLogA(const char* format, ...);
