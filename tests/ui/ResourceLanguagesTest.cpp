// Every dialog and string of the library exists in English and Chinese with
// the same control ids and classes and the same font, read straight from
// the resources of each language, whatever the locale of the run.
#include "TestDialogIds.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <tuple>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads dialog templates and string tables out of the running test program with FindResourceExW,
// once per language, and compares the two results. LibraryDialogs gathers the dialog ids, Load
// turns one template into a Template by walking its bytes with a Reader, and StringBlock does the
// same for a block of sixteen strings. Because the language is passed explicitly, the thread's
// locale has no part in which resource is picked. Class names pass through ClassName and the
// controls are sorted before they are compared, so letter case and tab order do not count as
// differences.
const WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const WORD kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

struct Control {
    uint32_t id;
    std::wstring cls;
    bool operator<(const Control& o) const { return std::tie(id, cls) < std::tie(o.id, o.cls); }
    bool operator==(const Control& o) const { return id == o.id && cls == o.cls; }
};

struct Template {
    bool found = false;
    DWORD style = 0;
    WORD points = 0;
    std::wstring font;
    std::wstring caption;
    std::vector<Control> controls; // sorted: the tab order may differ
};

// A DLGTEMPLATEEX reader: fixed header, then strings or ordinals.
class Reader {
public:
    explicit Reader(const uint8_t* p) : m_p(p) {}
    template <class T>
    T Take()
    {
        T v;
        // A copy rather than a cast, because strings and single bytes can leave the cursor at an
        // address that is not aligned for T. The Reader knows no end of data, so the caller must
        // take the fields in exactly the order they are stored.
        std::memcpy(&v, m_p, sizeof v);
        m_p += sizeof v;
        return v;
    }
    std::wstring TakeText()
    {
        std::wstring s;
        for (wchar_t c; (c = Take<wchar_t>()) != 0;)
            s += c;
        return s;
    }
    // A string, or an ordinal shown as "#<n>".
    std::wstring TakeNameOrOrdinal()
    {
        // An absent menu or an empty text is a single zero word: it falls through to TakeText,
        // which consumes that word and returns an empty string. The words 0xFFFF 0x0082 come back
        // as "#130".
        const WORD first = Peek();
        if (first == 0xFFFF) {
            Take<WORD>();
            return L"#" + std::to_wstring(Take<WORD>());
        }
        return TakeText();
    }
    // Rounds the address up to a multiple of four: 0x1002 becomes 0x1004 and 0x1004 stays. It is
    // the address that is rounded, not an offset, so the template itself has to begin on a DWORD
    // boundary.
    void AlignDword() { m_p = reinterpret_cast<const uint8_t*>((reinterpret_cast<uintptr_t>(m_p) + 3) & ~uintptr_t(3)); }
    void Skip(std::size_t n) { m_p += n; }

private:
    WORD Peek() const
    {
        WORD v;
        std::memcpy(&v, m_p, sizeof v);
        return v;
    }
    const uint8_t* m_p;
};

// Class names compare without case, and a predefined class may be given
// by its ordinal instead.
std::wstring ClassName(std::wstring cls)
{
    static const std::pair<const wchar_t*, const wchar_t*> kOrdinals[] = {
        {L"#128", L"BUTTON"}, {L"#129", L"EDIT"}, {L"#130", L"STATIC"},
        {L"#131", L"LISTBOX"}, {L"#132", L"SCROLLBAR"}, {L"#133", L"COMBOBOX"}};
    for (const auto& [ordinal, name] : kOrdinals)
        if (cls == ordinal)
            return name;
    for (wchar_t& c : cls)
        c = static_cast<wchar_t>(towupper(c));
    return cls;
}

Template Load(LPCWSTR name, WORD language)
{
    Template t;
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC res = FindResourceExW(module, RT_DIALOG, name, language);
    if (!res)
        return t;
    Reader r(static_cast<const uint8_t*>(LockResource(LoadResource(module, res))));
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value; a
    // wrong header is reported and the reading goes on.
    EXPECT_EQ(r.Take<WORD>(), 1);      // dlgVer
    EXPECT_EQ(r.Take<WORD>(), 0xFFFF); // an extended template
    r.Take<DWORD>();                   // helpID
    r.Take<DWORD>();                   // exStyle
    t.style = r.Take<DWORD>();
    const WORD items = r.Take<WORD>();
    r.Skip(4 * sizeof(short));
    r.TakeNameOrOrdinal(); // menu
    r.TakeNameOrOrdinal(); // class
    t.caption = r.TakeText();
    // The size, weight, italic, charset and face fields are stored under this condition; reading
    // them without it would eat into the first control. Without a font, points stays 0 and font
    // stays empty.
    if (t.style & (DS_SETFONT | DS_SHELLFONT)) {
        t.points = r.Take<WORD>();
        r.Take<WORD>();
        r.Take<BYTE>();
        r.Take<BYTE>();
        t.font = r.TakeText();
    }
    for (WORD i = 0; i < items; ++i) {
        // Texts and creation data end wherever their length puts them, while each item starts on a
        // DWORD boundary; without this step the fields below would be read shifted.
        r.AlignDword();
        r.Skip(3 * sizeof(DWORD) + 4 * sizeof(short)); // helpID, exStyle, style, rectangle
        Control c;
        c.id = r.Take<DWORD>();
        c.cls = ClassName(r.TakeNameOrOrdinal());
        r.TakeNameOrOrdinal(); // text
        r.Skip(r.Take<WORD>());
        t.controls.push_back(c);
    }
    std::sort(t.controls.begin(), t.controls.end());
    t.found = true;
    return t;
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR out)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<WORD>*>(out)->push_back(static_cast<WORD>(reinterpret_cast<uintptr_t>(name)));
    return TRUE;
}

