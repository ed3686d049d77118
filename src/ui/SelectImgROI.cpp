/*
 * Shows a still camera image in a control and lets the user drag a rectangle over it. Two
 * rectangles are kept: m_Selection in control pixels, for drawing and dragging, and m_ImageRect in
 * image pixels, as it was set. SetRect maps the image to the control; GetRect returns the image
 * rectangle unchanged until a drag sets m_bChanged, and from then on maps the selection back. A
 * drag goes from button down and HitTest through OnMouseMove to ApplyMouseRect, which tells the
 * parent window. Snap fills a memory bitmap with the picture, and Paint stretches it over the
 * control.
 */
#include "ui/SelectImgROI.h"

#include "control/CameraControl.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

QMC_MESSAGE_MAP(CSelectImgROI, CBaseButton)

namespace {

constexpr uint32_t kRgb8 = 0x02180014;
constexpr uint32_t kBgr8 = 0x02180015;
constexpr uint32_t kRgba8 = 0x02200014;
constexpr uint32_t kBgra8 = 0x02200015;
constexpr uint32_t kMono8 = 0x01080000;
constexpr int kGreyLevels = 256;
constexpr int kOutBytesPerPixel = 4; // the largest output pixel

// Laid out like BITMAPINFO, which has room for one palette entry, but with the 256 entries an
// 8-bit bitmap needs, so a pointer to it can be cast for GDI. Colour frames leave the palette
// unused.
struct GreyBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD palette[kGreyLevels];
};

// Bytes per pixel of a format the picture takes; 0 for any other.
int PictureBytes(uint32_t mediaType)
{
    switch (mediaType) {
    case kRgb8:
    case kBgr8: return 3;
    case kRgba8:
    case kBgra8: return 4;
    case kMono8: return 1;
    default: return 0;
    }
}

// Exchanges bytes 0 and 2 of each pixel in place; the middle byte, and the fourth one when step is
// 4, stay.
void SwapRedBlue(uint8_t* pixels, std::size_t count, int step)
{
    for (std::size_t i = 0; i < count; ++i)
        std::swap(pixels[i * step], pixels[i * step + 2]);
}

// v * num / den in 64 bits, truncating toward zero.
int64_t Scale(int64_t v, int64_t num, int64_t den) { return v * num / den; }

bool InRange(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

} // namespace

// WM_DESTROY may have freed the picture already; a second call finds null handles and does
// nothing.
CSelectImgROI::~CSelectImgROI() { FreePicture(); }

void CSelectImgROI::SetImageSize(int width, int height)
{
    m_nImageWidth = width;
    m_nImageHeight = height;
    // The selection covers the control until a rectangle is set: so does the image rectangle.
    m_ImageRect = {0, 0, std::max(width - 1, 0), std::max(height - 1, 0)};
}

// The image sizes must exceed 1 because SetRect divides by size - 1; the preview sizes are the
// divisors in GetRect.
bool CSelectImgROI::CanMap() const
{
    return m_nImageWidth > 1 && m_nImageHeight > 1 && m_nPreviewWidth > 0 && m_nPreviewHeight > 0;
}

BOOL CSelectImgROI::Attach(HWND control)
{
    if (!control)
        return TRUE;
    GetClientRect(control, &m_Bounds);
    m_nPreviewWidth = m_Bounds.right - m_Bounds.left;
    m_nPreviewHeight = m_Bounds.bottom - m_Bounds.top;
    // Until a rectangle is set, the selection covers the whole control.
    m_Selection = m_Bounds;
    RebuildAreas();
    m_hwnd = control; // the snap draws on the control's context
    // The result is not needed here: without a picture Paint fills the control with black.
    Snap();
    CBaseButton::Attach(control);
    return TRUE;
}

void CSelectImgROI::Refresh()
{
    // Repaints only when a new picture was loaded.
    if (Snap() && m_hwnd)
        InvalidateRect(m_hwnd, nullptr, TRUE);
}

