#include "ui/SelectResRectDialog.h"

#include "control/CameraControl.h"
#include "control/DebugLog.h"
#include "control/ModuleState.h"
#include "resources/resource.h"
#include "ui/DialogUtil.h"

#include <iterator>

QMC_MESSAGE_MAP(CSelectResRectDialog, CBaseDialog,
                Command(IDC_REGION_LEFT, EN_CHANGE, &CSelectResRectDialog::EditLeft),
                Command(IDC_REGION_TOP, EN_CHANGE, &CSelectResRectDialog::EditTop),
                Command(IDC_REGION_WIDTH, EN_CHANGE, &CSelectResRectDialog::EditWidth),
                Command(IDC_REGION_HEIGHT, EN_CHANGE, &CSelectResRectDialog::EditHeight),
                Command(IDC_REGION_LEFT, EN_KILLFOCUS, &CSelectResRectDialog::RefreshFromPreview),
                Command(IDC_REGION_TOP, EN_KILLFOCUS, &CSelectResRectDialog::RefreshFromPreview),
                Command(IDC_REGION_WIDTH, EN_KILLFOCUS, &CSelectResRectDialog::RefreshFromPreview),
                Command(IDC_REGION_HEIGHT, EN_KILLFOCUS, &CSelectResRectDialog::RefreshFromPreview),
                Command(IDC_REGION_MAXIMUM, &CSelectResRectDialog::OnPreset<IDC_REGION_MAXIMUM>),
                Command(IDC_REGION_CENTERED, &CSelectResRectDialog::OnPreset<IDC_REGION_CENTERED>),
                Command(IDC_REGION_UPPER_LEFT, &CSelectResRectDialog::OnPreset<IDC_REGION_UPPER_LEFT>),
                Command(IDC_REGION_TOP_RIGHT, &CSelectResRectDialog::OnPreset<IDC_REGION_TOP_RIGHT>),
                Command(IDC_REGION_LOWER_LEFT, &CSelectResRectDialog::OnPreset<IDC_REGION_LOWER_LEFT>),
                Command(IDC_REGION_BOTTOM_RIGHT, &CSelectResRectDialog::OnPreset<IDC_REGION_BOTTOM_RIGHT>),
                Command(IDC_REGION_REFRESH, &CSelectResRectDialog::OnRefresh),
                Command(IDC_REGION_PRESET_RES, CBN_SELCHANGE, &CSelectResRectDialog::OnPresetResolution),
                Command(IDC_REGION_PIXEL_MODE, CBN_SELCHANGE, &CSelectResRectDialog::OnPixelMode),
                Command(IDC_REGION_HW_SCALING, &CSelectResRectDialog::OnHardwareScaling),
                Command(IDC_REGION_SW_SCALING, &CSelectResRectDialog::OnSoftwareScaling),
                Command(IDC_REGION_HW_WIDTH, EN_CHANGE, &CSelectResRectDialog::EditScaling<IDC_REGION_HW_WIDTH, IDC_REGION_HW_SCALING, &CSelectResRectDialog::HardwareWidth>),
                Command(IDC_REGION_HW_HEIGHT, EN_CHANGE, &CSelectResRectDialog::EditScaling<IDC_REGION_HW_HEIGHT, IDC_REGION_HW_SCALING, &CSelectResRectDialog::HardwareHeight>),
                Command(IDC_REGION_SW_WIDTH, EN_CHANGE, &CSelectResRectDialog::EditScaling<IDC_REGION_SW_WIDTH, IDC_REGION_SW_SCALING, &CSelectResRectDialog::SoftwareWidth>),
                Command(IDC_REGION_SW_HEIGHT, EN_CHANGE, &CSelectResRectDialog::EditScaling<IDC_REGION_SW_HEIGHT, IDC_REGION_SW_SCALING, &CSelectResRectDialog::SoftwareHeight>),
                Command(IDC_REGION_HW_WIDTH, EN_KILLFOCUS, &CSelectResRectDialog::ShowEven<IDC_REGION_HW_WIDTH>),
                Command(IDC_REGION_HW_HEIGHT, EN_KILLFOCUS, &CSelectResRectDialog::ShowEven<IDC_REGION_HW_HEIGHT>),
                Command(IDC_REGION_SW_WIDTH, EN_KILLFOCUS, &CSelectResRectDialog::ShowEven<IDC_REGION_SW_WIDTH>),
                Command(IDC_REGION_SW_HEIGHT, EN_KILLFOCUS, &CSelectResRectDialog::ShowEven<IDC_REGION_SW_HEIGHT>))