// The library's dialogs: every one but the test program's own.
std::vector<WORD> LibraryDialogs()
{
    std::vector<WORD> ids;
    EnumResourceNamesW(GetModuleHandleW(nullptr), RT_DIALOG, CollectName, reinterpret_cast<LONG_PTR>(&ids));
    ids.erase(std::remove_if(ids.begin(), ids.end(), [](WORD id) { return id == IDD_TEST_MODAL || id == IDD_TEST_PAGE; }),
              ids.end());
    return ids;
}

TEST(ResourceLanguages, EveryDialogHasTheSameControlsInBothLanguages)
{
    const std::vector<WORD> ids = LibraryDialogs();
    // An empty list would let the loop below pass without checking a single dialog.
    ASSERT_NE(std::find(ids.begin(), ids.end(), IDD_CAMERA_SETTINGS), ids.end());
    for (WORD id : ids) {
        const Template en = Load(MAKEINTRESOURCEW(id), kEnglish);
        const Template zh = Load(MAKEINTRESOURCEW(id), kChinese);
        ASSERT_TRUE(en.found) << id;
        ASSERT_TRUE(zh.found) << id;
        EXPECT_EQ(en.controls, zh.controls) << "dialog " << id;
        EXPECT_EQ(en.style, zh.style) << "dialog " << id;
        for (const Template* t : {&en, &zh}) {
            EXPECT_EQ(t->font, L"MS Shell Dlg") << id;
            EXPECT_EQ(t->points, 8) << id;
        }
        if (en.style & WS_CAPTION) {
            EXPECT_NE(en.caption, zh.caption) << "dialog " << id << " has no Chinese caption";
        }
    }
}

TEST(ResourceLanguages, TheSettingsWindowNamesItsCommonControlsByClass)
{
    const Template en = Load(MAKEINTRESOURCEW(IDD_CAMERA_SETTINGS), kEnglish);
    ASSERT_TRUE(en.found);
    EXPECT_EQ(en.caption, L"Camera settings");
    const Control tab{IDC_SETTING_TAB, L"SYSTABCONTROL32"};
    std::string seen;
    for (const Control& c : en.controls)
        seen += std::to_string(c.id) + ":" + std::string(c.cls.begin(), c.cls.end()) + " ";
    EXPECT_NE(std::find(en.controls.begin(), en.controls.end(), tab), en.controls.end()) << seen;
    EXPECT_EQ(en.style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
              DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
}

// The strings of one table block (16 ids) of a language, by id.
std::vector<std::pair<int, std::wstring>> StringBlock(int block, WORD language)
{
    std::vector<std::pair<int, std::wstring>> out;
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC res = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(block), language);
    if (!res)
        return out;
    const auto* p = static_cast<const WCHAR*>(LockResource(LoadResource(module, res)));
    for (int i = 0; i < 16; ++i) {
        const WORD length = *p++;
        // A table entry is a length word and that many characters, with no terminator; a length of
        // 0 marks an unused id. Entry 3 of block 2 has id (2 - 1) * 16 + 3 = 19.
        if (length)
            out.emplace_back((block - 1) * 16 + i, std::wstring(p, length));
        p += length;
    }
    return out;
}

TEST(ResourceLanguages, EveryStringHasAChineseText)
{
    std::set<int> english;
    // Ids are 16 bits wide and a block holds 16 of them, so block 4096 ends at id 65535.
    for (int block = 1; block <= 4096; ++block) {
        const auto en = StringBlock(block, kEnglish);
        const auto zh = StringBlock(block, kChinese);
        for (const auto& [id, text] : en) {
            if (id == IDS_TEST_TAB)
                continue;
            english.insert(id);
            const auto it = std::find_if(zh.begin(), zh.end(), [id = id](const auto& s) { return s.first == id; });
            ASSERT_NE(it, zh.end()) << "string " << id;
            EXPECT_FALSE(it->second.empty()) << "string " << id;
        }
    }
    // Proves that the tables were really read: with no English string found, the loop above would
    // check nothing.
    for (int tab : {IDS_TAB_DEVINFO, IDS_TAB_IMAGE, IDS_TAB_EXPOSURE, IDS_TAB_WHITE_BALANCE, IDS_TAB_CROSSHAIR,
                    IDS_TAB_VIDEO_OUT, IDS_TAB_RESOLUTION, IDS_TAB_GAMMA, IDS_TAB_GIGE, IDS_TAB_GUIDE})
        EXPECT_TRUE(english.count(tab)) << tab;
}

} // namespace