// Takes one frame at the dialog's resolution, converts it and draws it into the memory bitmap;
// true when that picture was loaded. Failures inside do not return early, so that the camera's
// snap resolution is put back at the end.
bool CSelectImgROI::Snap()
{
    if (!m_pCamera || !m_hwnd)
        return false;
    CameraControl& camera = *m_pCamera;
    // The application's own snaps keep their resolution.
    const CameraResolution saved = camera.Parameter().snapResolution;
    // A copy, because the camera gets a writable pointer and m_SnapResolution must serve the next
    // refresh as well.
    CameraResolution snap = m_SnapResolution;
    // A resolution the camera refuses would snap another field than the rectangles mean.
    const bool taken = camera.SetResolutionForSnap(&snap) == CAMERA_STATUS_SUCCESS;
    CFrameBuffer* frame = nullptr;
    CameraFrameHead head{};
    uint8_t* raw = nullptr;
    bool loaded = false;
    if (taken && camera.SnapToBuffer(&frame, &head, &raw, kSnapTimeoutMs) == CAMERA_STATUS_SUCCESS && raw) {
        // Sized for the largest output pixel, since the output format is not known before the
        // conversion: 1920 x 1080 takes 8,294,400 bytes. The cast comes first so that the product
        // is computed in size_t.
        const std::size_t bytes = std::size_t(head.width) * head.height * kOutBytesPerPixel;
        // A failed allocation gives null instead of an exception, which would skip the release of
        // the frame and the restore below.
        std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[bytes]);
        if (out && camera.GetOutImageBuffer(&head, raw, out.get()) == CAMERA_STATUS_SUCCESS) {
            const int w = int(head.width), h = int(head.height);
            HDC control = GetDC(m_hwnd);
            // The bitmap is reused while the frame size stays the same, and rebuilt for the first
            // picture or a new size.
            if (control && (!m_hMemDC || w != m_nPictureWidth || h != m_nPictureHeight)) {
                FreePicture();
                m_hMemDC = CreateCompatibleDC(control);
                // Made compatible with the control's context, not the memory one: a new memory
                // context holds a monochrome bitmap, and the picture would lose its colours.
                m_hBitmap = CreateCompatibleBitmap(control, w, h);
                if (m_hMemDC && m_hBitmap) {
                    SetStretchBltMode(control, COLORONCOLOR);
                    // The context's first bitmap is kept because it must be selected again before
                    // ours can be deleted.
                    m_hOldBitmap = SelectObject(m_hMemDC, m_hBitmap);
                    m_nPictureWidth = w;
                    m_nPictureHeight = h;
                } else {
                    FreePicture();
                }
            }
            if (control)
                ReleaseDC(m_hwnd, control);
            loaded = m_hMemDC && LoadFrame(m_hMemDC, head, out.get()) == 0;
        }
        // Given back after the conversion, which reads the raw pixels, and also when the
        // conversion failed.
        camera.ReleaseFrame(frame);
    }
    camera.RestoreResolutionForSnap(saved);
    return loaded;
}

void CSelectImgROI::FreePicture()
{
    // GDI does not delete a bitmap that is still selected into a context, so the first one goes
    // back in before the deletes.
    if (m_hMemDC && m_hOldBitmap)
        SelectObject(m_hMemDC, m_hOldBitmap);
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    if (m_hMemDC)
        DeleteDC(m_hMemDC);
    // Cleared so that a further call does nothing, Paint sees that there is no picture, and Snap
    // builds a new one.
    m_hMemDC = nullptr;
    m_hBitmap = nullptr;
    m_hOldBitmap = nullptr;
    m_nPictureWidth = m_nPictureHeight = 0;
}

