/*
 * Converts between the text of dialog controls and numbers, and between ANSI and wide text. Typed
 * numbers first pass through CutNumber, which trims the caller's buffer and hands plain ASCII
 * digits to the two readers. The writing functions share one pattern: a null or zero-sized output
 * is refused, and a conversion that fails leaves an empty string instead of a partial one.
 */
#include "ui/DialogUtil.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace qmc::ui {
namespace {

constexpr std::size_t kDigitsChars = kEditChars * 8; // longer numbers saturate anyway

bool IsNumberChar(wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'.'; }

// Cuts text at its first foreign character and copies what is left, as
// ASCII, into digits; false when nothing is left.
bool CutNumber(wchar_t* text, char (&digits)[kDigitsChars], std::size_t& length)
{
    length = 0;
    if (!text)
        return false;
    std::size_t i = 0;
    while (IsNumberChar(text[i]))
        ++i;
    // The caller's buffer is changed here: "12a5" becomes "12", and "-5" becomes empty and reads
    // as 0.
    text[i] = L'\0';
    if (i >= kDigitsChars)
        i = kDigitsChars - 1;
    for (std::size_t k = 0; k < i; ++k)
        digits[k] = static_cast<char>(text[k]);
    length = i;
    return i > 0;
}

} // namespace

double TextToDouble(wchar_t* text)
{
    char digits[kDigitsChars] = {};
    std::size_t length = 0;
    if (!CutNumber(text, digits, length))
        return 0.0;
    double value = 0.0;
    // from_chars ignores the locale and stops at what it cannot use, so "1.2.3" gives 1.2.
    const auto [end, error] = std::from_chars(digits, digits + length, value, std::chars_format::fixed);
    static_cast<void>(end);
    if (error == std::errc::result_out_of_range)
        return DBL_MAX;
    // A lone "." passes CutNumber but holds no number, so it ends here as 0.
    return error == std::errc() ? value : 0.0;
}

int TextToInt(wchar_t* text)
{
    char digits[kDigitsChars] = {};
    std::size_t length = 0;
    if (!CutNumber(text, digits, length))
        return 0;
    long long value = 0;
    for (std::size_t i = 0; i < length && digits[i] != '.'; ++i) {
        value = value * 10 + (digits[i] - '0');
        // Testing after each digit keeps the sum small: it is at most 2147483647 before a step and
        // so at most 21474836479 after it, far inside long long.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

template <class T>
bool Format(wchar_t* out, std::size_t outChars, const wchar_t* format, T value)
{
    if (!out || outChars == 0)
        return false;
    const int n = __mingw_snwprintf(out, outChars, format, value);
    // The count excludes the terminator, so equality is already too long: 1234 into four
    // characters counts 4 and is refused.
    if (n < 0 || static_cast<std::size_t>(n) >= outChars) {
        out[0] = L'\0';
        return false;
    }
    return true;
}

bool FormatInt(wchar_t* out, std::size_t outChars, int value) { return Format(out, outChars, L"%d", value); }

bool FormatDouble(wchar_t* out, std::size_t outChars, double value) { return Format(out, outChars, L"%.4f", value); }

bool AnsiFieldToWide(const char* field, std::size_t fieldBytes, wchar_t* out, std::size_t outChars)
{
    if (!out || outChars == 0)
        return false;
    out[0] = L'\0';
    if (!field)
        return false;
    // The search stops at fieldBytes, so a field filled to its last byte is not read past its end.
    const std::size_t length = strnlen(field, fieldBytes);
    // An empty field is a success with empty output, unlike a null one.
    if (length == 0)
        return true;
    const int got = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, field, static_cast<int>(length), out,
                                        static_cast<int>(outChars - 1));
    if (got <= 0) {
        out[0] = L'\0';
        return false;
    }
    // With an explicit source length the conversion writes no terminator, so it is added here.
    out[got] = L'\0';
    return true;
}

bool WideToAnsi(const wchar_t* text, char* out, std::size_t outBytes)
{
    if (!out || outBytes == 0)
        return false;
    out[0] = '\0';
    if (!text)
        return false;
    BOOL lossy = FALSE;
    // The length -1 converts the terminator too, so a result above zero is a complete string. The
    // flag stops characters from being replaced by similar ones unnoticed; those without an exact
    // form set lossy and are refused below.
    const int got = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, out, static_cast<int>(outBytes),
                                        nullptr, &lossy);
    if (got <= 0 || lossy) {
        out[0] = '\0';
        return false;
    }
    return true;
}

} // namespace qmc::ui
