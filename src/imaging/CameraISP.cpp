/*
 * Turns a raw mono or Bayer frame into the chosen output format by picking one pipeline function
 * and handing it this object, which holds the settings, tables and work buffers. Settings are kept
 * twice: setters post to mPending, and Process copies that set to mCurrent before it dispatches a
 * frame, so a pipeline works with one consistent set. Custom curves, contrast levels and the
 * forced SSE and thread values bypass mPending and are stored directly. Init loads both sets and
 * builds the tables. One recursive mutex guards the public calls and stays held while a frame is
 * processed.
 */
#include "imaging/CameraISP.h"

#include "imaging/BayerColorPipeline.h"
#include "imaging/BayerRawPipeline.h"
#include "imaging/FrameHeadSize.h"
#include "imaging/IspThreadPool.h"
#include "imaging/MonoPipeline.h"
#include "imaging/RowBands.h"
#include "imaging/SseLevel.h"
#include "imaging/ToneCurve.h"

#include <algorithm>
#include <cmath>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr uint32_t kSizeShift = 16;   // bits 16 to 23: bits per pixel
constexpr uint32_t kByteMask = 0xFF;
constexpr uint32_t kFamilyShift = 24; // top byte: 0x01 mono or Bayer, 0x02 colour
constexpr uint32_t kFamilyMono = 0x01;

// Preset tone curves 0 to 2: {x1, x2, a, b, c, y1, y2}.
struct TonePreset {
    int x1, x2;
    double a, b, c, y1, y2;
};
// The position is the preset number: BuildLutPresets writes entry i to mPresetLut[i], and
// lutPreset later indexes the same slots. Reordering the rows changes what a stored preset number
// selects.
constexpr TonePreset kTonePresets[] = {
    {4080, 4080, 1.0, 1.0, 1.0, 4080, 4080}, // "Straight line"
    {576, 3360, 0.8, 1.0, 1.7, 896, 2720},   // Curve1
    {768, 2880, 0.7, 1.0, 1.2, 1280, 2400},  // Curve2
};

// Brightness factor: luma of the gains against the luma of neutral gains.
constexpr double kLumaWeightR = 76;
constexpr double kLumaWeightG = 150;
constexpr double kLumaWeightB = 29;
// The three weights add up to 255, so gains of 128 on all channels give exactly this luma and a
// brightness factor of 100.
constexpr double kNeutralLuma = 32640; // 255 x 128
constexpr int kPercent = 100;

// Sharpening strength per unit of sharpness: 128 / 25.
constexpr int kSharpenScale = 128;
constexpr int kSharpenUnit = 25;

// Reads the size field of the media type, for example 0x18 (24 bits) gives 3 bytes. A size that is
// not listed gives 0, which IspOutputLayout treats as not supported.
int BytesPerPixelOf(uint32_t mediaType)
{
    switch ((mediaType >> kSizeShift) & kByteMask) {
    case 0x08: return 1;
    case 0x10: return 2;
    case 0x18: return 3;
    case 0x20: return 4;
    default: return 0;
    }
}

// These mosaics have the mono family byte and one byte a pixel, so the grey branch of
// IspOutputLayout would accept them as grey without this test.
bool IsOtherBayer8(uint32_t mediaType)
{
    return mediaType == CAMERA_MEDIA_TYPE_BAYRG8 || mediaType == CAMERA_MEDIA_TYPE_BAYGB8 ||
           mediaType == CAMERA_MEDIA_TYPE_BAYBG8;
}

// "All" maps to red. After SetCustomLut wrote all channels the three tables are equal, so red
// stands for them; GetCurrentLut returns red's table even when the channels differ.
int OrderedChannel(int channel) // SetCustomLut / GetCurrentLut channel to R, G, B
{
    return channel == kLutChannelAll ? kChannelR : channel - 1;
}

} // namespace