// Draws a converted frame at its own size into dc; 0 on success, -1 for an unknown format, an
// empty frame or a GDI failure. The rows in pixels must follow each other without gaps.
int CSelectImgROI::LoadFrame(HDC dc, const CameraFrameHead& head, uint8_t* pixels)
{
    const int bytes = PictureBytes(head.mediaType);
    if (!dc || !pixels || bytes == 0 || head.width == 0 || head.height == 0)
        return -1;
    const std::size_t count = std::size_t(head.width) * head.height;
    // GDI wants blue first. The swap changes the caller's buffer, so the same pixels must not be
    // loaded twice.
    if (head.mediaType == kRgb8 || head.mediaType == kRgba8)
        SwapRedBlue(pixels, count, bytes);
    GreyBitmapInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = LONG(head.width);
    info.header.biHeight = -LONG(head.height); // rows top down
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bytes * 8);
    info.header.biCompression = BI_RGB;
    // An 8-bit pixel is an index into the palette; entry i is the grey of level i.
    if (head.mediaType == kMono8) {
        info.header.biClrUsed = kGreyLevels;
        for (int i = 0; i < kGreyLevels; ++i)
            info.palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    // Bitmap rows start on 4-byte boundaries; frame rows need not.
    const std::size_t row = std::size_t(head.width) * bytes;
    // Rounds up to a multiple of 4: 5 pixels of 3 bytes make a row of 15 and a stride of 16, while
    // 4 pixels make 12 and need no copy.
    const std::size_t stride = (row + 3) & ~std::size_t(3);
    // Declared outside the branch because bits may point into it until StretchDIBits has run.
    std::vector<uint8_t> padded;
    const uint8_t* bits = pixels;
    if (stride != row) {
        padded.assign(stride * head.height, 0);
        for (uint32_t y = 0; y < head.height; ++y)
            std::memcpy(&padded[y * stride], pixels + y * row, row);
        bits = padded.data();
    }
    info.header.biSizeImage = DWORD(stride * head.height);
    const int w = int(head.width), h = int(head.height);
    const int lines = StretchDIBits(dc, 0, 0, w, h, 0, 0, w, h, bits, reinterpret_cast<const BITMAPINFO*>(&info),
                                    DIB_RGB_COLORS, SRCCOPY);
    return lines == 0 || lines == int(GDI_ERROR) ? -1 : 0;
}

// Takes inclusive image pixels and either stores the whole rectangle or returns false and changes
// nothing. The parameters are 64-bit so that sums of typed numbers arrive unwrapped and fail the
// range test.
bool CSelectImgROI::SetRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    if (!CanMap())
        return false;
    const int64_t w1 = m_nImageWidth - 1, h1 = m_nImageHeight - 1;
    // left is tested before right, which uses it as its lower limit; left == right is allowed and
    // means one column.
    if (!InRange(left, 0, w1) || !InRange(right, left, w1) || !InRange(top, 0, h1) || !InRange(bottom, top, h1))
        return false;
    const int64_t pw = m_nPreviewWidth, ph = m_nPreviewHeight;
    // Each side on its own, so that the image's last column and row map to
    // the control's edge and back.
    const int64_t x1 = Scale(left, pw, w1) + m_Bounds.left;
    // With 641 columns on a control 320 wide, w1 is 640: column 320 maps to 160 and the last
    // column, 640, to 320, the right edge of the control.
    const int64_t x2 = Scale(right, pw, w1) + m_Bounds.left;
    const int64_t y1 = Scale(top, ph, h1) + m_Bounds.top;
    const int64_t y2 = Scale(bottom, ph, h1) + m_Bounds.top;
    for (int64_t x : {x1, x2})
        if (!InRange(x, m_Bounds.left, m_Bounds.right))
            return false;
    for (int64_t y : {y1, y2})
        if (!InRange(y, m_Bounds.top, m_Bounds.bottom))
            return false;
    m_Selection = {LONG(x1), LONG(y1), LONG(x2), LONG(y2)};
    // The exact numbers are kept beside the mapped ones, because several image columns can fall on
    // one control pixel and could not be told apart afterwards.
    m_ImageRect = {LONG(left), LONG(top), LONG(right), LONG(bottom)};
    RebuildAreas();
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, TRUE);
    return true;
}