namespace {

constexpr int kMissing = -1;
constexpr uint32_t kCustomIndex = 255;
constexpr int kHardwareScalingWord = 9;
constexpr std::size_t kNameChars = 32;
// Crop width step of mode 0; every mode m up to 3 multiplies both steps by m + 1.
constexpr uint32_t kWidthStep = 16;
constexpr uint32_t kHeightStep = 2;
constexpr uint32_t kLargestZoomMode = 3;

struct PixelMode {
    uint32_t mode;
    uint32_t stringId;
};
constexpr PixelMode kPixelModes[] = {
    {0, IDS_ZOOM_NONE}, {1, IDS_ZOOM_HALF}, {2, IDS_ZOOM_THIRD}, {3, IDS_ZOOM_QUARTER}};

uint32_t Even(uint32_t v) { return v & ~1u; }

// An offset on the sensor as the mirrored picture shows it, and back.
uint32_t Mirrored(uint32_t offset, uint32_t size, uint32_t field)
{
    return uint64_t(offset) + size <= field ? field - size - offset : 0;
}

// The camera keeps the running window's offset on the sensor; the picture,
// and CameraSetResolutionEx, have it as shown, mirrored or not.
CameraResolution AsShown(CameraResolution r, const CameraImageSettings& image, const SensorCapability& sensor)
{
    if (image.mirrorH)
        r.offsetX = Mirrored(r.offsetX, r.cropWidth, sensor.widthMax);
    if (image.mirrorV)
        r.offsetY = Mirrored(r.offsetY, r.cropHeight, sensor.heightMax);
    return r;
}

} // namespace

CSelectResRectDialog::CSelectResRectDialog(HWND parent, CameraControl* camera)
    : CBaseDialog(IDD_RESOLUTION_REGION, parent)
{
    m_pCamera = camera;
}

void CSelectResRectDialog::SnapRecord(CameraResolution& r)
{
    r.offsetX = Even(r.offsetX);
    r.offsetY = Even(r.offsetY);
    if (r.skipBinMode > kLargestZoomMode)
        return;
    const uint32_t scale = r.skipBinMode + 1;
    r.cropWidth -= r.cropWidth % (kWidthStep * scale);
    r.cropHeight -= r.cropHeight % (kHeightStep * scale);
    r.width = r.cropWidth / scale;
    r.height = r.cropHeight / scale;
}

bool CSelectResRectDialog::Ready() const
{
    return m_pCamera && m_pCamera->IsInitialised() && m_pCamera->IsDevValid();
}

bool CSelectResRectDialog::HardwareScalingAvailable() const
{
    return m_Capability.imageFeatures[kHardwareScalingWord] != 0;
}

int CSelectResRectDialog::OnInitDialog(HWND hwnd)
{
    CBaseDialog::OnInitDialog(hwnd);
    if (!Ready())
        return 0;
    m_Capability = m_pCamera->Capability();
    CameraCurDevInfo info{};
    if (m_pCamera->GetCurDevInfo(&info) != CAMERA_STATUS_SUCCESS)
        return 0;
    const SensorCapability& sensor = m_Capability.sensorCap.sensor;
    m_nImageWidth = static_cast<int>(sensor.widthMax);
    m_nImageHeight = static_cast<int>(sensor.heightMax);
    SetItemInt(IDC_REGION_MAX_WIDTH, m_nImageWidth);
    SetItemInt(IDC_REGION_MAX_HEIGHT, m_nImageHeight);

    // The rectangles are in full-field sensor pixels: so is the picture.
    CameraResolution field{};
    field.index = kCustomIndex;
    field.cropWidth = field.width = sensor.widthMax - sensor.widthMax % 4;
    field.cropHeight = field.height = Even(sensor.heightMax);
    m_Preview.SetSnapResolution(field);
    m_Preview.SetImageSize(m_nImageWidth, m_nImageHeight);
    m_Preview.SetCamera(m_pCamera);
    m_Preview.Attach(Item(IDC_REGION_PREVIEW));
    m_bAttached = m_Preview.CanMap();

    FillPresets();
    if (m_Record.width == 0 || m_Record.height == 0)
        m_Record = AsShown(m_pCamera->ReadCurResolution(), info.settings, sensor);
    m_Record.index = kCustomIndex;
    DebugLog(L"------CSelectResRectDialog res index:%x-------\n", m_Record.index);
    FillPixelModes();
    SelectPixelMode(m_Record.skipBinMode);
    ShowRecord();
    if (m_Record.resizeWidth == 0 || m_Record.resizeHeight == 0)
        m_Record.resizeWidth = m_Record.resizeHeight = 0;
    SetCheck(IDC_REGION_SW_SCALING, m_Record.resizeWidth != 0 ? BST_CHECKED : BST_UNCHECKED);
    ShowHardwareScaling(true);
    StartFromRecord();
    return 0;
}