// Decides which output formats can be written; SetIspOutFormat, GetOutFrameHead and Dispatch all
// ask here, so a new format has to be admitted in this switch. Both results are written only on
// success, and a refused format leaves the caller's values alone.
int IspOutputLayout(uint32_t mediaType, int& bytesPerPixel, int& pixelOrder)
{
    const int size = BytesPerPixelOf(mediaType);
    if (size == 0)
        return CAMERA_STATUS_NOT_SUPPORTED;
    // The low byte of the media type doubles as the pixel order value. It does not identify a
    // format by itself, which is why the Bayer cases below compare the whole code again.
    int order = static_cast<int>(mediaType & kByteMask);
    switch (order) {
    case kPixelOrderRgb:
    case kPixelOrderBgr:
        // Colour pipelines write three or four bytes a pixel.
        if (size < 3)
            return CAMERA_STATUS_NOT_SUPPORTED;
        break;
    case kPixelOrderBayer8:
        if (mediaType != CAMERA_MEDIA_TYPE_BAYGR8)
            return CAMERA_STATUS_NOT_SUPPORTED;
        break;
    case kPixelOrderBayer12:
        if (mediaType != CAMERA_MEDIA_TYPE_BAYGR12)
            return CAMERA_STATUS_NOT_SUPPORTED;
        break;
    default:
        // Grey is written one byte a pixel; other mosaics are not written at all.
        if ((mediaType >> kFamilyShift) != kFamilyMono || size != 1 || IsOtherBayer8(mediaType))
            return CAMERA_STATUS_NOT_SUPPORTED;
        order = kPixelOrderGrey;
        break;
    }
    bytesPerPixel = size;
    pixelOrder = order;
    return CAMERA_STATUS_SUCCESS;
}

// Starts the channel tables as identity, entry k holding k, so that they map values unchanged
// until ApplyLutCurves fills them.
CameraISP::CameraISP()
{
    for (auto& table : mChannelLut)
        for (int k = 0; k < kChannelLutEntries; ++k)
            table[k] = static_cast<uint16_t>(k);
}

CameraISP::~CameraISP() = default;

int CameraISP::Init(const CameraImageSettings& settings, uint32_t monoSensor, int32_t bayerAlgMode,
                    uint32_t /*rawMediaType*/)
{
    // The mutex has to be recursive: AllocateLutSlots and BuildLutPresets take it again on this
    // thread, and a plain mutex would deadlock here.
    Guard lock(mLock);
    // A damaged parameter file may hold modes or presets the setters refuse.
    const uint8_t mode = static_cast<uint8_t>(settings.lutMode & kByteMask);
    mCurrent.lutMode = mode <= kLutModeCustom ? mode : kLutModeDynamic;
    mCurrent.gamma = static_cast<int32_t>(settings.gamma);
    mCurrent.lutContrast = static_cast<int32_t>(settings.lutContrast);
    // Falls back to preset 0 because the number indexes mPresetLut without a further check in
    // ApplyLutCurves.
    mCurrent.lutPreset = settings.lutPreset < kLutPresetCount ? static_cast<int32_t>(settings.lutPreset) : 0;

    // Order matters for these three calls: the slots must exist before presets are written into
    // them, and ApplyLutCurves copies from finished presets using the mode, gamma, contrast and
    // preset set above.
    AllocateLutSlots();
    BuildLutPresets();
    ApplyLutCurves();

    mCurrent.sharpness = static_cast<int32_t>(settings.sharpness);
    mCurrent.saturation = static_cast<int32_t>(settings.saturation);
    mCurrent.contrast = static_cast<int32_t>(settings.contrast);
    mCurrent.outMediaType = settings.outputMediaType;
    mCurrent.mirrorH = settings.mirrorH;
    mCurrent.mirrorV = settings.mirrorV;
    mCurrent.monochrome = settings.monochrome;
    mCurrent.blackLevel = static_cast<int32_t>(settings.blackLevel);
    std::copy(std::begin(settings.colorMatrix), std::end(settings.colorMatrix), mColorMatrix.begin());
    mCurrent.bayerAlgMode = bayerAlgMode;
    mCurrent.bayerAlgThreshold = kDefaultBayerAlgThreshold;
    mMonoSensor = monoSensor;

    // Both sets start equal and the change marks are cleared, so anything posted before Init is
    // dropped and the first frame rebuilds nothing.
    mPending = mCurrent;
    mChangeCode = kIspChangeNone;
    mCustomLutChanged = false;
    // A level set through ForceSseLevel survives a new Init; a negative one means detection.
    mSseLevel = mForcedSseLevel >= 0 ? mForcedSseLevel : DetectSseLevel();
    return CAMERA_STATUS_SUCCESS;
}

