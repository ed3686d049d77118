// Numbers typed into edits, numbers written back, and the ANSI fields of the
// camera records.
#include "ui/DialogUtil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

using qmc::ui::TextToDouble;
using qmc::ui::TextToInt;

// One typed text with what each reader makes of it. The same row serves both readers, which must
// agree on where the number ends.
struct NumberCase {
    const wchar_t* text;
    int asInt;
    double asDouble;
    const wchar_t* cutTo; // the text after the cut
};

// The cut keeps the leading run of digits and points. "1e5" is cut to "1", so there are no
// exponents, and "-3" is cut to nothing and reads as 0. A second point survives the cut but ends
// the number: "1.2.3" gives 1.2.
const NumberCase kNumbers[] = {
    {L"12.7", 12, 12.7, L"12.7"},
    {L"3.5x", 3, 3.5, L"3.5"},
    {L"-3", 0, 0.0, L""},
    {L"", 0, 0.0, L""},
    {L"007", 7, 7.0, L"007"},
    {L".5", 0, 0.5, L".5"},
    {L"1.2.3", 1, 1.2, L"1.2.3"},
    {L"1e5", 1, 1.0, L"1"},
    {L"250 ms", 250, 250.0, L"250"},
    {L"2147483647", INT_MAX, 2147483647.0, L"2147483647"},
    {L"2147483648", INT_MAX, 2147483648.0, L"2147483648"},
    {L"99999999999999999999999999", INT_MAX, 1e26, L"99999999999999999999999999"},
    {L".", 0, 0.0, L"."},
};

TEST(DialogText, NumbersAreReadAfterTheCut)
{
    for (const NumberCase& c : kNumbers) {
        // The readers cut the text in place, so each gets its own uncut copy.
        std::wstring a = c.text, b = c.text;
        EXPECT_EQ(TextToInt(a.data()), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(TextToDouble(b.data()), c.asDouble) << c.text;
        // The string's size does not change; the comparison ends at the terminator the cut wrote
        // into the buffer.
        EXPECT_STREQ(a.c_str(), c.cutTo) << c.text;
    }
    EXPECT_EQ(TextToInt(nullptr), 0);
    EXPECT_EQ(TextToDouble(nullptr), 0.0);
}

TEST(DialogText, AHugeDoubleSaturatesAndStillFormats)
{
    // 400 digits exceed the largest double, about 1.8e308; the result must be that largest value
    // and not infinity.
    std::wstring digits(400, L'9');
    EXPECT_EQ(TextToDouble(digits.data()), DBL_MAX);

    wchar_t text[qmc::ui::kNumberChars] = {};
    // 1e308 has 309 digits before the point, and the point and four decimals add 5, so the buffer
    // needs at least 315 places with the terminator.
    ASSERT_TRUE(qmc::ui::FormatDouble(text, qmc::ui::kNumberChars, 1e308));
    const std::wstring shown = text;
    EXPECT_EQ(shown.size(), 309u + 5u);
    EXPECT_EQ(shown.substr(0, 4), L"1000");
    EXPECT_EQ(shown.substr(shown.size() - 5), L".0000");

    wchar_t small[8];
    std::wmemset(small, L'#', 8);
    // "123456.5000" has 11 characters and cannot fit in 8; the output becomes empty rather than a
    // shortened, wrong number.
    EXPECT_FALSE(qmc::ui::FormatDouble(small, 8, 123456.5));
    EXPECT_EQ(small[0], L'\0');
    ASSERT_TRUE(qmc::ui::FormatDouble(small, 8, 2.5));
    EXPECT_STREQ(small, L"2.5000");
}

TEST(DialogText, FullNameFieldsAreReadWithinTheField)
{
    // The bytes after the field would show up in the name if the conversion looked for a
    // terminator beyond it.
    struct {
        char field[32];
        char after[4];
    } record;
    std::memset(record.field, 'N', sizeof record.field); // 32 characters, no terminator
    std::memcpy(record.after, "XYZ", 4);
    wchar_t name[33];
    std::wmemset(name, L'#', 33);
    ASSERT_TRUE(qmc::ui::AnsiFieldToWide(record.field, name));
    EXPECT_EQ(std::wstring(name), std::wstring(32, L'N'));

    wchar_t shortOut[8];
    ASSERT_TRUE(qmc::ui::AnsiFieldToWide("abc", 4, shortOut, 8));
    EXPECT_STREQ(shortOut, L"abc");
    // 32 characters need 33 places; with 8 the call fails and leaves an empty string, not the
    // first 7.
    EXPECT_FALSE(qmc::ui::AnsiFieldToWide(record.field, 32, shortOut, 8));
    EXPECT_STREQ(shortOut, L"");
}

TEST(DialogText, PathsThatDoNotConvertOrFitGiveNothing)
{
    char out[16];
    std::memset(out, 'x', sizeof out);
    ASSERT_TRUE(qmc::ui::WideToAnsi(L"C:\\a.bin", out));
    EXPECT_STREQ(out, "C:\\a.bin");

    std::memset(out, 'x', sizeof out);
    EXPECT_FALSE(qmc::ui::WideToAnsi(L"C:\\0123456789abcdef.bin", out));
    EXPECT_STREQ(out, "");

    // A character the ANSI code page lacks (Thai, in both the Western and
    // the Chinese code page) would become '?' or a look-alike.
    std::memset(out, 'x', sizeof out);
    EXPECT_FALSE(qmc::ui::WideToAnsi(L"\u0e01.bin", out));
    EXPECT_STREQ(out, "");
}

} // namespace
