/*
 * Reads the capability names from the DLL's string table in both languages. The module is mapped
 * once, and the thread locale decides which language a load returns, so it has to be switched
 * before the strings are read. Scope objects give back the module and the locale.
 */
#include "resources/resource.h"

#include "HostPath.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// The string table lives only in the DLL: map it as data, without running it.
class DllStrings {
public:
    DllStrings() : m_module(LoadLibraryExA(HostPathFromEnv("QMC_DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~DllStrings()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    // Two owners of one handle would free it twice.
    DllStrings(const DllStrings&) = delete;
    DllStrings& operator=(const DllStrings&) = delete;

    HMODULE Module() const { return m_module; }
    std::wstring Load(UINT id) const
    {
        // An id without a string leaves the zeroed buffer empty, so the comparison fails and
        // prints the id.
        wchar_t text[256] = {};
        LoadStringW(m_module, id, text, 256);
        return text;
    }

private:
    HMODULE m_module;
};

struct StringCase {
    UINT id;
    const wchar_t* english;
    const wchar_t* chinese;
};
const StringCase kStrings[] = {
    {IDS_LUT_STRAIGHT_LINE, L"Straight line", L"\u76F4\u7EBF"},
    {IDS_LUT_CURVE, L"Curve", L"\u66F2\u7EBF"},
    {IDS_SPEED_HIGH, L"High speed", L"\u9AD8\u901F"},
    {IDS_SPEED_MEDIUM, L"Medium speed", L"\u4E2D\u901F"},
    {IDS_SPEED_LOW, L"Low speed", L"\u4F4E\u901F"},
    {IDS_TRIGGER_CONTINUE, L"continue", L"\u8FDE\u7EED"},
    {IDS_TRIGGER_SOFTWARE, L"software trigger", L"\u8F6F\u4EF6\u89E6\u53D1"},
    {IDS_TRIGGER_HARDWARE, L"hardware trigger", L"\u786C\u4EF6\u89E6\u53D1"},
};

// Under Wine, LoadStringW follows the thread locale (SetThreadUILanguage
// leaves it unchanged), so the test switches that and restores it.
class ThreadLocale {
public:
    // The initialiser saves the locale before the body changes it.
    explicit ThreadLocale(LANGID language) : m_saved(GetThreadLocale())
    {
        SetThreadLocale(MAKELCID(language, SORT_DEFAULT));
    }
    ~ThreadLocale() { SetThreadLocale(m_saved); }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

private:
    LCID m_saved;
};

const LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const LANGID kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

TEST(DllStringTable, AnswersInEnglishAndInChinese)
{
    DllStrings strings;
    ASSERT_NE(strings.Module(), nullptr);
    {
        // The inner block ends the English scope and puts the first locale back before the Chinese
        // one saves it.
        ThreadLocale english(kEnglish);
        for (const StringCase& s : kStrings)
            EXPECT_TRUE(strings.Load(s.id) == s.english) << s.id;
    }
    ThreadLocale chinese(kChinese);
    for (const StringCase& s : kStrings)
        EXPECT_TRUE(strings.Load(s.id) == s.chinese) << s.id;
}

} // namespace