// ---------------------------------------------------------------- tables

void CameraISP::AllocateLutSlots()
{
    Guard lock(mLock);
    // Fills a slot only when it is still empty. Repeated calls are therefore cheap and keep custom
    // curves that were loaded earlier.
    auto allocate = [](std::unique_ptr<IspLut>& slot) {
        if (!slot) {
            slot = std::make_unique<IspLut>();
            FillIdentity(*slot);
        }
    };
    for (auto& slot : mCustomLut)
        allocate(slot);
    allocate(mDynamicLut);
    for (auto& slot : mPresetLut)
        allocate(slot);
    allocate(mActiveLut);
}

// The table stays owned by this object. The result is null for a channel outside R to B and also
// before the slots are allocated.
IspLut* CameraISP::CustomLut(int rgb)
{
    Guard lock(mLock);
    if (rgb < kChannelR || rgb > kChannelB)
        return nullptr;
    return mCustomLut[rgb].get();
}

// Leaves the table untouched, yet reports success, unless the mode in use is dynamic. It tests
// mCurrent, not mPending, which is why RefreshActiveLut calls BuildGammaCurve directly for a mode
// that is still waiting.
int CameraISP::BuildGammaLut(IspLut& table, int gamma, int lutContrast) const
{
    Guard lock(mLock);
    if (mCurrent.lutMode == kLutModeDynamic)
        BuildGammaCurve(table, gamma, lutContrast);
    return CAMERA_STATUS_SUCCESS;
}

int CameraISP::BuildLutPresets()
{
    Guard lock(mLock);
    AllocateLutSlots();
    for (size_t i = 0; i < std::size(kTonePresets); ++i) {
        const TonePreset& p = kTonePresets[i];
        BuildToneCurve(*mPresetLut[i], p.x1, p.x2, p.a, p.b, p.c, p.y1, p.y2);
    }
    return CAMERA_STATUS_SUCCESS;
}

// Thins the full curve to the smaller channel table: entry k takes the curve at k *
// kChannelLutStep and divides the value by the same step. A curve with curve[i] = i thus yields
// table[k] = k, the identity the constructor sets.
void CameraISP::ChannelTableFrom(const IspLut& curve, ChannelLut& table)
{
    for (int k = 0; k < kChannelLutEntries; ++k)
        table[k] = static_cast<uint16_t>(curve[k * kChannelLutStep] / kChannelLutStep);
}

void CameraISP::ChannelTablesFrom(const IspLut& curve)
{
    ChannelTableFrom(curve, mChannelLut[kChannelR]);
    mChannelLut[kChannelG] = mChannelLut[kChannelR];
    mChannelLut[kChannelB] = mChannelLut[kChannelR];
}

// Rebuilds the active curve and the three channel tables from mCurrent. The slots must be
// allocated and the presets built, since they are dereferenced without a check.
void CameraISP::ApplyLutCurves()
{
    switch (mCurrent.lutMode) {
    case kLutModeDynamic:
        BuildGammaLut(*mDynamicLut, mCurrent.gamma, mCurrent.lutContrast);
        *mActiveLut = *mDynamicLut;
        ChannelTablesFrom(*mDynamicLut);
        break;
    case kLutModePreset:
        *mActiveLut = *mPresetLut[mCurrent.lutPreset];
        ChannelTablesFrom(*mPresetLut[mCurrent.lutPreset]);
        break;
    // Custom mode is the one case with a separate curve per channel; the single active curve then
    // shows red.
    default:
        for (int c = kChannelR; c <= kChannelB; ++c)
            ChannelTableFrom(*mCustomLut[c], mChannelLut[c]);
        *mActiveLut = *mCustomLut[kChannelR];
        break;
    }
}

