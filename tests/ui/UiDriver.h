#pragma once
// Drives the library's dialogs in real windows: the test thread owns the
// windows and pumps them; a helper thread finds a modal dialog once it
// shows and works it with messages, as a user would. Also reads control
// texts, switches tabs the way a click does, and saves screenshots.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ui_test {

// A guard against a hang, not a timing check: waits give up after this.
constexpr DWORD kWaitLimitMs = 10000;
constexpr DWORD kPollMs = 10;

inline void RegisterCommonControls()
{
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_INTERNET_CLASSES |
                                              ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
}

// Runs the calling thread's messages until done() or the wait limit.
inline bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = kWaitLimitMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        if (GetTickCount() - start > limitMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
    }
}
inline void Pump()
{
    PumpUntil([] { return true; }, 0);
}

inline std::wstring Text(HWND window)
{
    if (!window)
        return L"<no window>";
    wchar_t text[1024] = {};
    // WM_GETTEXT also works across threads (GetWindowText would not read a
    // control of another thread).
    SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    return text;
}
inline std::wstring ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }
inline bool IsChecked(HWND dialog, int id)
{
    return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
inline std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

inline BOOL CALLBACK CollectDialog(HWND w, LPARAM found)
{
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, 32);
    if (std::wstring(cls) == L"#32770" && IsWindowVisible(w))
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(w);
    return TRUE;
}

// The visible dialog windows (class "#32770") of thread.
inline std::vector<HWND> ThreadDialogs(DWORD thread)
{
    std::vector<HWND> found;
    EnumThreadWindows(thread, CollectDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Waits for a visible dialog of thread that is not in except; title, when
// given, must be part of its caption.
inline HWND WaitForDialog(DWORD thread, const std::vector<HWND>& except = {}, const wchar_t* title = nullptr)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitLimitMs) {
        for (HWND w : ThreadDialogs(thread)) {
            bool old = false;
            for (HWND e : except)
                old = old || e == w;
            if (!old && (!title || Text(w).find(title) != std::wstring::npos))
                return w;
        }
        Sleep(kPollMs);
    }
    return nullptr;
}

// Runs run() on this thread, which shows a modal dialog and returns once it
// ends; drive(dialog) runs on a helper thread as soon as the dialog shows
// and must end it (post OK or WM_CLOSE). A dialog that never shows fails
// the test. Dialogs open before the call are not taken.
template <class Run>
auto RunModal(Run&& run, const std::function<void(HWND)>& drive) -> decltype(run())
{
    const DWORD thread = GetCurrentThreadId();
    const std::vector<HWND> before = ThreadDialogs(thread);
    std::atomic<bool> shown{false};
    std::thread helper([&] {
        HWND dialog = WaitForDialog(thread, before);
        shown = dialog != nullptr;
        if (dialog)
            drive(dialog);
    });
    struct Join {
        std::thread& t;
        ~Join() { t.join(); }
    } join{helper};
    auto result = run();
    EXPECT_TRUE(shown) << "the modal dialog never showed";
    return result;
}

// Clicks a button of a dialog of another thread.
inline void Click(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The common open and save dialogs: their file name field (an edit inside
// combo box cmb13), read and answered from the helper thread.
constexpr int kFileNameCombo = 0x47c;
inline HWND FileNameEdit(HWND fileDialog)
{
    HWND combo = GetDlgItem(fileDialog, kFileNameCombo);
    HWND inner = combo ? FindWindowExW(combo, nullptr, L"ComboBox", nullptr) : nullptr;
    HWND edit = FindWindowExW(inner ? inner : combo, nullptr, L"Edit", nullptr);
    return edit ? edit : combo;
}
inline std::wstring FileDialogName(HWND fileDialog) { return Text(FileNameEdit(fileDialog)); }
// Chooses path (OK), or cancels the dialog when path is empty.
inline void AnswerFileDialog(HWND fileDialog, const std::wstring& path)
{
    if (path.empty()) {
        Click(fileDialog, IDCANCEL);
        return;
    }
    SendMessageW(FileNameEdit(fileDialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    Click(fileDialog, IDOK);
}

// Selects tab index of the tab control id as a click does: TCM_SETCURSEL
// (which notifies nobody) and the TCN_SELCHANGE the click would send.
inline void SelectTab(HWND dialog, int tabId, int index)
{
    HWND tab = GetDlgItem(dialog, tabId);
    SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    NMHDR header{tab, static_cast<UINT_PTR>(tabId), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(dialog, WM_NOTIFY, static_cast<WPARAM>(tabId), reinterpret_cast<LPARAM>(&header));
}

// The pixels of a window as drawn (children included), 32-bit BGRX rows top down.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

inline Screenshot Capture(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    Screenshot shot;
    RECT r{};
    GetWindowRect(window, &r);
    shot.width = r.right - r.left;
    shot.height = r.bottom - r.top;
    if (shot.width <= 0 || shot.height <= 0)
        return shot;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), shot.width, -shot.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, shot.width, shot.height, source, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    shot.pixels.assign(p, p + static_cast<size_t>(shot.width) * shot.height);
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return shot;
}

// The folder of the test artefacts, beside the test program.
inline std::string ArtefactDir()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    dir = dir.substr(0, dir.find_last_of('\\')) + "\\artifacts";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// Writes the window's screenshot as "<artefacts>\<name>.bmp" and returns it.
inline Screenshot SaveScreenshot(HWND window, const std::string& name)
{
    Screenshot shot = Capture(window);
    // The English and the Chinese run keep their pictures apart.
    const char* language = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? "zh_" : "en_";
    const std::string path = ArtefactDir() + "\\" + language + name + ".bmp";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || shot.pixels.empty()) {
        if (f)
            std::fclose(f);
        ADD_FAILURE() << "no screenshot " << path;
        return shot;
    }
    const uint32_t imageBytes = static_cast<uint32_t>(shot.pixels.size() * 4);
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + imageBytes),
                          0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    BITMAPINFOHEADER head{sizeof(BITMAPINFOHEADER), shot.width, -shot.height, 1, 32, BI_RGB, imageBytes, 0, 0, 0, 0};
    std::fwrite(&file, sizeof(file), 1, f);
    std::fwrite(&head, sizeof(head), 1, f);
    std::fwrite(shot.pixels.data(), 4, shot.pixels.size(), f);
    std::fclose(f);
    return shot;
}

} // namespace ui_test
