// The camera's settings window: created on the thread that first shows it.
#include "control/CameraControl.h"
#include "ui/CameraConfigDialog.h"

int CameraControl::ShowSettingPage(bool show)
{
    m_ConfigDialog->SetCamera(this);
    return m_ConfigDialog->Show(show, m_nActivePageMask, m_nActivePageIndex,
                                reinterpret_cast<HWND>(m_hSettingParent));
}

int CameraControl::SetActivePage(uint32_t mask, uint32_t index)
{
    m_nActivePageMask = mask;
    m_nActivePageIndex = index;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CreateSettingPageEx()
{
    m_hSettingParent = 0;
    return CAMERA_STATUS_SUCCESS;
}

void CameraControl::CloseSettingPage() { m_ConfigDialog->TearDown(); }
