#pragma once
// The base of every dialog, tab page and subclassed control of the library:
// one dialog procedure that routes each message through the class's message
// map, modal and modeless creation, and the control routines the pages share.
//
// Pages write the texts of their own controls only through SetItemText,
// SetItemInt and SetItemDouble (or inside a RefreshGuard): the EN_CHANGE
// such a write raises is not dispatched, so text the page shows never
// travels back to the camera; only what the user types does.
#include "ui/DialogUtil.h"
#include "ui/MessageMap.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

class CameraControl;

class CBaseDialog {
public:
    static constexpr std::size_t kTitleChars = 260;

    CBaseDialog() = default;
    explicit CBaseDialog(uint32_t templateId, HWND parent = nullptr);
    virtual ~CBaseDialog();
    CBaseDialog(const CBaseDialog&) = delete;
    CBaseDialog& operator=(const CBaseDialog&) = delete;

    virtual LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual int OnInitDialog(HWND hwnd);
    virtual int OnDestroy() { return 0; }
    virtual int OnNcDestroy() { return 0; }
    // Pages refresh all their controls from the camera here.
    virtual int Update() { return 0; }
    // 0 when an entry handled the message, -1 when none did.
    int DispatchMessageMap(UINT msg, WPARAM wParam, LPARAM lParam);
    static const MessageMap* ClassMessageMap();
    virtual const MessageMap* GetMessageMap() const { return ClassMessageMap(); }

    // The dialog procedure of every dialog; the object is the creation parameter.
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // 1 after OK, 0 after the close box, -1 when the dialog could not be made.
    INT_PTR DoModal();
    // The window of a modeless dialog under parent, or null.
    HWND CreateModeless(HWND parent);
    void OnOK();
    void OnCancel();

    // Update with the dialog's own writes kept away from the camera.
    int Refresh();

    // While one exists, the EN_CHANGE of the dialog's edits is not dispatched.
    class RefreshGuard {
    public:
        explicit RefreshGuard(CBaseDialog& dialog) : m_dialog(dialog) { ++m_dialog.m_nOwnWrites; }
        ~RefreshGuard() { --m_dialog.m_nOwnWrites; }
        RefreshGuard(const RefreshGuard&) = delete;
        RefreshGuard& operator=(const RefreshGuard&) = delete;

    private:
        CBaseDialog& m_dialog;
    };

    // Runs fn, which runs a modal loop (a dialog, a file or colour chooser),
    // and tells whether this dialog's window lived through it. When it did
    // not (the camera was closed meanwhile, perhaps from another thread),
    // the caller returns at once without touching any member: the object
    // may be gone.
    template <class Fn>
    bool SurvivesModal(Fn&& fn)
    {
        const std::shared_ptr<std::atomic<bool>> gone = m_pWindowGone; // outlives this object
        ModalScope scope;
        fn();
        return !gone->load();
    }
    // A modal dialog with this dialog's window as its parent; false as SurvivesModal.
    bool DoModalWhileAlive(CBaseDialog& modal, INT_PTR* result = nullptr);

    // Control routines on the dialog's controls; a missing control changes
    // nothing and gives -1 (or the neutral value).
    int DisableItem(int id);
    int EnableItem(int id, bool enable);
    int GetTrackPos(int id);
    int SetTrackRange(int id, int min, int max);
    int SetTrackPos(int id, int pos);
    double GetTrackValue(int id, int steps, double min, double max);
    void SetCheck(int id, int state);
    int GetCheck(int id);
    int SetItemText(int id, const wchar_t* text);
    int SetItemDouble(int id, double v);
    int SetItemInt(int id, int v);
    // The edit's number, or missing when the control does not exist.
    int GetItemInt(int id, int missing);
    double GetItemDouble(int id, double missing);
    static double TextToDouble(wchar_t* text);
    static int TextToInt(wchar_t* text);
    int ClearCurve();
    int DrawCurveLine(int x1, int y1, int x2, int y2);
    // Colour chooser: 0 and *inOut set (when given) on a choice, -1 cancelled.
    int PickColor(COLORREF* inOut);

    HWND Hwnd() const { return m_hwnd; }
    HWND Parent() const { return m_hParent; }
    uint32_t TemplateId() const { return m_nTemplateId; }
    bool IsModeless() const { return m_bModeless != 0; }
    CameraControl* Camera() const { return m_pCamera; }
    void SetCamera(CameraControl* camera) { m_pCamera = camera; }
    void SetTitle(const wchar_t* title);
    const wchar_t* Title() const { return m_szTitle; }

protected:
    // Counts the modal loops that handlers run on this thread: a window
    // destroyed under one wakes it, since its dialog may have gone with it.
    class ModalScope {
    public:
        ModalScope();
        ~ModalScope();
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;
    };

    static CBaseDialog* FromWindow(HWND hwnd);
    // A modal dialog ends with modalResult; a modeless one is destroyed.
    void End(INT_PTR modalResult);
    HWND Item(int id) const { return m_hwnd ? GetDlgItem(m_hwnd, id) : nullptr; }
    // The edit's text (64 characters at most); false when it is missing.
    bool ReadItemText(int id, wchar_t (&text)[qmc::ui::kEditChars]) const;

    HWND m_hwnd = nullptr;
    HWND m_hParent = nullptr;
    uint32_t m_nTemplateId = 0;
    wchar_t m_szTitle[kTitleChars] = {};
    CameraControl* m_pCamera = nullptr;
    uint32_t m_bModeless = 0;

private:
    int m_nOwnWrites = 0;
    // Set when the current window is destroyed or the object goes; a new
    // window gets a new one.
    std::shared_ptr<std::atomic<bool>> m_pWindowGone = std::make_shared<std::atomic<bool>>(false);
};
