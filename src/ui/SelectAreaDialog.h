#pragma once
// "Custom region selection": the reference window of automatic exposure or
// white balance chosen on a still image of the camera's current resolution.
// Rectangles are inclusive image pixels, the fields show width and height.
#include "ui/BaseDialog.h"
#include "ui/SelectImgROI.h"

#include "QMCamera.h"

class CSelectAreaDialog : public CBaseDialog {
    QMC_DECLARE_MESSAGE_MAP()

public:
    CSelectAreaDialog(HWND parent, CameraControl* camera);

    // The image the rectangle refers to: the record's output size, snapped at the record.
    void SetResolution(const CameraResolution& res);
    void SetStartRect(const RECT& r) { m_StartRect = r; }
    // The chosen rectangle (read after OK).
    RECT GetRect() const { return m_Preview.GetRect(); }
    CSelectImgROI& Preview() { return m_Preview; }

    int OnInitDialog(HWND hwnd) override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowFields();
    void EditLeft();
    void EditTop();
    void EditWidth();
    void EditHeight();
    void ShowLeft();
    void ShowTop();
    void ShowWidth();
    void ShowHeight();
    template <int Id>
    void OnPreset()
    {
        ApplyPreset(Id);
    }
    void ApplyPreset(int id);
    void OnRefresh() { m_Preview.Refresh(); }

    RECT m_StartRect{};
    CSelectImgROI m_Preview;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
};
