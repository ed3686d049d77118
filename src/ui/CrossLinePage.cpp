/*
 * Shows and edits the camera's cross lines, each through a check box, two edits and a colour
 * swatch. A refresh copies the lines from the camera under its API lock and fills the controls; a
 * user's change goes the other way, through ApplyLine, which reads that line's controls and sends
 * the whole line. Colours are not read from controls but kept in m_Colors, which therefore has to
 * match the camera before a line is sent.
 */
#include "ui/CrossLinePage.h"

#include "control/CameraControl.h"
#include "resources/resource.h"

#include <mutex>

namespace {

constexpr int kStride = IDC_CROSS_STRIDE;
constexpr int ShowId(int line) { return IDC_CROSS_SHOW + kStride * line; }
constexpr int XId(int line) { return IDC_CROSS_X + kStride * line; }
constexpr int YId(int line) { return IDC_CROSS_Y + kStride * line; }
constexpr int ColorId(int line) { return IDC_CROSS_COLOR + kStride * line; }
constexpr int kMissing = -1;

} // namespace

#define QMC_CROSS_LINE_ENTRIES(k)                                                                  \
    Command(ShowId(k), &CCrossLinePage::OnShowLine<k>), Command(ColorId(k), &CCrossLinePage::OnPickColor<k>), \
        Command(XId(k), EN_CHANGE, &CCrossLinePage::OnEditChange<k>),                               \
        Command(YId(k), EN_CHANGE, &CCrossLinePage::OnEditChange<k>)

// The line number is a template argument, so each handler knows its line without looking at the
// control id. The loops follow kLines but this list does not: a further line needs its own entry
// here.
QMC_MESSAGE_MAP(CCrossLinePage, CBasePage, QMC_CROSS_LINE_ENTRIES(0), QMC_CROSS_LINE_ENTRIES(1),
                QMC_CROSS_LINE_ENTRIES(2), QMC_CROSS_LINE_ENTRIES(3), QMC_CROSS_LINE_ENTRIES(4),
                QMC_CROSS_LINE_ENTRIES(5), QMC_CROSS_LINE_ENTRIES(6), QMC_CROSS_LINE_ENTRIES(7),
                QMC_CROSS_LINE_ENTRIES(8))

#undef QMC_CROSS_LINE_ENTRIES

CCrossLinePage::~CCrossLinePage()
{
    if (m_hBackground)
        DeleteObject(m_hBackground);
}

LRESULT CCrossLinePage::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CTLCOLORBTN) {
        // The brush is created on first use and kept until the destructor, because the system
        // paints with the returned handle after this call and does not delete it.
        if (!m_hBackground)
            m_hBackground = CreateSolidBrush(kButtonBackground);
        SetBkColor(reinterpret_cast<HDC>(wParam), kButtonBackground);
        return reinterpret_cast<LRESULT>(m_hBackground);
    }
    return CBasePage::WindowProc(hwnd, msg, wParam, lParam);
}

int CCrossLinePage::OnInitDialog(HWND hwnd)
{
    CBasePage::OnInitDialog(hwnd);
    for (int k = 0; k < kLines; ++k)
        m_Swatches[k].Attach(Item(ColorId(k)));
    Refresh();
    // Set only after the first fill, so edit changes raised while the dialog is being set up do
    // not send half-filled lines through OnEditChange.
    m_bInitialised = 1;
    return 0;
}

int CCrossLinePage::Update()
{
    RefreshLines();
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    return 0;
}

// The edits are filled before the check boxes; none of it reaches the
// camera, so the lines keep what the camera holds.
void CCrossLinePage::RefreshLines()
{
    RefreshGuard guard(*this);
    // Without a camera the zeroed lines are shown: hidden, at 0,0 and black.
    CameraCrossLine lines[kLines] = {};
    if (m_pCamera) {
        // The lock covers just the copy; the controls are filled from the local array after it is
        // released.
        std::lock_guard api(m_pCamera->ApiMutex());
        std::copy(std::begin(m_pCamera->Parameter().m_CrossLine), std::end(m_pCamera->Parameter().m_CrossLine),
                  lines);
    }
    for (int k = 0; k < kLines; ++k) {
        m_Colors[k] = lines[k].color;
        m_Swatches[k].SetColor(lines[k].color);
    }
    for (int k = 0; k < kLines; ++k) {
        SetItemInt(XId(k), lines[k].x);
        SetItemInt(YId(k), lines[k].y);
    }
    for (int k = 0; k < kLines; ++k)
        SetCheck(ShowId(k), lines[k].visible ? BST_CHECKED : BST_UNCHECKED);
}

// A missing check box counts as shown, a missing edit as -1.
void CCrossLinePage::ApplyLine(int line)
{
    const int visible = GetCheck(ShowId(line)) != 0 ? 1 : 0;
    const int x = GetItemInt(XId(line), kMissing);
    const int y = GetItemInt(YId(line), kMissing);
    // All values go together, so changing only x also sends the y, colour and visibility the page
    // holds at that moment.
    if (m_pCamera)
        m_pCamera->SetCrossLine(line, x, y, m_Colors[line], visible);
}

void CCrossLinePage::PickLineColor(int line)
{
    // The chooser works on a copy, so cancelling leaves the stored colour as it was.
    COLORREF colour = m_Colors[line];
    if (PickColor(&colour) != 0)
        return; // cancelled, or the page went while the chooser was open
    m_Colors[line] = colour;
    m_Swatches[line].SetColor(colour);
    ApplyLine(line);
}
