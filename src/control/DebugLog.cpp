#include "control/DebugLog.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace qmc {
namespace {

std::atomic<bool> g_logOn{false};

void DebuggerWide(const wchar_t* text) { OutputDebugStringW(text); }
void DebuggerNarrow(const char* text) { OutputDebugStringA(text); }

const DebugLogSink kDebuggerSink{DebuggerWide, DebuggerNarrow};
std::atomic<const DebugLogSink*> g_sink{&kDebuggerSink};

} // namespace

void SetLogOn(bool on) { g_logOn.store(on); }
bool IsLogOn() { return g_logOn.load(); }

void SetDebugLogSink(const DebugLogSink* sink) { g_sink.store(sink ? sink : &kDebuggerSink); }

} // namespace qmc

// mingw's own formatter: C99 truncation, %hs/%ls in wide formats, and a
// decimal point that does not follow the user's locale.
void DebugLog(const wchar_t* format, ...)
{
    if (!qmc::IsLogOn() || !format)
        return;
    wchar_t text[qmc::kLogBufferChars] = {};
    va_list args;
    va_start(args, format);
    __mingw_vsnwprintf(text, qmc::kLogBufferChars, format, args);
    va_end(args);
    text[qmc::kLogBufferChars - 1] = L'\0';
    qmc::g_sink.load()->wide(text);
}

void DebugLogA(const char* format, ...)
{
    if (!qmc::IsLogOn() || !format)
        return;
    char text[qmc::kLogBufferChars] = {};
    va_list args;
    va_start(args, format);
    __mingw_vsnprintf(text, qmc::kLogBufferChars, format, args);
    va_end(args);
    text[qmc::kLogBufferChars - 1] = '\0';
    qmc::g_sink.load()->narrow(text);
}
