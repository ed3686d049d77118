#pragma once
// What the camera pages share: the camera's snapshot for a refresh, check
// states, and which trackbar messages set a value.
#include <windows.h>

#include <cstdint>

class CameraControl;
struct CameraCurDevInfo;

namespace qmc::ui {

// The snapshot of a camera that is initialised and holds device data;
// false (nothing to show) otherwise.
bool ReadSnapshot(CameraControl* camera, CameraCurDevInfo& out);

inline int CheckState(bool on) { return on ? BST_CHECKED : BST_UNCHECKED; }

// The id of the trackbar of a WM_HSCROLL whose code sets a value (thumb
// position, thumb track, end of tracking), or 0. thumbPosition is 1 after
// a thumb position and 0 after any other message of a trackbar.
int SettingTrackbar(WPARAM wParam, LPARAM lParam, uint32_t& thumbPosition);

} // namespace qmc::ui
