/*
 * Ties four number fields to one rectangle, which the preview keeps. A typed value goes to the
 * preview at once, and the preview ignores one that does not fit the image; a lost focus, a preset
 * or a mouse drag writes the kept rectangle back into the fields. The resolution and the start
 * rectangle must be set before the dialog opens, because its initialisation takes the picture and
 * places the selection from them.
 */
#include "ui/SelectAreaDialog.h"

#include "resources/resource.h"

QMC_MESSAGE_MAP(CSelectAreaDialog, CBaseDialog,
                Command(IDC_REGION_LEFT, EN_CHANGE, &CSelectAreaDialog::EditLeft),
                Command(IDC_REGION_TOP, EN_CHANGE, &CSelectAreaDialog::EditTop),
                Command(IDC_REGION_WIDTH, EN_CHANGE, &CSelectAreaDialog::EditWidth),
                Command(IDC_REGION_HEIGHT, EN_CHANGE, &CSelectAreaDialog::EditHeight),
                Command(IDC_REGION_LEFT, EN_KILLFOCUS, &CSelectAreaDialog::ShowLeft),
                Command(IDC_REGION_TOP, EN_KILLFOCUS, &CSelectAreaDialog::ShowTop),
                Command(IDC_REGION_WIDTH, EN_KILLFOCUS, &CSelectAreaDialog::ShowWidth),
                Command(IDC_REGION_HEIGHT, EN_KILLFOCUS, &CSelectAreaDialog::ShowHeight),
                Command(IDC_REGION_MAXIMUM, &CSelectAreaDialog::OnPreset<IDC_REGION_MAXIMUM>),
                Command(IDC_REGION_CENTERED, &CSelectAreaDialog::OnPreset<IDC_REGION_CENTERED>),
                Command(IDC_REGION_UPPER_LEFT, &CSelectAreaDialog::OnPreset<IDC_REGION_UPPER_LEFT>),
                Command(IDC_REGION_TOP_RIGHT, &CSelectAreaDialog::OnPreset<IDC_REGION_TOP_RIGHT>),
                Command(IDC_REGION_LOWER_LEFT, &CSelectAreaDialog::OnPreset<IDC_REGION_LOWER_LEFT>),
                Command(IDC_REGION_BOTTOM_RIGHT, &CSelectAreaDialog::OnPreset<IDC_REGION_BOTTOM_RIGHT>),
                Command(IDC_REGION_REFRESH, &CSelectAreaDialog::OnRefresh))

namespace {
// Fallback for a field without a number. The preview refuses it: as a left or top it is below 0,
// and as a width it puts right at left - 2, before left. The selection then stays as it was.
constexpr int kMissing = -1;
}

CSelectAreaDialog::CSelectAreaDialog(HWND parent, CameraControl* camera) : CBaseDialog(IDD_AREA_REGION, parent)
{
    m_pCamera = camera;
}

void CSelectAreaDialog::SetResolution(const CameraResolution& res)
{
    m_nImageWidth = static_cast<int>(res.width);
    m_nImageHeight = static_cast<int>(res.height);
    m_Preview.SetSnapResolution(res);
    m_Preview.SetImageSize(m_nImageWidth, m_nImageHeight);
}

int CSelectAreaDialog::OnInitDialog(HWND hwnd)
{
    CBaseDialog::OnInitDialog(hwnd);
    // The order matters: Attach takes the picture at once and needs the camera, and Start needs
    // the control size that Attach reads.
    m_Preview.SetCamera(m_pCamera);
    m_Preview.Attach(Item(IDC_REGION_PREVIEW));
    m_Preview.Start(m_StartRect);
    SetItemInt(IDC_REGION_IMAGE_WIDTH, m_nImageWidth);
    SetItemInt(IDC_REGION_IMAGE_HEIGHT, m_nImageHeight);
    ShowFields();
    return 0;
}

LRESULT CSelectAreaDialog::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == CSelectImgROI::kSelectionChanged) {
        // Takes the focus away from an edit the user was typing in, so that the drag and not the
        // pending text decides the fields.
        SetFocus(Item(IDC_REGION_PREVIEW));
        ShowFields();
        return TRUE;
    }
    return CBaseDialog::WindowProc(hwnd, msg, wParam, lParam);
}

void CSelectAreaDialog::ShowFields()
{
    ShowLeft();
    ShowTop();
    ShowWidth();
    ShowHeight();
}

void CSelectAreaDialog::ShowLeft() { SetItemInt(IDC_REGION_LEFT, m_Preview.GetRect().left); }
void CSelectAreaDialog::ShowTop() { SetItemInt(IDC_REGION_TOP, m_Preview.GetRect().top); }
void CSelectAreaDialog::ShowWidth()
{
    const RECT r = m_Preview.GetRect();
    // Both ends belong to the rectangle: left 10 and right 19 show as width 10.
    SetItemInt(IDC_REGION_WIDTH, r.right - r.left + 1);
}
void CSelectAreaDialog::ShowHeight()
{
    const RECT r = m_Preview.GetRect();
    SetItemInt(IDC_REGION_HEIGHT, r.bottom - r.top + 1);
}

// The user's edits; the dialog's own writes never come here (RefreshGuard).
void CSelectAreaDialog::EditLeft()
{
    const int64_t v = GetItemInt(IDC_REGION_LEFT, kMissing);
    const RECT r = m_Preview.GetRect();
    // Moves the rectangle and keeps its width: 10..19 with 30 typed becomes 30..39. The sum is
    // 64-bit so that a huge number is refused, not wrapped.
    m_Preview.SetRect(v, r.top, int64_t(r.right) - r.left + v, r.bottom);
}

void CSelectAreaDialog::EditTop()
{
    const int64_t v = GetItemInt(IDC_REGION_TOP, kMissing);
    const RECT r = m_Preview.GetRect();
    m_Preview.SetRect(r.left, v, r.right, int64_t(r.bottom) - r.top + v);
}

void CSelectAreaDialog::EditWidth()
{
    const RECT r = m_Preview.GetRect();
    // The left side stays: left 10 and width 10 give right 19. Width 0 gives right 9, which is
    // refused.
    m_Preview.SetRect(r.left, r.top, int64_t(r.left) + GetItemInt(IDC_REGION_WIDTH, kMissing) - 1, r.bottom);
}

void CSelectAreaDialog::EditHeight()
{
    const RECT r = m_Preview.GetRect();
    m_Preview.SetRect(r.left, r.top, r.right, int64_t(r.top) + GetItemInt(IDC_REGION_HEIGHT, kMissing) - 1);
}

void CSelectAreaDialog::ApplyPreset(int id)
{
    RECT r{};
    if (!qmc::ui::RegionPreset(id, m_nImageWidth, m_nImageHeight, &r))
        return;
    m_Preview.SetRect(r);
    // Setting the preview's rectangle from code sends no kSelectionChanged, so the fields are
    // refreshed here.
    ShowFields();
}
