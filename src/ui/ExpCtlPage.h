#pragma once
// The "Exposure control" page: automatic or manual exposure, the automatic
// exposure's target, ranges, anti-flicker, mains frequency and reference
// window, and analog gain and exposure time by hand. While automatic
// exposure runs, a one-second timer shows the gain and time it chooses.
#include "ui/BasePage.h"

#include <bitset>

class CExpCtlPage : public CBasePage {
    QMC_DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerMs = 1000;
    static constexpr int kTrackSteps = 1000;

    CExpCtlPage(uint32_t tabStringId, uint32_t dialogId) : CBasePage(tabStringId, dialogId) {}

    int OnInitDialog(HWND hwnd) override;
    int Update() override;

    // The manual trackbars' spans: microseconds and thousandths.
    double ExposureMin() const { return m_dExposureMin; }
    double ExposureMax() const { return m_dExposureMax; }
    double GainMin() const { return m_dGainMin; }
    double GainMax() const { return m_dGainMax; }
    bool ShowsAutomatic() const { return m_bAutomatic; }

private:
    // The edits whose text the user typed since the page last wrote it.
    enum Typed { kTypedTarget, kTypedGain, kTypedTime, kTypedCount };

    void ShowMode(bool automatic);
    void ShowGain(int gain);
    void ShowExposure(double us);
    // The camera's current gain and exposure time (the stored ones when
    // the sensor cannot be read).
    int CurrentGain();
    double CurrentExposure();
    bool UserTyped(Typed edit) const { return m_Typed[edit]; }

    void OnAutomatic();
    void OnManual();
    void On50Hz();
    void On60Hz();
    void OnAntiFlick();
    void OnTargetChange() { EditChanged(kTypedTarget); }
    void OnTargetKillFocus() { EditLeft(kTypedTarget); }
    void OnGainChange() { EditChanged(kTypedGain); }
    void OnGainKillFocus() { EditLeft(kTypedGain); }
    void OnTimeChange() { EditChanged(kTypedTime); }
    void OnTimeKillFocus() { EditLeft(kTypedTime); }
    void OnAeTimeMinChange() { SetAeTimeRange(true); }
    void OnAeTimeMaxChange() { SetAeTimeRange(false); }
    void OnAeTimeMinKillFocus() { ShowAeTimeRange(true); }
    void OnAeTimeMaxKillFocus() { ShowAeTimeRange(false); }
    void OnAeGainMinChange() { SetAeGainRange(true); }
    void OnAeGainMaxChange() { SetAeGainRange(false); }
    void OnAeGainMinKillFocus() { ShowAeGainRange(true); }
    void OnAeGainMaxKillFocus() { ShowAeGainRange(false); }
    void OnReferenceWindow();
    void OnWindowVisible();
    void OnHScroll(WPARAM wParam, LPARAM lParam);
    void OnTimer(WPARAM id);

    void EditChanged(Typed edit);
    void EditLeft(Typed edit);
    void SendTyped(Typed edit);
    void SetTargetFromEdit();
    void SetGainFromEdit();
    void SetTimeFromEdit();
    void SetAeTimeRange(bool minimum);
    void ShowAeTimeRange(bool minimum);
    void SetAeGainRange(bool minimum);
    void ShowAeGainRange(bool minimum);

    double m_dExposureMin = 0.0;
    double m_dExposureMax = 0.0;
    double m_dGainMin = 0.0;
    double m_dGainMax = 0.0;
    uint32_t m_bThumbPosition = 0;
    bool m_bAutomatic = false;
    std::bitset<kTypedCount> m_Typed;
};
