#pragma once
// The page table of the settings window: which page classes exist, in tab
// order, and what decides whether an open camera gets each of them. A page
// is its class (a CBasePage with its own message map, in its own file
// pair), its template in both language sections of Dialogs.rc, its ids in
// its section of resource.h, and one row in SettingPages.cpp.
#include "ui/BasePage.h"

#include "QMCamera.h"

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

class CCameraConfigDialog;

using PageFactory = std::unique_ptr<CBasePage> (*)(CCameraConfigDialog& owner, uint32_t tabStringId,
                                                   uint32_t dialogId);

struct SettingPageInfo {
    uint32_t mask;            // a CameraSettingPage bit; 0 for a page chosen by product name
    uint32_t deviceKind;      // 0: any kind of camera
    const char* productName;  // set: exactly this product gets the page, whatever the mask
    uint32_t tabStringId;
    uint32_t dialogId;
    PageFactory create;
};

// The page made for a row: Page(tabStringId, dialogId), or
// Page(tabStringId, dialogId, owner) for a page that calls its window back.
template <class Page>
std::unique_ptr<CBasePage> NewPage(CCameraConfigDialog& owner, uint32_t tabStringId, uint32_t dialogId)
{
    if constexpr (std::is_constructible_v<Page, uint32_t, uint32_t, CCameraConfigDialog&>)
        return std::make_unique<Page>(tabStringId, dialogId, owner);
    else
        return std::make_unique<Page>(tabStringId, dialogId);
}

// Whether a camera described by device (null: no description) gets the
// row's page under mask.
bool PageWanted(const SettingPageInfo& row, uint32_t mask, const CameraDeviceInfo* device);

// Whether device names the one model with a guide port (exactly, byte for byte).
bool HasGuidePort(const CameraDeviceInfo& device);

// The library's pages in creation order, which is the tab order.
std::span<const SettingPageInfo> SettingPageTable();