// Updates just the curve that GetCurrentLut reports, from the pending settings, and leaves
// mChannelLut for ApplyPending. Custom mode needs no work here because GetCurrentLut then reads
// mCustomLut itself.
void CameraISP::RefreshActiveLut()
{
    AllocateLutSlots();
    if (mPending.lutMode == kLutModeDynamic)
        BuildGammaCurve(*mActiveLut, mPending.gamma, mPending.lutContrast);
    else if (mPending.lutMode == kLutModePreset)
        *mActiveLut = *mPresetLut[mPending.lutPreset];
}

// Runs with the lock held by Process. The change code keeps just the last setter's value, so it
// serves as a sign that something was posted; what really changed is found by comparing the two
// sets.
void CameraISP::ApplyPending()
{
    if (mChangeCode == kIspChangeNone && !mCustomLutChanged)
        return;
    // Every posted field first, then the tables once from the final LUT settings.
    const bool lutChanged = mCustomLutChanged || mPending.lutMode != mCurrent.lutMode ||
                            mPending.gamma != mCurrent.gamma || mPending.lutContrast != mCurrent.lutContrast ||
                            mPending.lutPreset != mCurrent.lutPreset;
    // The comparison has to come before this copy, since afterwards both sets are equal and no
    // curve change could be seen.
    mCurrent = mPending;
    if (lutChanged) {
        AllocateLutSlots();
        ApplyLutCurves();
    }
    mChangeCode = kIspChangeNone;
    mCustomLutChanged = false;
}

// ---------------------------------------------------------------- setters

int CameraISP::SetLutMode(int mode)
{
    Guard lock(mLock);
    if (mode < kLutModeDynamic || mode > kLutModeCustom)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    mPending.lutMode = static_cast<uint8_t>(mode);
    mChangeCode = kIspChangeLutMode;
    // Reads the pending mode, so it must follow the assignment above. GetCurrentLut then returns
    // the new curve before another frame has run.
    RefreshActiveLut();
    return CAMERA_STATUS_SUCCESS;
}

int CameraISP::SetGamma(int gamma)
{
    Guard lock(mLock);
    // Tests the pending mode, so SetLutMode followed directly by SetGamma works without a frame in
    // between.
    if (mPending.lutMode != kLutModeDynamic)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    mPending.gamma = gamma;
    mChangeCode = kIspChangeLutCurve;
    RefreshActiveLut();
    return CAMERA_STATUS_SUCCESS;
}

int CameraISP::SetContrastLut(int lutContrast)
{
    Guard lock(mLock);
    if (mPending.lutMode != kLutModeDynamic)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    mPending.lutContrast = lutContrast;
    mChangeCode = kIspChangeLutCurve;
    RefreshActiveLut();
    return CAMERA_STATUS_SUCCESS;
}

int CameraISP::SelectLutPreset(int preset)
{
    Guard lock(mLock);
    // The preset mode has to be posted first. The range check protects the index into mPresetLut,
    // which RefreshActiveLut uses right away.
    if (mPending.lutMode != kLutModePreset || preset < 0 || preset >= kLutPresetCount)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    mPending.lutPreset = preset;
    mChangeCode = kIspChangeLutCurve;
    RefreshActiveLut();
    return CAMERA_STATUS_SUCCESS;
}

// The table must hold kLutEntries values. They are copied at once into the custom slots, while the
// channel tables follow at the next ApplyPending.
int CameraISP::SetCustomLut(int channel, const uint16_t* table)
{
    Guard lock(mLock);
    if (mPending.lutMode != kLutModeCustom || !table || channel < kLutChannelAll || channel > kLutChannelLast)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    AllocateLutSlots();
    for (int c = kChannelR; c <= kChannelB; ++c)
        if (channel == kLutChannelAll || OrderedChannel(channel) == c)
            std::copy(table, table + kLutEntries, mCustomLut[c]->begin());
    *mActiveLut = *mCustomLut[OrderedChannel(channel)];
    // Posts no change code, but the new curve must reach the image.
    mCustomLutChanged = true;
    return CAMERA_STATUS_SUCCESS;
}

// Needs room for kLutEntries values in out. Outside custom mode one curve serves all channels, so
// the channel number is checked but does not alter the result.
int CameraISP::GetCurrentLut(int channel, uint16_t* out)
{
    Guard lock(mLock);
    if (!out || channel < kLutChannelAll || channel > kLutChannelLast)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    AllocateLutSlots();
    const IspLut& table =
        mPending.lutMode == kLutModeCustom ? *mCustomLut[OrderedChannel(channel)] : *mActiveLut;
    std::copy(table.begin(), table.end(), out);
    return CAMERA_STATUS_SUCCESS;
}

