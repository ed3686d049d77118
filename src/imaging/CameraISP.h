#pragma once
// The software image pipeline of one camera: tone curves, colour matrix and
// image settings, and the dispatch of each raw frame to the pipeline that
// turns it into the chosen output format. Setters post a change; the next
// frame applies it, so every frame sees one consistent set of settings.

#include "QMCamera.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>
#include "platform/Mutexes.h"

// A tone curve: 12-bit input level to 12-bit output level.
constexpr int kLutEntries = 4096;
constexpr int kLutMaxLevel = 4095;
// A per-channel table, indexed with 8-bit working levels.
constexpr int kChannelLutEntries = 256;
// Channel entry k comes from curve entry k * kChannelLutStep, scaled down by it.
constexpr int kChannelLutStep = kLutEntries / kChannelLutEntries;

using IspLut = std::array<uint16_t, kLutEntries>;
using ChannelLut = std::array<uint16_t, kChannelLutEntries>;

// LUT modes.
constexpr uint8_t kLutModeDynamic = 0; // from gamma and LUT contrast
constexpr uint8_t kLutModePreset = 1;
constexpr uint8_t kLutModeCustom = 2;
constexpr int kLutPresetCount = 4;

// Channels of the custom tables and the channel tables.
constexpr int kChannelR = 0;
constexpr int kChannelG = 1;
constexpr int kChannelB = 2;
constexpr int kColourChannels = 3;
// Channel arguments of SetCustomLut and GetCurrentLut: 0 all (or R), 1 R, 2 G, 3 B.
constexpr int kLutChannelAll = 0;
constexpr int kLutChannelLast = 3;

// Neutral settings.
constexpr int kNeutralGamma = 100;
constexpr int kNeutralLutContrast = 100;
constexpr int kNeutralSaturation = 128;
constexpr int kNeutralContrast = 50;
constexpr uint32_t kNeutralGain = 128;        // white-balance gains, 128 = 1.0
constexpr int kMatrixOne = 256;               // colour matrix, 256 = 1.0
constexpr int kDefaultBayerAlgThreshold = 300;

// Pixel orders of an output media type (its low byte).
constexpr int kPixelOrderGrey = 0;
constexpr int kPixelOrderRgb = 0x14;
constexpr int kPixelOrderBgr = 0x15;
constexpr int kPixelOrderBayer8 = 0x08;
constexpr int kPixelOrderBayer12 = 0x10;

// SSE levels; the vector pipelines need SSE4.1.
constexpr int kSseLevelSse41 = 5;

// Settings the pipelines use, held twice: current and pending.
struct CameraIspParam {
    uint8_t lutMode = kLutModeDynamic;
    int32_t gamma = kNeutralGamma;
    int32_t lutContrast = kNeutralLutContrast;
    int32_t lutPreset = 0;
    int32_t sharpness = 0;
    int32_t saturation = kNeutralSaturation;
    int32_t contrast = kNeutralContrast;
    uint32_t outMediaType = CAMERA_MEDIA_TYPE_RGB8;
    uint32_t mirrorH = 0;
    uint32_t mirrorV = 0;
    uint32_t monochrome = 0;
    int32_t blackLevel = 0;
    int32_t bayerAlgMode = 0;
    int32_t bayerAlgThreshold = kDefaultBayerAlgThreshold;
};

// Change codes: which setter posted last (0 = nothing pending).
enum IspChangeCode : uint16_t {
    kIspChangeNone = 0,
    kIspChangeLutMode = 1,
    kIspChangeLutCurve = 2,   // gamma, LUT contrast or preset
    kIspChangeSharpness = 3,
    kIspChangeContrast = 4,
    kIspChangeSaturation = 5,
    kIspChangeOutFormat = 6,
    kIspChangeMirror = 7,
    kIspChangeMonochrome = 8,
    kIspChangeBayerAlg = 10,
};

namespace qmc {
struct RowBandWork;
}

// Bytes per pixel and pixel order of an output media type that some pipeline
// can write; -4 for any other code.
int IspOutputLayout(uint32_t mediaType, int& bytesPerPixel, int& pixelOrder);

class CameraISP {
public:
    CameraISP();
    virtual ~CameraISP();
    CameraISP(const CameraISP&) = delete;
    CameraISP& operator=(const CameraISP&) = delete;

    // Settings from the parameter record; tables kept from an earlier Init
    // keep their contents. rawMediaType is not needed by the object.
    int Init(const CameraImageSettings& settings, uint32_t monoSensor, int32_t bayerAlgMode,
             uint32_t rawMediaType);

    // Applies pending settings, then runs the pipeline for the raw and output
    // formats. The raw buffer may be changed in place (hot-pixel removal).
    int Process(const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead, uint8_t* out,
                uint32_t gainR, uint32_t gainG, uint32_t gainB);

    // The output head for the current output format; -4 for a format no
    // pipeline writes.
    int GetOutFrameHead(int& bytesPerPixel, int& pixelOrder, const CameraFrameHead& inHead,
                        CameraFrameHead& outHead) const;

    int SetLutMode(int mode);
    // The curve setters check the LUT mode last set, not the one a frame has
    // applied: a mode and its curve may be set one after the other at once.
    int SetGamma(int gamma);
    int SetContrastLut(int lutContrast);
    int SelectLutPreset(int preset);
    int SetCustomLut(int channel, const uint16_t* table);   // table of kLutEntries
    int GetCurrentLut(int channel, uint16_t* out);          // out of kLutEntries
    int SetSharpness(int sharpness);
    int SetSaturation(int saturation);
    int SetContrast(int contrast);
    int SetIspOutFormat(uint32_t mediaType);
    int SetMonochrome(uint32_t on);
    int SetMirror(int direction, uint32_t on);
    // The camera control's Bayer algorithm settings: posted, never read by a pipeline.
    int SetBayerAlgMode(int mode);
    int SetBayerAlgThreshold(int threshold);

