#pragma once
// "Select custom resolution": a custom CameraResolution built on a still
// image of the sensor's full field: crop offset and size (inclusive
// rectangles in sensor pixels as the picture shows them, mirrored when the
// image is, which is how CameraSetResolutionEx takes the offset), skip or
// binning mode, hardware and software scaling.
#include "ui/BaseDialog.h"
#include "ui/SelectImgROI.h"

#include "QMCamera.h"

class CSelectResRectDialog : public CBaseDialog {
    QMC_DECLARE_MESSAGE_MAP()

public:
    CSelectResRectDialog(HWND parent, CameraControl* camera);

    // A record with an output size is the start, its offset as
    // CameraSetResolutionEx takes it; an empty one starts from the camera's
    // current resolution.
    void SetRecord(const CameraResolution& res) { m_Record = res; }
    const CameraResolution& Record() const { return m_Record; }
    CSelectImgROI& Preview() { return m_Preview; }

    // The hardware scaling size, kept in the record's reserved words 19 and 20.
    static uint32_t& HardwareWidth(CameraResolution& r) { return r.reserved19[0]; }
    static uint32_t& HardwareHeight(CameraResolution& r) { return r.reserved19[1]; }
    static uint32_t& SoftwareWidth(CameraResolution& r) { return r.resizeWidth; }
    static uint32_t& SoftwareHeight(CameraResolution& r) { return r.resizeHeight; }
    // Offsets to even, crop sizes to the steps of the skip or binning mode,
    // the output size from them.
    static void SnapRecord(CameraResolution& r);

    int OnInitDialog(HWND hwnd) override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool Ready() const;
    void FillPresets();
    void FillPixelModes();
    void SelectPixelMode(uint32_t mode);
    void ShowRegion();
    void ShowRecord();
    void ShowHardwareScaling(bool fromRecord);
    void StartFromRecord();
    void RefreshFromPreview();
    void EditLeft();
    void EditTop();
    void EditWidth();
    void EditHeight();
    template <int Id>
    void OnPreset()
    {
        ApplyPreset(Id);
    }
    void ApplyPreset(int id);
    void OnRefresh() { m_Preview.Refresh(); }
    void OnPresetResolution();
    void OnPixelMode();
    void OnSoftwareScaling();
    void OnHardwareScaling();
    void TakeScaling(int check, int widthEdit, int heightEdit, uint32_t& width, uint32_t& height);
    // The edit's number rounded down to even.
    uint32_t EvenItem(int id);
    // A typed size counts only while its check box is checked.
    template <int Edit, int Check, uint32_t& (*Size)(CameraResolution&)>
    void EditScaling()
    {
        if (GetCheck(Check) == BST_CHECKED)
            Size(m_Record) = EvenItem(Edit);
    }
    template <int Id>
    void ShowEven()
    {
        SetItemInt(Id, static_cast<int>(EvenItem(Id)));
    }
    bool HardwareScalingAvailable() const;

    CSelectImgROI m_Preview;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    CameraResolution m_Record{};
    CameraCapability m_Capability{};
    bool m_bAttached = false;
};
