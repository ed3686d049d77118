#pragma once
// Turns a static frame of a region dialog into a region editor: a frame
// snapped from the camera stretched into the control, a red rectangle with
// eight grab handles drawn over it, moved and resized with the mouse, and
// converted between preview pixels and image pixels.
//
// Rectangles in image pixels are inclusive: {0, 0, W - 1, H - 1} is the
// whole image.
#include "ui/BaseButton.h"

#include "QMCamera.h"

#include <cstdint>

class CSelectImgROI : public CBaseButton {
    QMC_DECLARE_MESSAGE_MAP()

public:
    // Sent to the parent after each change of the selection by the mouse.
    // A private message: WM_USER + 1 is DM_SETDEFID for a dialog.
    static constexpr UINT kSelectionChanged = WM_APP + 1;
    static constexpr COLORREF kRectColour = RGB(255, 0, 0);
    static constexpr COLORREF kHandleColour = RGB(255, 255, 255);
    static constexpr uint32_t kSnapTimeoutMs = 1000;
    static constexpr int kAreaReach = 4; // half the side of a hit area
    static constexpr int kGripReach = 3; // half the side of a drawn handle
    static constexpr int kPenWidth = 2;

    // Hit areas in the order they are tested.
    enum Area : uint32_t {
        kNoArea = 0,
        kTopLeft = 1,
        kTopRight = 2,
        kBottomLeft = 3,
        kBottomRight = 4,
        kTop = 5,
        kBottom = 6,
        kLeft = 7,
        kRight = 8,
        kWhole = 9,
    };
    enum CursorKind : uint32_t { kArrow = 0, kNorthSouth = 1, kWestEast = 2, kNwSe = 3, kNeSw = 4, kMove = 5 };

    CSelectImgROI() = default;
    ~CSelectImgROI() override;

    // Takes the control over and snaps the first frame; TRUE.
    BOOL Attach(HWND control);
    // Snaps a new frame into the picture.
    void Refresh();
    // false, with nothing changed, for a rectangle outside the image or one
    // that does not map into the control.
    bool SetRect(const RECT& image) { return SetRect(image.left, image.top, image.right, image.bottom); }
    // The same for sides computed from typed values, which may lie far outside.
    bool SetRect(int64_t left, int64_t top, int64_t right, int64_t bottom);
    // The opener's rectangle: given back exactly until the mouse changes the
    // selection, even one that does not map (an empty or overhanging
    // window); the selection shows the part of it that lies in the image.
    void Start(const RECT& image);
    // The selection in image pixels: exactly what SetRect or Start took
    // until the mouse changes it; all zero while no image size or preview
    // is known.
    RECT GetRect() const;

    // The resolution of the snaps and the size of the image the rectangles
    // refer to; the whole image is selected.
    void SetSnapResolution(const CameraResolution& res) { m_SnapResolution = res; }
    void SetImageSize(int width, int height);
    // An image size and a preview to map between.
    bool CanMap() const;

    const RECT& Selection() const { return m_Selection; }
    const RECT& Bounds() const { return m_Bounds; }
    bool Changed() const { return m_bChanged != 0; }
    uint32_t Cursor() const { return m_nCursorKind; }
    bool HasPicture() const { return m_hMemDC != nullptr; }
    HDC PictureDc() const { return m_hMemDC; }
    HBITMAP PictureBitmap() const { return m_hBitmap; }

    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;

    // A frame into dc: RGB8, BGR8, RGBA8, BGRA8 or Mono8 (RGB8 and RGBA8 are
    // reordered in place); -1 for another format or a failed transfer.
    static int LoadFrame(HDC dc, const CameraFrameHead& head, uint8_t* pixels);

private:
    void RebuildAreas();
    uint32_t HitTest(int x, int y) const;
    void ApplyMouseRect(RECT r);
    void UpdateCursor(int x, int y);
    static LPCWSTR CursorName(uint32_t kind);
    void Paint();
    // One snap at the snap resolution (the camera's own snap resolution
    // comes back afterwards) into the picture, made when missing.
    bool Snap();
    void FreePicture();

    COLORREF m_RectColour = kRectColour;
    RECT m_Selection{};
    RECT m_Bounds{};
    RECT m_ImageRect{};
    RECT m_Areas[9]{};
    uint32_t m_bChanged = 0;
    uint32_t m_nCursorKind = kArrow;
    uint32_t m_bDragging = 0;
    int m_nLastX = 0;
    int m_nLastY = 0;
    uint32_t m_nHit = kNoArea;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nPreviewWidth = 0;
    int m_nPreviewHeight = 0;
    HDC m_hMemDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    CameraResolution m_SnapResolution{};
};

namespace qmc::ui {

// The rectangle of a preset button (1097 "Maximum" to 1102 "Bottom right")
// on a width x height image; false for another id.
bool RegionPreset(int id, int width, int height, RECT* out);

} // namespace qmc::ui