void CSelectImgROI::Start(const RECT& image)
{
    // A rectangle that fits is taken as it is. Without sizes there is nothing to limit it to.
    if (SetRect(image) || !CanMap())
        return;
    const LONG w1 = m_nImageWidth - 1, h1 = m_nImageHeight - 1;
    // left and top are limited first, since they are the lower limits for right and bottom:
    // 600..700 in an image 640 wide becomes 600..639.
    const LONG left = std::clamp(image.left, LONG(0), w1), top = std::clamp(image.top, LONG(0), h1);
    SetRect(left, top, std::clamp(image.right, left, w1), std::clamp(image.bottom, top, h1));
    // GetRect goes on returning the rectangle as it was passed in, although a limited one is
    // drawn, until a drag or a later SetRect replaces it.
    m_ImageRect = image;
}

RECT CSelectImgROI::GetRect() const
{
    if (!CanMap())
        return RECT{0, 0, 0, 0};
    if (!m_bChanged)
        return m_ImageRect;
    const int64_t l = std::min(m_Selection.left, m_Selection.right);
    const int64_t r = std::max(m_Selection.left, m_Selection.right);
    const int64_t t = std::min(m_Selection.top, m_Selection.bottom);
    const int64_t b = std::max(m_Selection.top, m_Selection.bottom);
    const int64_t w1 = m_nImageWidth - 1, h1 = m_nImageHeight - 1;
    // The reverse of SetRect's mapping: with w1 640 and a control 320 wide, the edge at 320 gives
    // column 640 again.
    return RECT{LONG(Scale(l - m_Bounds.left, w1, m_nPreviewWidth)), LONG(Scale(t - m_Bounds.top, h1, m_nPreviewHeight)),
                LONG(Scale(r - m_Bounds.left, w1, m_nPreviewWidth)), LONG(Scale(b - m_Bounds.top, h1, m_nPreviewHeight))};
}

void CSelectImgROI::RebuildAreas()
{
    // PtInRect finds no point in a rectangle whose sides are reversed, so the sides are put in
    // order before the areas are built.
    RECT& s = m_Selection;
    if (s.left > s.right)
        std::swap(s.left, s.right);
    if (s.top > s.bottom)
        std::swap(s.top, s.bottom);
    const LONG L = s.left, T = s.top, R = s.right, B = s.bottom, d = kAreaReach;
    // The order is a priority, as HitTest takes the first match: corners, then edges, then the
    // whole selection, which overlaps them all. The position plus one is the hit code that
    // OnMouseMove and UpdateCursor switch on.
    m_Areas[0] = {L - d, T - d, L + d, T + d};
    m_Areas[1] = {R - d, T - d, R + d, T + d};
    m_Areas[2] = {L - d, B - d, L + d, B + d};
    m_Areas[3] = {R - d, B - d, R + d, B + d};
    m_Areas[4] = {L, T - d, R, T + d};
    m_Areas[5] = {L, B - d, R, B + d};
    m_Areas[6] = {L - d, T, L + d, B};
    m_Areas[7] = {R - d, T, R + d, B};
    m_Areas[8] = {L, T, R, B};
}

uint32_t CSelectImgROI::HitTest(int x, int y) const
{
    for (uint32_t i = 0; i < 9; ++i)
        if (PtInRect(&m_Areas[i], POINT{x, y}))
            return i + 1;
    return kNoArea;
}

LRESULT CSelectImgROI::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
        // The coordinates are signed 16-bit values: 0xFFFB means -5, not 65531.
        m_nLastX = static_cast<short>(LOWORD(lParam));
        m_nLastY = static_cast<short>(HIWORD(lParam));
        m_bDragging = 1;
        // Chosen once per press, so the same handle stays in hand however far the mouse moves.
        m_nHit = HitTest(m_nLastX, m_nLastY);
        break;
    case WM_LBUTTONUP:
        m_bDragging = 0;
        // The areas were left alone during the drag and now follow the new selection.
        RebuildAreas();
        break;
    case WM_DESTROY:
        FreePicture();
        break;
    case WM_PAINT:
        Paint();
        // The base class is not called: BeginPaint has already validated the region, and the
        // picture must not be drawn over.
        return 0;
    case WM_SETCURSOR:
        // The control's own cursor, never the static class's: that one is
        // every static's in the process.
        if (reinterpret_cast<HWND>(wParam) == hwnd && LOWORD(lParam) == HTCLIENT) {
            // WM_SETCURSOR carries no mouse position, so it is asked for and converted to client
            // coordinates.
            POINT p{};
            GetCursorPos(&p);
            ScreenToClient(hwnd, &p);
            UpdateCursor(p.x, p.y);
            SetCursor(LoadCursorW(nullptr, CursorName(m_nCursorKind)));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CBaseButton::WindowProc(hwnd, msg, wParam, lParam);
}

