#pragma once
// Text and number helpers shared by the dialogs: the numbers typed into
// edits, the texts written back, and the ANSI fields of the camera records.
#include <windows.h>

#include <cstddef>

namespace qmc::ui {

constexpr std::size_t kEditChars = 64;     // edits are read into this many characters
constexpr std::size_t kNumberChars = 400;  // "%.4f" of the largest double fits

// The text is cut in place at the first character that is neither a digit
// nor '.', then read as a decimal number; null or empty is 0. No sign is
// accepted. TextToInt reads the digits before a '.' and saturates at the
// largest int; TextToDouble saturates at the largest double.
double TextToDouble(wchar_t* text);
int TextToInt(wchar_t* text);

// "%d" and "%.4f" with a '.' whatever the locale; false when out is too small.
bool FormatInt(wchar_t* out, std::size_t outChars, int value);
bool FormatDouble(wchar_t* out, std::size_t outChars, double value);

// An ANSI field of fieldBytes (terminated or not) into out; false, with out
// empty, when it does not convert or fit.
bool AnsiFieldToWide(const char* field, std::size_t fieldBytes, wchar_t* out, std::size_t outChars);
template <std::size_t N, std::size_t M>
bool AnsiFieldToWide(const char (&field)[N], wchar_t (&out)[M])
{
    return AnsiFieldToWide(field, N, out, M);
}
// A wide text into ANSI; false, with out empty, when a character has no
// ANSI form or the text does not fit with its terminator.
bool WideToAnsi(const wchar_t* text, char* out, std::size_t outBytes);
template <std::size_t N>
bool WideToAnsi(const wchar_t* text, char (&out)[N])
{
    return WideToAnsi(text, out, N);
}

} // namespace qmc::ui
