// The settings window in the user's language: English by default, Chinese
// in the Chinese run (QMC_UI_LANGUAGE=zh, with LANG=zh_CN.UTF-8). No code
// picks the language; the resources of the system's choice are loaded.
#include "SettingWindowFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// One row of expected texts for a language, compared with the running window by the test below.
// The language field holds a primary language id, so it matches whatever the sublanguage is.
struct LanguageTexts {
    LANGID language;
    const wchar_t* title;
    const wchar_t* modelButton;
    const wchar_t* groupBox;
    const wchar_t* deviceTab;
};

const LanguageTexts kEnglish{LANG_ENGLISH, L"Camera settings", L"Model", L"Parameter setting and saving",
                             L"Device information"};
const LanguageTexts kChinese{LANG_CHINESE, L"\u76f8\u673a\u8bbe\u7f6e", L"\u578b\u53f7",
                             L"\u53c2\u6570\u8bbe\u7f6e\u4e0e\u4fdd\u5b58", L"\u8bbe\u5907\u4fe1\u606f"};

const LanguageTexts& Expected()
{
    // Either variable is enough for Chinese: QMC_UI_LANGUAGE must be exactly "zh", while LANG
    // counts by its first two letters, as in zh_CN.UTF-8. With both unset the English row is
    // taken.
    const char* run = std::getenv("QMC_UI_LANGUAGE");
    const char* lang = std::getenv("LANG");
    const bool chinese = (run && std::strcmp(run, "zh") == 0) || (lang && std::strncmp(lang, "zh", 2) == 0);
    return chinese ? kChinese : kEnglish;
}

// EnumChildWindows stops at the first group box because of the FALSE. Without one, the string
// behind out stays empty and the comparison in the test fails.
BOOL CALLBACK FindGroupBox(HWND child, LPARAM out)
{
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    // The button type is a number under BS_TYPEMASK, not a flag, so it is masked and compared.
    // Other window classes give these style bits their own meaning, hence the class check.
    if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX && std::wstring(cls) == L"Button") {
        *reinterpret_cast<std::wstring*>(out) = ui_test::Text(child);
        return FALSE;
    }
    return TRUE;
}

TEST_F(SettingWindow, TheWindowSpeaksTheUsersLanguage)
{
    const LanguageTexts& texts = Expected();
    // Ties the environment variables to the language Windows reports; a mismatch here explains the
    // text failures after it.
    EXPECT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), texts.language);

    HWND w = ShowWindowOf();
    const std::string name = camera->DevInfo().friendlyName;
    EXPECT_EQ(ui_test::Text(w), texts.title + (L"(" + std::wstring(name.begin(), name.end()) + L")"));
    EXPECT_EQ(ui_test::ItemText(w, IDC_LOAD_MODEL), texts.modelButton);
    std::wstring group;
    EnumChildWindows(w, FindGroupBox, reinterpret_cast<LPARAM>(&group));
    EXPECT_EQ(group, texts.groupBox);
    EXPECT_STREQ(CBasePage(IDS_TAB_DEVINFO, IDD_TEST_PAGE).TabTitle(), texts.deviceTab);

    // The text is drawn, not only stored: the caption bar has glyph pixels.
    const ui_test::Screenshot shot = ui_test::SaveScreenshot(w, "settings_window_language");
    // Must stop the test, since At() indexes the pixels without a bounds check.
    ASSERT_FALSE(shot.pixels.empty());
    // Samples the row halfway down the caption bar: a pixel near the right end gives the
    // background, and differing pixels in the left third count as glyphs.
    const int y = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    const uint32_t background = shot.At(shot.width - 40, y);
    int glyphs = 0;
    for (int x = 0; x < shot.width / 3; ++x)
        glyphs += shot.At(x, y) != background;
    EXPECT_GT(glyphs, 10);
}

} // namespace