void CSelectImgROI::OnLButtonDown(UINT, int, int)
{
    // The capture keeps the moves and the button release coming when the mouse leaves the control.
    if (m_hwnd)
        SetCapture(m_hwnd);
}

void CSelectImgROI::OnLButtonUp(UINT, int, int)
{
    // A capture held by another window is left alone.
    if (GetCapture() == m_hwnd)
        ReleaseCapture();
}

void CSelectImgROI::OnMouseMove(UINT flags, int x, int y)
{
    // The flag is tested as well because the button release may have gone to another window; the
    // drag then ends at the next move, below.
    if (m_bDragging && m_nHit != kNoArea && (flags & MK_LBUTTON)) {
        const LONG L = m_Selection.left, T = m_Selection.top, R = m_Selection.right, B = m_Selection.bottom;
        RECT r{};
        switch (m_nHit) {
        case kTopLeft: r = {x, y, R, B}; break;
        case kTopRight: r = {L, y, x, B}; break;
        case kBottomLeft: r = {x, T, R, y}; break;
        case kBottomRight: r = {L, T, x, y}; break;
        case kTop: r = {L, y, R, B}; break;
        case kBottom: r = {L, T, R, y}; break;
        case kLeft: r = {x, T, R, B}; break;
        case kRight: r = {L, T, x, B}; break;
        default:
            r = m_Selection;
            // Moves by the distance since the last message, not since the press, so the last
            // position is updated each time: from 100 to 110 shifts the selection by 10.
            OffsetRect(&r, x - m_nLastX, y - m_nLastY);
            m_nLastX = x;
            m_nLastY = y;
            break;
        }
        ApplyMouseRect(r);
        return;
    }
    // Reached when the press hit no area or the button is no longer down.
    if (m_bDragging) {
        m_bDragging = 0;
        RebuildAreas();
    }
    const uint32_t before = m_nCursorKind;
    UpdateCursor(x, y);
    // Windows sends no WM_SETCURSOR while the mouse is captured, so a changed cursor is set here.
    if (m_nCursorKind != before && GetCapture() == m_hwnd)
        SetCursor(LoadCursorW(nullptr, CursorName(m_nCursorKind)));
}

void CSelectImgROI::UpdateCursor(int x, int y)
{
    switch (HitTest(x, y)) {
    case kTopLeft:
    case kBottomRight: m_nCursorKind = kNwSe; break;
    case kTopRight:
    case kBottomLeft: m_nCursorKind = kNeSw; break;
    case kTop:
    case kBottom: m_nCursorKind = kNorthSouth; break;
    case kLeft:
    case kRight: m_nCursorKind = kWestEast; break;
    case kWhole: m_nCursorKind = kMove; break;
    default: m_nCursorKind = kArrow; break;
    }
}

LPCWSTR CSelectImgROI::CursorName(uint32_t kind)
{
    switch (kind) {
    case kNorthSouth: return IDC_SIZENS;
    case kWestEast: return IDC_SIZEWE;
    case kNwSe: return IDC_SIZENWSE;
    case kNeSw: return IDC_SIZENESW;
    case kMove: return IDC_SIZEALL;
    default: return IDC_ARROW;
    }
}