int CameraISP::SetSharpness(int sharpness)
{
    Guard lock(mLock);
    mPending.sharpness = sharpness;
    mChangeCode = kIspChangeSharpness;
    return CAMERA_STATUS_SUCCESS;
}

int CameraISP::SetSaturation(int saturation)
{
    Guard lock(mLock);
    mPending.saturation = saturation;
    mChangeCode = kIspChangeSaturation;
    return CAMERA_STATUS_SUCCESS;
}

int CameraISP::SetContrast(int contrast)
{
    Guard lock(mLock);
    mPending.contrast = contrast;
    mChangeCode = kIspChangeContrast;
    return CAMERA_STATUS_SUCCESS;
}

// Refuses a format the pipelines cannot write before it is posted, so the previous choice stays in
// force.
int CameraISP::SetIspOutFormat(uint32_t mediaType)
{
    Guard lock(mLock);
    int bytesPerPixel = 0, pixelOrder = 0;
    if (IspOutputLayout(mediaType, bytesPerPixel, pixelOrder) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    mPending.outMediaType = mediaType;
    mChangeCode = kIspChangeOutFormat;
    return CAMERA_STATUS_SUCCESS;
}

int CameraISP::SetMonochrome(uint32_t on)
{
    Guard lock(mLock);
    mPending.monochrome = on;
    mChangeCode = kIspChangeMonochrome;
    return CAMERA_STATUS_SUCCESS;
}

int CameraISP::SetMirror(int direction, uint32_t on)
{
    constexpr int kHorizontal = 0, kVertical = 1;
    Guard lock(mLock);
    if (direction == kHorizontal)
        mPending.mirrorH = on;
    else if (direction == kVertical)
        mPending.mirrorV = on;
    else
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // Reached only for a known direction; a refused call posts no change.
    mChangeCode = kIspChangeMirror;
    return CAMERA_STATUS_SUCCESS;
}

int CameraISP::SetBayerAlgMode(int mode)
{
    Guard lock(mLock);
    mPending.bayerAlgMode = mode;
    mChangeCode = kIspChangeBayerAlg;
    return CAMERA_STATUS_SUCCESS;
}

int CameraISP::SetBayerAlgThreshold(int threshold)
{
    Guard lock(mLock);
    mPending.bayerAlgThreshold = threshold;
    mChangeCode = kIspChangeBayerAlg;
    return CAMERA_STATUS_SUCCESS;
}

// These levels skip mPending and count from the next frame on, because the lock keeps them from
// changing while Process is running.
void CameraISP::SetContrastLevels(int levelR, int levelGr, int levelGb, int levelB)
{
    Guard lock(mLock);
    mLevelR = levelR;
    mLevelGr = levelGr;
    mLevelGb = levelGb;
    mLevelB = levelB;
}

void CameraISP::ForceSseLevel(int level)
{
    Guard lock(mLock);
    mForcedSseLevel = level;
    mSseLevel = level >= 0 ? level : DetectSseLevel();
}

void CameraISP::ForceBandThreads(int threads)
{
    Guard lock(mLock);
    mForcedBandThreads = threads;
}

int CameraISP::BandThreads() const
{
    Guard lock(mLock);
    // Zero or a negative forced value hands the choice back to the thread pool's configured count.
    return mForcedBandThreads > 0 ? mForcedBandThreads : qmc::IspThreadPool::ConfiguredThreads();
}

// Creates work areas on demand up to the asked band. Each is held by pointer, so a reference given
// out earlier stays valid when the vector grows. The function takes no lock, so growth must not
// coincide with another call.
qmc::RowBandWork& CameraISP::BandWork(int band)
{
    while (mBandWork.size() <= static_cast<size_t>(band))
        mBandWork.push_back(std::make_unique<qmc::RowBandWork>());
    return *mBandWork[band];
}

// ------------------------------------------------------- per-frame values

bool CameraISP::ToneStageOn() const
{
    // Preset and custom modes count as on whatever their curve holds; in dynamic mode the stage
    // can be skipped when both gamma and contrast are neutral.
    return mCurrent.lutMode != kLutModeDynamic || mCurrent.gamma != kNeutralGamma ||
           mCurrent.lutContrast != kNeutralLutContrast;
}

bool CameraISP::ColourCorrectionOn() const
{
    // Saturation 0 turns the matrix off, whereas neutral saturation applies mColorMatrix
    // unchanged.
    return mCurrent.monochrome == 0 && mMonoSensor == 0 && mCurrent.saturation != 0;
}

// Saturation adds s to the diagonal and takes s / 2 from the other two entries of a row, which
// keeps the row sum and so the level of grey. With s = 20 a row changes by +20, -10, -10. An odd s
// shifts the sum by one, as 21 gives +21, -10, -10. Without colour the result is the identity in
// units of kMatrixOne.
std::array<int32_t, 9> CameraISP::CorrectionMatrix(bool colour) const
{
    if (!colour)
        return {kMatrixOne, 0, 0, 0, kMatrixOne, 0, 0, 0, kMatrixOne};
    const int32_t s = mCurrent.saturation - kNeutralSaturation;
    std::array<int32_t, 9> m = mColorMatrix;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m[row * 3 + col] += row == col ? s : -(s / 2);
    return m;
}

// Falls as the gains rise: all at 128 give 100, all at 64 give 150, all at 256 give 0, and higher
// ones go negative. Truncation is toward zero, so a small deviation such as green at 129 still
// gives 100.
int CameraISP::BrightnessFactor(uint32_t gainR, uint32_t gainG, uint32_t gainB)
{
    const double luma = kLumaWeightG * gainG + kLumaWeightR * gainR + kLumaWeightB * gainB;
    return kPercent - static_cast<int>(std::trunc((luma - kNeutralLuma) * kPercent / kNeutralLuma));
}

int CameraISP::SharpenStrength() const
{
    // Multiplying first keeps the precision: sharpness 10 gives 1280 / 25 = 51, while dividing
    // first would give 50.
    return mCurrent.sharpness * kSharpenScale / kSharpenUnit;
}

double CameraISP::ContrastFactor() const
{
    // Contrast 50 gives 1.0 and 100 gives 2.0. The leading 2.0 makes the whole expression floating
    // point; an integer division would lose the fraction.
    return 2.0 * mCurrent.contrast / kPercent;
}

// Buffers grow and are not shrunk here, so frames of equal size reuse the memory. Old contents
// remain, and a larger request for the same slot can move the buffer and invalidate an earlier
// pointer.
uint16_t* CameraISP::WorkBuffer16(int slot, size_t entries)
{
    if (slot < 0 || slot >= kWorkSlots)
        return nullptr;
    if (mWork16[slot].size() < entries)
        mWork16[slot].resize(entries);
    return mWork16[slot].data();
}

// Same rules as WorkBuffer16, but with slots of its own, so slot 0 here and slot 0 there do not
// overlap.
uint8_t* CameraISP::WorkBuffer8(int slot, size_t bytes)
{
    if (slot < 0 || slot >= kWorkSlots)
        return nullptr;
    if (mWork8[slot].size() < bytes)
        mWork8[slot].resize(bytes);
    return mWork8[slot].data();
}

// ------------------------------------------------------------ the frame

int CameraISP::GetOutFrameHead(int& bytesPerPixel, int& pixelOrder, const CameraFrameHead& inHead,
                               CameraFrameHead& outHead) const
{
    Guard lock(mLock);
    int size = 0, order = 0;
    // Uses the format in force, so one posted since the last frame does not show until
    // ApplyPending has run.
    if (IspOutputLayout(mCurrent.outMediaType, size, order) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_NOT_SUPPORTED;
    // Works on a copy, which carries over the remaining head fields and lets inHead and outHead be
    // the same object.
    CameraFrameHead head = inHead;
    // Size of the output image, for example 640 x 480 at 3 bytes gives 921600.
    head.byteSize = inHead.height * static_cast<uint32_t>(size) * inHead.width;
    head.mediaType = mCurrent.outMediaType;
    outHead = head;
    bytesPerPixel = size;
    pixelOrder = order;
    return CAMERA_STATUS_SUCCESS;
}

int CameraISP::Process(const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead, uint8_t* out,
                       uint32_t gainR, uint32_t gainG, uint32_t gainB)
{
    // Held until the pipeline returns, so a setter called from another thread waits for the frame
    // to finish.
    Guard lock(mLock);
    ApplyPending();
    return Dispatch(inHead, in, outHead, out, gainR, gainG, gainB);
}

// Checks everything before a pipeline is called, formats first and then buffers, so a refused
// frame leaves both buffers and outHead untouched.
int CameraISP::Dispatch(const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead, uint8_t* out,
                        uint32_t gainR, uint32_t gainG, uint32_t gainB)
{
    const uint32_t raw = inHead.mediaType;
    const bool bayerInput = raw == CAMERA_MEDIA_TYPE_BAYGR8 || raw == CAMERA_MEDIA_TYPE_BAYGR12;
    const bool monoInput = raw == CAMERA_MEDIA_TYPE_MONO8 || raw == CAMERA_MEDIA_TYPE_MONO12;
    if (!bayerInput && !monoInput)
        return CAMERA_STATUS_NOT_SUPPORTED;
    int bytesPerPixel = 0, order = 0;
    // Checked again here because Init takes the output format from the settings without testing
    // it.
    if (IspOutputLayout(mCurrent.outMediaType, bytesPerPixel, order) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_NOT_SUPPORTED;
    const bool bayerOutput = order == kPixelOrderBayer8 || order == kPixelOrderBayer12;
    // The pipelines work on whole 2x2 cells; a partial one would be read past the frame.
    if (bayerInput && (inHead.width == 0 || inHead.height == 0 || ((inHead.width | inHead.height) & 1u)))
        return CAMERA_STATUS_NOT_SUPPORTED;
    // A grey frame holds no mosaic to write.
    if (monoInput && bayerOutput)
        return CAMERA_STATUS_NOT_SUPPORTED;
    // Hot-pixel removal writes into the raw buffer, so a short one is refused before any pipeline runs.
    if (!in || !out || !qmc::HeadHoldsImage(inHead))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // Below SSE4.1 the plain versions run. The Bayer-to-Bayer paths have a single version and
    // ignore this choice.
    const bool sse = mSseLevel >= kSseLevelSse41;

    if (raw == CAMERA_MEDIA_TYPE_BAYGR8) {
        // Mosaic output is settled first; what remains after these two tests is grey or colour
        // output.
        if (order == kPixelOrderBayer8)
            return ProcessBayer8Raw(*this, inHead, in, outHead, out, gainR, gainG, gainB);
        if (order == kPixelOrderBayer12)
            return ProcessBayer8To12Raw(*this, inHead, in, outHead, out, gainR, gainG, gainB);
        return sse ? ProcessBayer8Sse(*this, inHead, in, outHead, out, gainR, gainG, gainB)
                   : ProcessBayer8(*this, inHead, in, outHead, out, gainR, gainG, gainB);
    }
    if (raw == CAMERA_MEDIA_TYPE_BAYGR12) {
        if (order == kPixelOrderBayer12)
            return ProcessBayer12Raw(*this, inHead, in, outHead, out, gainR, gainG, gainB);
        if (order == kPixelOrderBayer8)
            return ProcessBayer12To8Raw(*this, inHead, in, outHead, out, gainR, gainG, gainB);
        return sse ? ProcessBayer12Sse(*this, inHead, in, outHead, out, gainR, gainG, gainB)
                   : ProcessBayer12(*this, inHead, in, outHead, out, gainR, gainG, gainB);
    }
    if (raw == CAMERA_MEDIA_TYPE_MONO12)
        return sse ? ProcessMono12Sse(*this, inHead, in, outHead, out) : ProcessMono12(*this, inHead, in, outHead, out);
    // MONO8 is the one input left at this point. The mono pipelines take no channel gains, so the
    // gains passed to Process have no effect on them.
    return sse ? ProcessMono8Sse(*this, inHead, in, outHead, out) : ProcessMono8(*this, inHead, in, outHead, out);
}