void CSelectResRectDialog::FillPresets()
{
    HWND list = Item(IDC_REGION_PRESET_RES);
    if (!list || !m_Capability.resolutions)
        return;
    const uint32_t defaultIndex = m_Capability.sensorCap.withDefault.defaultResolution.index;
    for (uint32_t i = 0; i < m_Capability.resolutionCount; ++i) {
        const CameraResolution& preset = m_Capability.resolutions[i];
        wchar_t name[kNameChars + 1] = {};
        qmc::ui::AnsiFieldToWide(preset.name, sizeof(preset.name), name, std::size(name));
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (preset.index == defaultIndex)
            SendMessageW(list, CB_SETCURSEL, i, 0);
    }
}

void CSelectResRectDialog::FillPixelModes()
{
    HWND list = Item(IDC_REGION_PIXEL_MODE);
    if (!list)
        return;
    const uint32_t mask = m_Capability.sensorCap.sensor.skipBinMask;
    for (const PixelMode& m : kPixelModes) {
        if (m.mode != 0 && !(mask & (1u << (m.mode - 1))))
            continue;
        wchar_t text[kNameChars] = {};
        LoadStringW(qmc::GetModuleInstance(), m.stringId, text, static_cast<int>(std::size(text)));
        const LRESULT item = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(item), m.mode);
    }
}

