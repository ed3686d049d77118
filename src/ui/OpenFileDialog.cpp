#include "ui/OpenFileDialog.h"

#include <cwchar>

OpenFileDialog::OpenFileDialog(BOOL open, const wchar_t* defaultName, const wchar_t* filterName,
                               const wchar_t* filterPattern, HWND owner)
    : m_bOpen(open ? 1 : 0)
{
    if (defaultName)
        std::wcsncpy(m_szFile, defaultName, kPathChars - 1);
    // "name\0pattern\0\0", cut to fit
    const std::size_t nameChars = filterName ? std::wcslen(filterName) : 0;
    const std::size_t patternChars = filterPattern ? std::wcslen(filterPattern) : 0;
    if (nameChars + patternChars + 3 <= kFilterChars) {
        std::wmemcpy(m_szFilter, filterName, nameChars);
        std::wmemcpy(m_szFilter + nameChars + 1, filterPattern, patternChars);
    }
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = owner;
    m_ofn.lpstrFilter = m_szFilter[0] ? m_szFilter : nullptr;
    // "*.bin" also names the extension a typed name without one gets, so
    // that the file shows under the same filter when it is loaded.
    const wchar_t* pattern = m_szFilter + nameChars + 1;
    if (m_szFilter[0] && std::wcsncmp(pattern, L"*.", 2) == 0 && pattern[2] && !std::wcspbrk(pattern + 2, L"*?;"))
        m_ofn.lpstrDefExt = pattern + 2;
    m_ofn.lpstrFile = m_szFile;
    m_ofn.nMaxFile = kPathChars;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = kPathChars;
    m_ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | (open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
}

BOOL OpenFileDialog::DoModal()
{
    return m_bOpen ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
}
