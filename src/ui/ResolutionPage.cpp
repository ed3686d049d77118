/*
 * Fills a combo box with the camera's preset names plus one custom entry, and turns a selection
 * into a resolution change on the camera. The code relies on the order of the items: item i is
 * preset i and the last item is the custom one. After a change the owner is updated and the status
 * fields are read back from the camera, not from the request. The custom path can open a modal
 * dialog during which the page's window may go, so its bool result decides whether the page may
 * still be touched.
 */
#include "ui/ResolutionPage.h"

#include "control/CameraControl.h"
#include "control/DebugLog.h"
#include "control/ModuleState.h"
#include "resources/resource.h"
#include "ui/CameraConfigDialog.h"
#include "ui/DialogUtil.h"
#include "ui/SelectResRectDialog.h"

#include <iterator>

namespace {

constexpr std::size_t kNameChars = 33; // a 32-byte name field and its terminator
constexpr std::size_t kItemChars = 64;
constexpr int kStatusIds[] = {IDC_RES_OFFSET_X, IDC_RES_OFFSET_Y, IDC_RES_WIDTH, IDC_RES_HEIGHT};

} // namespace

QMC_MESSAGE_MAP(CResolutionPage, CBasePage, Command(IDC_RES_LIST, CBN_SELCHANGE, &CResolutionPage::OnSelect),
                Command(IDC_RES_ROI, &CResolutionPage::OnRoi))

CResolutionPage::CResolutionPage(uint32_t tabStringId, uint32_t dialogId, CCameraConfigDialog& owner)
    : CBasePage(tabStringId, dialogId), m_Owner(owner)
{
}

// Guards the uses of Capability() in this page; the tests run left to right, so a null camera is
// never dereferenced.
bool CResolutionPage::HasDeviceData() const
{
    return m_pCamera && m_pCamera->IsInitialised() && m_pCamera->IsDevValid();
}

int CResolutionPage::OnInitDialog(HWND hwnd)
{
    CBasePage::OnInitDialog(hwnd);
    HWND list = Item(IDC_RES_LIST);
    if (list && HasDeviceData()) {
        const CameraCapability& cap = m_pCamera->Capability();
        for (uint32_t i = 0; cap.resolutions && i < cap.resolutionCount; ++i) {
            wchar_t name[kNameChars] = {};
            qmc::ui::AnsiFieldToWide(cap.resolutions[i].name, name);
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
    }
    if (list) {
        wchar_t customize[kItemChars] = {};
        LoadStringW(qmc::GetModuleInstance(), IDS_RES_CUSTOMIZE, customize, static_cast<int>(std::size(customize)));
        // Added last, and even when there are no presets, because the other methods take count - 1
        // as its index: with 5 presets the count is 6 and the custom entry is item 5.
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(customize));
    }
    return Update();
}

// A capability that could not be read is not searched: a camera opened
// without its device data has none.
int CResolutionPage::Update()
{
    if (m_pCamera) {
        HWND list = Item(IDC_RES_LIST);
        const CameraResolution current = m_pCamera->ReadCurResolution();
        if (current.index == kCustomIndex) {
            if (list)
                SendMessageW(list, CB_SETCURSEL, SendMessageW(list, CB_GETCOUNT, 0, 0) - 1, 0);
            EnableItem(IDC_RES_ROI, true);
        } else {
            CameraCapability cap{};
            if (m_pCamera->CameraGetCapability(&cap) == CAMERA_STATUS_SUCCESS && cap.resolutions && list) {
                // Leaves out the custom entry. A list filled without device data holds that entry
                // alone, so presets is 0 and the loop selects nothing.
                const LRESULT presets = SendMessageW(list, CB_GETCOUNT, 0, 0) - 1;
                for (uint32_t i = 0; i < cap.resolutionCount && LRESULT(i) < presets; ++i) {
                    // The record's index field is what identifies a preset; the list wants its
                    // position i, and the two need not be equal.
                    if (cap.resolutions[i].index == current.index) {
                        // CB_SETCURSEL sends no CBN_SELCHANGE, so a refresh does not come back
                        // through OnSelect and set the camera again.
                        SendMessageW(list, CB_SETCURSEL, i, 0);
                        break;
                    }
                }
            }
            DisableItem(IDC_RES_ROI);
        }
    }
    RefreshStatus();
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    return 0;
}

