#pragma once
// The camera's automatic white balance: finds near-neutral bright cells
// (white dots) in raw Bayer frames and sets the three gains that the image
// pipeline multiplies in, continuously (a search every fourth frame, reached
// over three frames) or once on request. The gains live in the camera's
// parameter record; the frame path passes pointers to them with every frame.
// Setters post a change that the next frame applies.

#include "QMCamera.h"
#include "control/ICameraWhiteBalance.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>
#include "platform/Mutexes.h"

constexpr uint16_t kWbGainOne = 128; // white-balance gains, 128 = 1.0
constexpr uint32_t kWbModeManual = 0;
constexpr uint32_t kWbModeAuto = 1;
constexpr uint32_t kWbSearchModeWhiteDots = 1; // the only search mode that searches
constexpr uint32_t kWbFeatureOn = 1;           // capability flags enable only with this value

// Which setter posted last (0 = nothing pending).
enum WbChangeCode : uint16_t {
    kWbChangeNone = 0,
    kWbChangeMode = 1,
    kWbChangeOnceWb = 3,
    kWbChangeWindow = 4,
};

// Settings, held twice: in force and posted.
struct CameraWbParam {
    uint32_t wbMode = kWbModeManual;
    uint16_t gains[3] = {kWbGainOne, kWbGainOne, kWbGainOne}; // R, G, B
    uint8_t oneShot = 0;
    int32_t window[4] = {}; // left, top, width, height in raw-frame pixels
    uint8_t windowEnabled = 0;
    uint8_t windowPosted = 0;
};

class CameraWhiteBalance : public ICameraWhiteBalance {
public:
    static constexpr int kChannels = 3;
    static constexpr uint32_t kSmoothingSteps = 3;
    static constexpr uint32_t kSearchEvery = 4; // frames per continuous search

    CameraWhiteBalance() = default;
    ~CameraWhiteBalance() override = default;
    CameraWhiteBalance(const CameraWhiteBalance&) = delete;
    CameraWhiteBalance& operator=(const CameraWhiteBalance&) = delete;

    int CWB_Init(const CameraImageSettings& settings, const uint32_t (&gainLimits)[kGainLimitWords],
                 uint32_t continuousAvailable, uint32_t oneShotAvailable) override;
    int CWB_CameraSetWbWindow(int left, int top, int width, int height) override;

    // Once per frame, after the exposure stage and before the pipeline. The
    // gain pointers address the gain words of the parameter record (low 16
    // bits used); searchMode is the record's white-balance search mode.
    int CWB_Process(const uint8_t* raw, const CameraFrameHead* head, uint32_t* gainR, uint32_t* gainG,
                    uint32_t* gainB, uint32_t searchMode) override;
    int CWB_CameraSetOnceWB() override;
    // Posts the WB mode (1 automatic, 0 manual).
    int CWB_CameraSetWbMode(uint32_t mode) override;

private:
    enum class SearchResult { NotRun, NoWhite, Found };
    struct Area {
        int left, top, right, bottom; // even, inside the frame, right and bottom exclusive
    };
    struct Sums;

    void ApplyPending();
    void AdoptRecordGains(uint32_t* const (&gains)[kChannels]);
    void Smooth();
    SearchResult FindWhiteDots(const uint8_t* raw, const CameraFrameHead& head);
    SearchResult FindWhiteDotsInWindow(const uint8_t* raw, const CameraFrameHead& head);
    SearchResult Search(const uint8_t* raw, const CameraFrameHead& head, const Area& area, int minY);
    template <typename Sample>
    void MeasureCells(const Sample* raw, std::size_t stride, int shift, const Area& area, Sums& sums);
    void SelectCandidates(Sums& sums, int minY);
    template <typename Sample>
    void SumBrightest(const Sample* raw, std::size_t stride, int shift, const Area& area, Sums& sums);
    SearchResult ChooseTargets(const Sums& sums);
    void KeepPreviousTargets();
    uint16_t ClampTarget(uint32_t target, int channel) const;

    CameraWbParam mCurrent;
    uint32_t mStep = 1;
    uint16_t mPreviousGains[kChannels] = {kWbGainOne, kWbGainOne, kWbGainOne};
    std::vector<int32_t> mCells; // Y, D1, D2 per 2x2 cell; grown, never shrunk
    uint32_t mGainLimits[kGainLimitWords] = {};
    CameraWbParam mPending;
    uint16_t mChangeCode = kWbChangeNone;
    uint32_t mContinuousAvailable = 0;
    uint32_t mOneShotAvailable = 0;
    qmc::RecursiveMutex mLock;
    uint32_t mFrameCounter = 0;
    // The record's gains are the object's only while continuous mode ran on
    // the previous frame; otherwise they may have been set by hand.
    bool mOwnsGains = false;
};