void CSelectResRectDialog::SelectPixelMode(uint32_t mode)
{
    HWND list = Item(IDC_REGION_PIXEL_MODE);
    if (!list)
        return;
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    LRESULT chosen = 0;
    for (LRESULT i = 0; i < count; ++i)
        if (static_cast<uint32_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == mode)
            chosen = i;
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void CSelectResRectDialog::ShowRegion()
{
    SetItemInt(IDC_REGION_OUT_WIDTH, static_cast<int>(m_Record.width));
    SetItemInt(IDC_REGION_OUT_HEIGHT, static_cast<int>(m_Record.height));
    SetItemInt(IDC_REGION_LEFT, static_cast<int>(m_Record.offsetX));
    SetItemInt(IDC_REGION_TOP, static_cast<int>(m_Record.offsetY));
    SetItemInt(IDC_REGION_WIDTH, static_cast<int>(m_Record.cropWidth));
    SetItemInt(IDC_REGION_HEIGHT, static_cast<int>(m_Record.cropHeight));
}

void CSelectResRectDialog::ShowRecord()
{
    ShowRegion();
    SetItemInt(IDC_REGION_SW_WIDTH, static_cast<int>(m_Record.resizeWidth));
    SetItemInt(IDC_REGION_SW_HEIGHT, static_cast<int>(m_Record.resizeHeight));
}

// fromRecord: a zero size in the record clears both and the check box.
void CSelectResRectDialog::ShowHardwareScaling(bool fromRecord)
{
    const bool available = HardwareScalingAvailable();
    EnableItem(IDC_REGION_HW_SCALING, available);
    EnableItem(IDC_REGION_HW_WIDTH, available);
    EnableItem(IDC_REGION_HW_HEIGHT, available);
    if (!available)
        return;
    uint32_t& w = HardwareWidth(m_Record);
    uint32_t& h = HardwareHeight(m_Record);
    SetItemInt(IDC_REGION_HW_WIDTH, static_cast<int>(w));
    SetItemInt(IDC_REGION_HW_HEIGHT, static_cast<int>(h));
    if (!fromRecord)
        return;
    if (w == 0 || h == 0)
        w = h = 0;
    SetCheck(IDC_REGION_HW_SCALING, w != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void CSelectResRectDialog::StartFromRecord()
{
    const LONG x = LONG(m_Record.offsetX), y = LONG(m_Record.offsetY);
    m_Preview.Start(RECT{x, y, x + LONG(m_Record.cropWidth) - 1, y + LONG(m_Record.cropHeight) - 1});
}

LRESULT CSelectResRectDialog::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == CSelectImgROI::kSelectionChanged) {
        SetFocus(Item(IDC_REGION_PREVIEW));
        RefreshFromPreview();
        return TRUE;
    }
    return CBaseDialog::WindowProc(hwnd, msg, wParam, lParam);
}

// Without a preview there is no rectangle to take: the record stays.
void CSelectResRectDialog::RefreshFromPreview()
{
    if (!m_bAttached)
        return;
    const RECT r = m_Preview.GetRect();
    m_Record.offsetX = static_cast<uint32_t>(r.left);
    m_Record.cropWidth = static_cast<uint32_t>(r.right - r.left + 1);
    m_Record.offsetY = static_cast<uint32_t>(r.top);
    m_Record.cropHeight = static_cast<uint32_t>(r.bottom - r.top + 1);
    SnapRecord(m_Record);
    ShowRegion();
}

void CSelectResRectDialog::EditLeft()
{
    const int64_t v = GetItemInt(IDC_REGION_LEFT, kMissing);
    const RECT r = m_Preview.GetRect();
    DebugLog(L"StartX:%d\n", static_cast<int>(v));
    m_Preview.SetRect(v, r.top, int64_t(r.right) - r.left + v, r.bottom);
}

void CSelectResRectDialog::EditTop()
{
    const int64_t v = GetItemInt(IDC_REGION_TOP, kMissing);
    const RECT r = m_Preview.GetRect();
    m_Preview.SetRect(r.left, v, r.right, int64_t(r.bottom) - r.top + v);
}

void CSelectResRectDialog::EditWidth()
{
    const RECT r = m_Preview.GetRect();
    m_Preview.SetRect(r.left, r.top, int64_t(r.left) - 1 + GetItemInt(IDC_REGION_WIDTH, kMissing), r.bottom);
}

void CSelectResRectDialog::EditHeight()
{
    const RECT r = m_Preview.GetRect();
    m_Preview.SetRect(r.left, r.top, r.right, int64_t(r.top) - 1 + GetItemInt(IDC_REGION_HEIGHT, kMissing));
}

void CSelectResRectDialog::ApplyPreset(int id)
{
    RECT r{};
    if (!qmc::ui::RegionPreset(id, m_nImageWidth, m_nImageHeight, &r))
        return;
    m_Preview.SetRect(r);
    RefreshFromPreview();
}

void CSelectResRectDialog::OnPresetResolution()
{
    if (!Ready() || !m_Capability.resolutions)
        return;
    const LRESULT sel = SendMessageW(Item(IDC_REGION_PRESET_RES), CB_GETCURSEL, 0, 0);
    if (sel < 0 || static_cast<uint32_t>(sel) >= m_Capability.resolutionCount)
        return;
    m_Record = m_Capability.resolutions[sel];
    m_Record.index = kCustomIndex;
    ShowRecord();
    ShowHardwareScaling(false);
    SelectPixelMode(m_Record.skipBinMode);
    StartFromRecord();
}

void CSelectResRectDialog::OnPixelMode()
{
    HWND list = Item(IDC_REGION_PIXEL_MODE);
    uint32_t mode = 0;
    if (list) {
        const LRESULT sel = SendMessageW(list, CB_GETCURSEL, 0, 0);
        if (sel >= 0)
            mode = static_cast<uint32_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    }
    m_Record.skipBinMode = mode;
    RefreshFromPreview();
}

// Checked: both sizes from their edits, rounded down to even; unchecked: none.
void CSelectResRectDialog::TakeScaling(int check, int widthEdit, int heightEdit, uint32_t& width, uint32_t& height)
{
    const bool on = GetCheck(check) == BST_CHECKED;
    width = on ? EvenItem(widthEdit) : 0;
    height = on ? EvenItem(heightEdit) : 0;
}

void CSelectResRectDialog::OnSoftwareScaling()
{
    TakeScaling(IDC_REGION_SW_SCALING, IDC_REGION_SW_WIDTH, IDC_REGION_SW_HEIGHT, m_Record.resizeWidth,
                m_Record.resizeHeight);
}

void CSelectResRectDialog::OnHardwareScaling()
{
    TakeScaling(IDC_REGION_HW_SCALING, IDC_REGION_HW_WIDTH, IDC_REGION_HW_HEIGHT, HardwareWidth(m_Record),
                HardwareHeight(m_Record));
}

uint32_t CSelectResRectDialog::EvenItem(int id) { return static_cast<uint32_t>(GetItemInt(id, 0)) & ~1u; }