void CResolutionPage::RefreshStatus()
{
    if (!m_pCamera)
        return;
    const CameraResolution r = m_pCamera->ReadCurResolution();
    const uint32_t values[] = {r.offsetX, r.offsetY, r.width, r.height};
    for (std::size_t i = 0; i < std::size(kStatusIds); ++i)
        SetItemInt(kStatusIds[i], static_cast<int>(values[i]));
}

void CResolutionPage::UpdateOwner() { m_Owner.Update(); }

void CResolutionPage::OnSelect()
{
    HWND list = Item(IDC_RES_LIST);
    if (!list || !HasDeviceData())
        return;
    const LRESULT s = SendMessageW(list, CB_GETCURSEL, 0, 0);
    // CB_ERR is negative: nothing is selected.
    if (s < 0)
        return;
    DebugLog(L"resolution:%d\n", static_cast<int>(s));
    const LRESULT last = SendMessageW(list, CB_GETCOUNT, 0, 0) - 1;
    if (s < last) {
        // A copy: the camera normalises the record in place, and with a
        // mirror on that would flip the offset of its own preset.
        const CameraCapability& cap = m_pCamera->Capability();
        int status = CAMERA_STATUS_INVALID_ARGUMENT;
        if (cap.resolutions && static_cast<uint32_t>(s) < cap.resolutionCount) {
            CameraResolution preset = cap.resolutions[s];
            status = m_pCamera->SetResolutionEx(&preset);
        }
        if (status != CAMERA_STATUS_SUCCESS)
            DebugLog(L"CameraSetResolutionEx err:%d\n", status);
        UpdateOwner();
        DisableItem(IDC_RES_ROI);
    } else {
        // The custom index alone is tried first; the dialog opens when the camera does not accept
        // it.
        if (m_pCamera->SetResolution(static_cast<int>(kCustomIndex)) == CAMERA_STATUS_SUCCESS) {
            UpdateOwner();
        } else {
            if (!OpenCustomDialog())
                return; // the window went while the dialog was open
        }
        // Also reached after a cancelled dialog, so the button can open it again.
        EnableItem(IDC_RES_ROI, true);
    }
    RefreshStatus();
}

bool CResolutionPage::OpenCustomDialog()
{
    CameraResolution rec{}; // empty: the dialog starts from the current resolution
    bool chosen = false;
    // The lambda writes to locals of this call, which stay valid even when the page's window goes
    // while the dialog runs.
    if (!SurvivesModal([&] { chosen = RunCustomDialog(rec); }))
        return false;
    DebugLog(L"ret:%d\n", chosen ? 1 : 0);
    if (!chosen)
        return true;
    DebugLog(L"------Res index:%x-------\n", rec.index);
    if (m_pCamera)
        m_pCamera->SetResolutionEx(&rec);
    UpdateOwner();
    return true;
}

bool CResolutionPage::RunCustomDialog(CameraResolution& rec)
{
    if (m_CustomDialog)
        return m_CustomDialog(*this, rec);
    return RunRegionResolutionDialog(rec);
}

// Owned by the page's window, so that the settings window waits while the
// dialog is open.
bool CResolutionPage::RunRegionResolutionDialog(CameraResolution& rec)
{
    CSelectResRectDialog dialog(m_hwnd, m_pCamera);
    dialog.SetRecord(rec);
    if (dialog.DoModal() != IDOK)
        return false;
    // After DoModal this uses the dialog and the caller's record but no member, since the page may
    // be gone by now.
    rec = dialog.Record();
    return true;
}