    // The dynamic curve from gamma and LUT contrast; nothing unless the
    // current LUT mode is dynamic.
    int BuildGammaLut(IspLut& table, int gamma, int lutContrast) const;
    // Presets 0 to 2; preset 3 stays the identity.
    int BuildLutPresets();

    // Every 4096-entry table that is absent, the camera control's four slots
    // (custom R, G, B and dynamic) among them, allocated with the identity.
    void AllocateLutSlots();
    // Custom table of kChannelR/G/B, null before allocation. Parameter files
    // are read straight into it.
    IspLut* CustomLut(int rgb);

    // Contrast centres measured by auto exposure (8-bit scale), copied in
    // before each Process.
    void SetContrastLevels(int levelR, int levelGr, int levelGb, int levelB);

    // Forces the SSE level, also across Init (tests, benchmarks); -1 follows the processor.
    void ForceSseLevel(int level);
    // Bounds the row bands of a frame (tests, benchmarks): 1 runs every frame
    // on the caller's thread; -1 follows the shared pool.
    void ForceBandThreads(int threads);
    // Threads a frame's row bands may use.
    int BandThreads() const;

    // --- State read by the pipelines (called with the lock held by Process).
    const CameraIspParam& Current() const { return mCurrent; }
    const CameraIspParam& Pending() const { return mPending; }
    uint16_t ChangeCode() const { return mChangeCode; }
    const ChannelLut& ChannelTable(int rgb) const { return mChannelLut[rgb]; }
    const std::array<int32_t, 9>& ColorMatrix() const { return mColorMatrix; }
    bool MonoSensor() const { return mMonoSensor != 0; }
    int SseLevel() const { return mSseLevel; }
    int LevelR() const { return mLevelR; }
    int LevelGr() const { return mLevelGr; }
    int LevelGb() const { return mLevelGb; }
    int LevelB() const { return mLevelB; }
    int LevelG() const { return mLevelG; }
    void SetLevelG(int level) { mLevelG = level; }

    // Per-frame values shared by the pipelines.
    // Tone stage on: any LUT setting away from the neutral dynamic curve.
    bool ToneStageOn() const;
    // Colour correction wanted: not monochrome output, a colour sensor and saturation not 0.
    bool ColourCorrectionOn() const;
    // The correction matrix: the colour matrix with saturation folded in, or
    // the identity when colour is false.
    std::array<int32_t, 9> CorrectionMatrix(bool colour) const;
    // Brightness factor k (100 = unchanged) from the white-balance gains.
    static int BrightnessFactor(uint32_t gainR, uint32_t gainG, uint32_t gainB);
    int SharpenStrength() const;
    double ContrastFactor() const;

    // Work buffers of the pipelines, grown on demand, kept between frames.
    static constexpr int kWorkSlots = 4;
    uint16_t* WorkBuffer16(int slot, size_t entries);
    uint8_t* WorkBuffer8(int slot, size_t bytes);
    // The own buffers of row band `band`, made on first use, kept between frames.
    qmc::RowBandWork& BandWork(int band);

private:
    void ApplyPending();
    // Channel tables and active table from the current LUT settings.
    void ApplyLutCurves();
    // mActiveLut follows the pending LUT settings, so GetCurrentLut sees a posted change.
    void RefreshActiveLut();
    void ChannelTablesFrom(const IspLut& curve);
    static void ChannelTableFrom(const IspLut& curve, ChannelLut& table);
    int Dispatch(const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead, uint8_t* out,
                 uint32_t gainR, uint32_t gainG, uint32_t gainB);

    std::array<std::unique_ptr<IspLut>, kColourChannels> mCustomLut;
    std::unique_ptr<IspLut> mDynamicLut;
    std::array<std::unique_ptr<IspLut>, kLutPresetCount> mPresetLut;
    std::unique_ptr<IspLut> mActiveLut;
    CameraIspParam mCurrent;
    CameraIspParam mPending;
    uint16_t mChangeCode = kIspChangeNone;
    // A custom table replaced while custom mode is posted: rebuild at the next frame.
    bool mCustomLutChanged = false;
    std::array<int32_t, 9> mColorMatrix{kMatrixOne, 0, 0, 0, kMatrixOne, 0, 0, 0, kMatrixOne};
    uint32_t mMonoSensor = 0;
    mutable qmc::RecursiveMutex mLock;
    int32_t mSseLevel = 0;
    int32_t mForcedSseLevel = -1;
    int32_t mLevelR = 0;
    int32_t mLevelGr = 0;
    int32_t mLevelGb = 0;
    int32_t mLevelB = 0;
    int32_t mLevelG = 0;
    // Always present (identity until Init), so a frame before Init reads valid tables.
    std::array<ChannelLut, kColourChannels> mChannelLut;
    std::array<std::vector<uint16_t>, kWorkSlots> mWork16;
    std::array<std::vector<uint8_t>, kWorkSlots> mWork8;
    int32_t mForcedBandThreads = -1;
    std::vector<std::unique_ptr<qmc::RowBandWork>> mBandWork;
};