// Each side limited to the control, the sides put in order; the handle
// areas stay as they were grabbed until the drag ends.
void CSelectImgROI::ApplyMouseRect(RECT r)
{
    r.left = std::clamp(r.left, m_Bounds.left, m_Bounds.right);
    r.right = std::clamp(r.right, m_Bounds.left, m_Bounds.right);
    r.top = std::clamp(r.top, m_Bounds.top, m_Bounds.bottom);
    r.bottom = std::clamp(r.bottom, m_Bounds.top, m_Bounds.bottom);
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    // Moving on beyond the control's edge limits to the same rectangle; the parent is not told and
    // nothing is redrawn.
    if (EqualRect(&r, &m_Selection))
        return;
    m_bChanged = 1;
    m_Selection = r;
    // SendMessage returns after the parent has handled the message, and the area dialog calls
    // GetRect while doing so; the flag and the selection must therefore be stored before it.
    if (HWND parent = m_hwnd ? GetParent(m_hwnd) : nullptr)
        SendMessageW(parent, kSelectionChanged, 0, 1);
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, TRUE);
}

void CSelectImgROI::Paint()
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hwnd, &ps);
    if (!dc)
        return;
    SetStretchBltMode(dc, COLORONCOLOR);
    if (m_hMemDC)
        StretchBlt(dc, 0, 0, m_nPreviewWidth, m_nPreviewHeight, m_hMemDC, 0, 0, m_nPictureWidth, m_nPictureHeight,
                   SRCCOPY);
    else
        FillRect(dc, &m_Bounds, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    const RECT& s = m_Selection;
    // Limits the drawn frame, not the selection: its left and top stay at least one pixel inside
    // the control, so a selection from 0 is drawn from 1.
    const LONG l = s.left < m_Bounds.left + 1 ? m_Bounds.left + 1 : std::min(s.left, m_Bounds.right);
    const LONG r = s.right > m_Bounds.right ? m_Bounds.right : std::max(s.right, m_Bounds.left + 1);
    const LONG t = s.top < m_Bounds.top + 1 ? m_Bounds.top + 1 : std::min(s.top, m_Bounds.bottom);
    const LONG b = s.bottom > m_Bounds.bottom ? m_Bounds.bottom : std::max(s.bottom, m_Bounds.top + 1);
    HPEN pen = CreatePen(PS_SOLID, kPenWidth, m_RectColour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The hollow brush leaves the picture visible inside the frame.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, l, t, r, b);
    SelectObject(dc, oldBrush);
    // The pen must be out of the context before it is deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);

    HBRUSH white = CreateSolidBrush(kHandleColour);
    // The middle of each side, rounded down: 10 and 21 give 15.
    const LONG mx = (r - l) / 2 + l, my = (b - t) / 2 + t;
    const POINT grips[] = {{l, t}, {r, t}, {l, b}, {r, b}, {mx, t}, {mx, b}, {l, my}, {r, my}};
    for (const POINT& g : grips) {
        RECT grip{g.x - kGripReach, g.y - kGripReach, g.x + kGripReach, g.y + kGripReach};
        RECT cut{};
        // Grips on the border are cut to the control, and one wholly outside is not drawn.
        if (IntersectRect(&cut, &grip, &m_Bounds))
            FillRect(dc, &cut, white);
    }
    DeleteObject(white);
    EndPaint(m_hwnd, &ps);
}

// Writes an inclusive rectangle for a w x h image; an id that is no preset returns false and
// leaves out as it was.
bool qmc::ui::RegionPreset(int id, int w, int h, RECT* out)
{
    switch (id) {
    case IDC_REGION_MAXIMUM: *out = {0, 0, w - 1, h - 1}; break;
    // For 640 x 480 this is 160,120 to 479,359, the middle 320 x 240.
    case IDC_REGION_CENTERED: *out = {w / 4, h / 4, 3 * w / 4 - 1, 3 * h / 4 - 1}; break;
    case IDC_REGION_UPPER_LEFT: *out = {0, 0, w / 2 - 1, h / 2 - 1}; break;
    // Starts where the left half ends, so an odd size leaves no gap: width 5 splits into 0..1 and
    // 2..4.
    case IDC_REGION_TOP_RIGHT: *out = {w / 2, 0, w - 1, h / 2 - 1}; break;
    case IDC_REGION_LOWER_LEFT: *out = {0, h / 2, w / 2 - 1, h - 1}; break;
    case IDC_REGION_BOTTOM_RIGHT: *out = {w / 2, h / 2, w - 1, h - 1}; break;
    default: return false;
    }
    return true;
}
