#pragma once
// Captures the library's log lines for the lifetime of the object.
#include "control/DebugLog.h"

#include <mutex>
#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture()
    {
        Lines().clear();
        qmc::SetLogOn(true);
        qmc::SetDebugLogSink(&kSink);
    }
    ~LogCapture()
    {
        qmc::SetDebugLogSink(nullptr);
        qmc::SetLogOn(false);
    }
    static std::vector<std::string> Snapshot()
    {
        std::lock_guard lock(Mutex());
        return Lines();
    }
    static bool Contains(const std::string& part)
    {
        for (const auto& line : Snapshot())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    static std::mutex& Mutex() { static std::mutex m; return m; }
    static std::vector<std::string>& Lines() { static std::vector<std::string> v; return v; }
    static void Wide(const wchar_t* text)
    {
        std::string narrow;
        for (const wchar_t* p = text; *p; ++p)
            narrow += *p < 128 ? static_cast<char>(*p) : '?';
        std::lock_guard lock(Mutex());
        Lines().push_back(narrow);
    }
    static void Narrow(const char* text)
    {
        std::lock_guard lock(Mutex());
        Lines().push_back(text);
    }
    static constexpr qmc::DebugLogSink kSink{&LogCapture::Wide, &LogCapture::Narrow};
};
