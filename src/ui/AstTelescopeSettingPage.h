#pragma once
// The "Manual guide" tab: guide pulses north, south, east or west through
// the camera's guide port, of a duration the user sets.
#include "ui/BasePage.h"

class CAstTelescopeSettingPage : public CBasePage {
    QMC_DECLARE_MESSAGE_MAP()

public:
    static constexpr int kDefaultDurationMs = 1100;
    static constexpr int kMinDurationMs = 100;
    static constexpr int kMaxDurationMs = 5000;
    // Direction codes of the guide port.
    static constexpr int kEast = 0;
    static constexpr int kNorth = 1;
    static constexpr int kSouth = 2;
    static constexpr int kWest = 3;

    using CBasePage::CBasePage;

    int OnInitDialog(HWND hwnd) override;
    int Update() override;
    int Duration() const { return m_nDuration; }

private:
    // The edit's duration within the port's range, the edit showing it
    // when it had to be brought in.
    int ReadDuration();
    void Pulse(int direction);
    void OnNorth() { Pulse(kNorth); }
    void OnSouth() { Pulse(kSouth); }
    void OnEast() { Pulse(kEast); }
    void OnWest() { Pulse(kWest); }
    void OnReset();
    void OnDurationKillFocus() { ReadDuration(); }

    int m_nDuration = kDefaultDurationMs;
};
