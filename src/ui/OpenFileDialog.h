#pragma once
// The common open or save dialog for one file, preset with a default name.
#include <windows.h>
#include <commdlg.h>

#include <cstdint>

class OpenFileDialog {
public:
    static constexpr std::size_t kPathChars = 260;
    static constexpr std::size_t kFilterChars = 128;

    // filterName / filterPattern form the dialog's one filter pair.
    OpenFileDialog(BOOL open, const wchar_t* defaultName, const wchar_t* filterName, const wchar_t* filterPattern,
                   HWND owner = nullptr);
    virtual ~OpenFileDialog() = default;
    OpenFileDialog(const OpenFileDialog&) = delete;
    OpenFileDialog& operator=(const OpenFileDialog&) = delete;

    // TRUE when the user chose a file; its path is then File().
    BOOL DoModal();
    const wchar_t* File() const { return m_szFile; }

private:
    wchar_t m_szFile[kPathChars] = {};
    wchar_t m_szFileTitle[kPathChars] = {};
    wchar_t m_szFilter[kFilterChars] = {};
    OPENFILENAMEW m_ofn = {};
    uint32_t m_bOpen = 0;
};
