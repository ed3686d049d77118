// Cross lines and measuring windows over the camera's images and display.
#include "control/CameraControl.h"
#include "control/DebugLog.h"
#include "output/DisplayOverlay.h"
#include "output/ImageOverlay.h"

namespace {

// What the overlays draw, from the record and the windows in image pixels.
qmc::OverlayMarks MarksOf(CameraControl& c)
{
    qmc::OverlayMarks marks;
    const CameraParameterRecord& rec = c.Parameter();
    std::copy(std::begin(rec.m_CrossLine), std::end(rec.m_CrossLine), marks.lines);
    auto window = [](qmc::OverlayWindow& w, bool visible, auto get) {
        w.visible = visible;
        if (visible)
            get(&w.left, &w.top, &w.width, &w.height);
    };
    window(marks.ae, rec.m_bAeWinVisible != 0, [&](int* l, int* t, int* w, int* h) { c.GetAeWindow(l, t, w, h); });
    window(marks.wb, rec.m_bWbWinVisible != 0, [&](int* l, int* t, int* w, int* h) { c.GetWbWindow(l, t, w, h); });
    return marks;
}

} // namespace

int CameraControl::SetCrossLine(int index, int x, int y, uint32_t colour, int visible)
{
    std::lock_guard api(m_ApiMutex);
    if (index < 0 || index >= CAMERA_CROSS_LINE_COUNT)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CameraCrossLine& line = m_Parameter.m_CrossLine[index];
    // Stored as 0 or 1 whatever non-zero value the caller passes.
    line.visible = visible != 0 ? 1 : 0;
    if (line.visible) {
        line.x = x;
        line.y = y;
        line.color = colour;
    }
    DebugLog(L"CameraSetCrossLine %d: %d,%d color:%x visible:%d\n", index, line.x, line.y, line.color,
             int(line.visible));
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::ImageOverlay(uint8_t* image, const CameraFrameHead* head)
{
    if (!image || !head)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::lock_guard api(m_ApiMutex);
    return qmc::DrawImageOverlay(image, *head, MarksOf(*this));
}

int CameraControl::DrawDisplayOverlay(CameraDeviceContext dc, const CameraDisplayInfo* info)
{
    if (!dc || !info)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::lock_guard api(m_ApiMutex);
    qmc::DrawDisplayOverlay(static_cast<HDC>(dc), *info, MarksOf(*this));
    return CAMERA_STATUS_SUCCESS;
}
