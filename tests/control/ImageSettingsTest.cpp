/*
 * Checks the image settings of a camera on a fake device, from the exported call down to the
 * places where a setting must arrive. A setter limits or refuses the value, posts it to the image
 * pipeline or sends it to the device, stores it and in some cases logs it; the tests read these
 * places back one by one. Settings that change the stream are judged by the stream calls the
 * device recorded. Device limits have to be set before OpenCamera(), and the records are cleared
 * with Forget() before the call under test so that opening doesn't count.
 */
#include "ExposureSettingsFixture.h"
#include "LogCapture.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kSatMin = 0, kSatMax = 200;
// The only lower limit here above zero, which lets a test tell a value raised to the minimum from
// one merely cut to zero.
constexpr uint32_t kGammaMin = 10, kGammaMax = 250;
constexpr uint32_t kLutContrastMin = 0, kLutContrastMax = 200;
constexpr uint32_t kContrastMin = 0, kContrastMax = 200;
constexpr uint32_t kSharpMin = 0, kSharpMax = 100;
constexpr uint32_t kMono8 = 0x01080000;

// Hands out the limits the image settings are clamped into, and reads the
// black level back as the sensor stores it.
class ImageDevice : public ReadBackDevice {
public:
    // The status GetBlackLevel() returns; anything but 0 makes the level unreadable.
    int blackLevelRead = 0;
    uint32_t blackLevel = 0;

    // The base class fills the record first and the limits are written over it afterwards; in the
    // other order its values could replace them. The base's status is passed on unchanged.
    int GetCapability(CameraCapability* cap, CameraDeviceInfo* out, DevicePropertyConfig* cfg, char* fw) override
    {
        const int r = ReadBackDevice::GetCapability(cap, out, cfg, fw);
        cap->saturationMin = kSatMin, cap->saturationMax = kSatMax;
        cap->gammaMin = kGammaMin, cap->gammaMax = kGammaMax;
        cap->lutContrastMin = kLutContrastMin, cap->lutContrastMax = kLutContrastMax;
        cap->contrastMin = kContrastMin, cap->contrastMax = kContrastMax;
        cap->sharpnessMin = kSharpMin, cap->sharpnessMax = kSharpMax;
        return r;
    }
    // Each window move in order, kept apart from the recorded operations so that a test can see
    // the coordinates.
    std::vector<std::pair<uint32_t, uint32_t>> windowStarts;
    int SetWindowStart(uint32_t x, uint32_t y) override
    {
        windowStarts.emplace_back(x, y);
        return 0;
    }
    // Writes the output only when the read succeeds, so a caller that ignores the status keeps its
    // old value.
    int GetBlackLevel(uint32_t* level) override
    {
        if (blackLevelRead == 0 && level)
            *level = blackLevel;
        return blackLevelRead;
    }
};

// Puts an ImageDevice in the place of the device the base fixture has built. The tests then work
// through the exports and compare the camera's record, the pipeline's pending parameters, the
// device's recorded calls and the captured log.
class ImageSettings : public ExposureSettingsFixture {
public:
    ImageSettings()
    {
        imageDevice = std::make_shared<ImageDevice>();
        // The new device takes over the set-up of the old one, so the sizes, formats and sensor
        // data of the base fixture still hold.
        imageDevice->config = device->config;
        imageDevice->resolutions = device->resolutions;
        imageDevice->mediaTypes = device->mediaTypes;
        imageDevice->sensor = device->sensor;
        // Bits 0 and 1: speeds 0 and 1 are listed, and 2 is the first one refused.
        imageDevice->config.frameSpeedMask = 0x3;
        // All three pointers name the same object, so what a test sets through imageDevice is what
        // the helpers of the base fixtures and the camera see.
        readBack = imageDevice;
        device = imageDevice;
    }
    // The parameters waiting to be taken over by the pipeline, which shows that a setter has
    // posted its value without a frame being processed.
    const CameraIspParam& Posted() { return Cam().Isp().Pending(); }
    // Looks for the whole line, including its line end and double spaces, so a change of a log
    // text breaks these tests. Needs a LogCapture alive at the time of the logged call.
    bool Logged(const std::string& line)
    {
        const auto lines = LogCapture::Snapshot();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::shared_ptr<ImageDevice> imageDevice;
};

// One setter and getter pair with the value given and the value expected after limiting. The same
// stored value must appear in the getter and in the posted parameters.
struct PipelineCase {
    const char* name;
    std::function<int(CameraHandle, int)> set;
    std::function<int(CameraHandle, int*)> get;
    int given;
    int stored;
    std::function<int(const CameraIspParam&)> posted;
    const char* log;  // null: not logged
};

// The two comparisons give opposite results for negative input. Saturation -1 read as unsigned is
// 4294967295 and ends at the maximum of 200, while gamma -5 stays negative and is raised to the
// minimum of 10.
std::vector<PipelineCase> PipelineCases()
{
    return {
        {"Sharpness", CameraSetSharpness, CameraGetSharpness, 60, 60,
         [](const CameraIspParam& p) { return p.sharpness; }, "CameraSetSharpness  60\n"},
        {"SharpnessHigh", CameraSetSharpness, CameraGetSharpness, 500, int(kSharpMax),
         [](const CameraIspParam& p) { return p.sharpness; }, "CameraSetSharpness  100\n"},
        // Compared as unsigned: a negative value is above every maximum.
        {"SaturationNegative", CameraSetSaturation, CameraGetSaturation, -1, int(kSatMax),
         [](const CameraIspParam& p) { return p.saturation; }, "CameraSetSaturation  200\n"},
        {"Contrast", CameraSetContrast, CameraGetContrast, 150, 150,
         [](const CameraIspParam& p) { return p.contrast; }, "CameraSetContrast  150\n"},
        {"Gamma", CameraSetGamma, CameraGetGamma, 120, 120, [](const CameraIspParam& p) { return p.gamma; }, nullptr},
        // Gamma and LUT contrast are compared as signed values.
        {"GammaNegative", CameraSetGamma, CameraGetGamma, -5, int(kGammaMin),
         [](const CameraIspParam& p) { return p.gamma; }, nullptr},
        {"LutContrastHigh", CameraSetContrastLut, CameraGetContrastLut, 900, int(kLutContrastMax),
         [](const CameraIspParam& p) { return p.lutContrast; }, nullptr},
        {"BayerMode", CameraSetBayerAlgMode, CameraGetBayerAlgMode, 2, 2,
         [](const CameraIspParam& p) { return p.bayerAlgMode; }, nullptr},
    };
}

TEST_F(ImageSettings, PipelineSettersClampPostStoreAndLog)
{
    for (const auto& c : PipelineCases()) {
        // Opens again for each case, before the capture starts, so the log lines come from the
        // setter and not from opening.
        OpenCamera();
        LogCapture log;
        EXPECT_EQ(c.set(Handle(), c.given), 0) << c.name;
        int read = -1;
        EXPECT_EQ(c.get(Handle(), &read), 0) << c.name;
        EXPECT_EQ(read, c.stored) << c.name;
        EXPECT_EQ(c.posted(Posted()), c.stored) << c.name;
        if (c.log) {
            // The line carries the limited value: sharpness 500 is logged as 100.
            EXPECT_TRUE(Logged(c.log)) << c.name;
        }
        // A null output is accepted and simply gets nothing.
        EXPECT_EQ(c.get(Handle(), nullptr), 0) << c.name;
    }
}

TEST_F(ImageSettings, SettersRefuseAnUnfitCamera)
{
    // Constructed but never initialised, and called directly, so the handle check of the exports
    // plays no part.
    CameraControl fresh(&provider);
    EXPECT_EQ(fresh.SetIspOutFormat(kMono8), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(fresh.SetMirror(0, true), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(fresh.SetMonochrome(true), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(fresh.SetFrameSpeed(0), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(fresh.SetResolution(0), CAMERA_STATUS_NOT_INITIALIZED);
    // The pipeline setters check only the device data.
    EXPECT_EQ(fresh.SetSharpness(1), CAMERA_STATUS_FAILED);
    // The status differs from the group above because these setters don't ask whether the camera
    // is initialised; they fail for want of device data.
    EXPECT_EQ(fresh.SetSaturation(1), CAMERA_STATUS_FAILED);
    EXPECT_EQ(fresh.SetContrast(1), CAMERA_STATUS_FAILED);
}

TEST_F(ImageSettings, LutSettingsAreStoredOnlyWhenThePipelineTakesThem)
{
    // Set before opening, since the camera takes its starting settings from the factory record.
    imageDevice->config.factorySettings.lutMode = 1; // presets in use from the start
    OpenCamera();
    const uint32_t gamma = Image().gamma;
    EXPECT_EQ(CameraSetGamma(Handle(), 150), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraSetContrastLut(Handle(), 150), CAMERA_STATUS_INVALID_ARGUMENT);
    // The pipeline refuses gamma and LUT contrast while presets are in use. The record must not
    // run ahead of it, or the getter would report a curve that isn't applied.
    EXPECT_EQ(Image().gamma, gamma);
    ASSERT_EQ(CameraSelectLutPreset(Handle(), 2), 0);
    int v = -1;
    CameraGetLutPresetSel(Handle(), &v);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(Posted().lutPreset, 2);
    EXPECT_EQ(CameraSelectLutPreset(Handle(), 9), CAMERA_STATUS_INVALID_ARGUMENT);
    CameraGetLutPresetSel(Handle(), &v);
    // The refused preset 9 leaves the earlier choice of 2 in place.
    EXPECT_EQ(v, 2);

    ASSERT_EQ(CameraSetLutMode(Handle(), 2), 0);
    CameraGetLutMode(Handle(), &v);
    EXPECT_EQ(v, 2);
    // Mode 2 is taken and 3 is refused, again with the stored mode unchanged.
    EXPECT_EQ(CameraSetLutMode(Handle(), 3), CAMERA_STATUS_INVALID_ARGUMENT);
    CameraGetLutMode(Handle(), &v);
    EXPECT_EQ(v, 2);
}

TEST_F(ImageSettings, CustomTablesGoToThePipelinesThreeTables)
{
    OpenCamera();
    // A table has 4096 entries. One is filled with 9 and the other with 0, so that a read that
    // writes nothing can't pass as equal.
    std::vector<uint16_t> table(4096, 9), out(4096, 0);
    // A missing table and a bad channel have different statuses: null gives a failure, channels -1
    // and 4 an invalid argument.
    EXPECT_EQ(CameraSetCustomLut(Handle(), 0, nullptr), CAMERA_STATUS_FAILED);
    EXPECT_EQ(CameraGetCustomLut(Handle(), 0, nullptr), CAMERA_STATUS_FAILED);
    EXPECT_EQ(CameraGetCurrentLut(Handle(), 0, nullptr), CAMERA_STATUS_FAILED);
    EXPECT_EQ(CameraGetCustomLut(Handle(), 4, out.data()), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraGetCustomLut(Handle(), -1, out.data()), CAMERA_STATUS_INVALID_ARGUMENT);

    // Written straight into the blue table, as a parameter file would.
    Cam().Isp().AllocateLutSlots();
    // The slots must be allocated first, as the table is reached through a pointer here. Channel 3
    // of the exports is the blue table.
    std::fill(Cam().Isp().CustomLut(kChannelB)->begin(), Cam().Isp().CustomLut(kChannelB)->end(), 9);
    ASSERT_EQ(CameraGetCustomLut(Handle(), 3, out.data()), 0);
    EXPECT_EQ(out, table);
    // Channels 0 and 1 both read red.
    ASSERT_EQ(CameraGetCustomLut(Handle(), 0, out.data()), 0);
    // Red must not show the 9s just written to blue, which proves that the tables are separate.
    EXPECT_NE(out, table);
    std::vector<uint16_t> red(4096);
    ASSERT_EQ(CameraGetCustomLut(Handle(), 1, red.data()), 0);
    EXPECT_EQ(out, red);
    EXPECT_EQ(CameraGetCurrentLut(Handle(), 0, out.data()), 0);
}

TEST_F(ImageSettings, CustomTablesAreWrittenPerChannelAndReadBackAsTheCurrentCurve)
{
    // With custom mode in use from the start, the current curve is the custom table itself, so
    // both getters can be held against the same data.
    imageDevice->config.factorySettings.lutMode = kLutModeCustom;
    OpenCamera();
    const std::vector<uint16_t> all(4096, 1000), green(4096, 3000);
    // Channel 0 writes all three tables and channel 2 then replaces only green. Swapping the two
    // calls would overwrite green again.
    ASSERT_EQ(CameraSetCustomLut(Handle(), 0, all.data()), 0);
    ASSERT_EQ(CameraSetCustomLut(Handle(), 2, green.data()), 0);
    // When reading, channel 0 can't stand for three tables and gives red, here the 1000s.
    const struct {
        int channel;
        const std::vector<uint16_t>* expected;
    } reads[] = {{0, &all}, {1, &all}, {2, &green}, {3, &all}};
    for (const auto& r : reads) {
        std::vector<uint16_t> custom(4096), current(4096);
        ASSERT_EQ(CameraGetCustomLut(Handle(), r.channel, custom.data()), 0) << r.channel;
        ASSERT_EQ(CameraGetCurrentLut(Handle(), r.channel, current.data()), 0) << r.channel;
        EXPECT_EQ(custom, *r.expected) << r.channel;
        EXPECT_EQ(current, *r.expected) << r.channel;
    }

    // Filled with 7, a value in neither table, so that any write for a bad channel would be seen.
    std::vector<uint16_t> out(4096, 7);
    for (int channel : {-1, 4}) {
        EXPECT_EQ(CameraSetCustomLut(Handle(), channel, green.data()), CAMERA_STATUS_INVALID_ARGUMENT) << channel;
        EXPECT_EQ(CameraGetCurrentLut(Handle(), channel, out.data()), CAMERA_STATUS_INVALID_ARGUMENT) << channel;
    }
    EXPECT_EQ(out, std::vector<uint16_t>(4096, 7)) << "nothing written for a bad channel";
    std::vector<uint16_t> red(4096);
    ASSERT_EQ(CameraGetCustomLut(Handle(), 1, red.data()), 0);
    EXPECT_EQ(red, all) << "a refused table changes no channel";
}

TEST_F(ImageSettings, OutputFormatThePipelineCannotWriteIsRefusedAndNeverSaved)
{
    OpenCamera();
    const uint32_t before = Image().outputMediaType;
    // Differs from the accepted kMono8 only in its low bits, so a check of the upper part alone
    // would let it through.
    EXPECT_EQ(CameraSetIspOutFormat(Handle(), 0x01080009), CAMERA_STATUS_INVALID_ARGUMENT);
    uint32_t type = 0;
    ASSERT_EQ(CameraGetIspOutFormat(Handle(), &type), 0);
    EXPECT_EQ(type, before);

    // Saved and loaded again, the group still gives images.
    ASSERT_EQ(CameraSaveParameter(Handle(), 0), 0);
    // A refused format that had still been stored would come back with the group at this point and
    // leave the pipeline without a usable output.
    ASSERT_EQ(CameraLoadParameter(Handle(), 0), 0);
    CameraFrameHead head{};
    // Runs a real frame through the pipeline, since the stored number alone doesn't show that
    // images still come out.
    ASSERT_EQ(ProcessGreyFrame(64, 48, 100, &head), 0);
    EXPECT_EQ(head.mediaType, before);
}

TEST_F(ImageSettings, OutputFormatMirrorAndMonochrome)
{
    OpenCamera();
    LogCapture log;
    // An incomplete type is accepted and completed: 0x01000000 is stored, posted and logged as
    // kMono8. The log prints it without the leading zero.
    ASSERT_EQ(CameraSetIspOutFormat(Handle(), 0x01000000), 0);
    uint32_t type = 0;
    CameraGetIspOutFormat(Handle(), &type);
    EXPECT_EQ(type, kMono8);
    EXPECT_EQ(Posted().outMediaType, kMono8);
    EXPECT_TRUE(Logged("CameraSetIspOutFormat  MediaTypeMode:0X1080000\n"));
    // The output format concerns only the pipeline, so the running stream isn't touched.
    EXPECT_EQ(imageDevice->Count("CloseStream"), 0u);

    // Direction 1 is vertical and 0 horizontal. Any non-zero switch counts as on, so 5 is stored
    // as 1.
    ASSERT_EQ(CameraSetMirror(Handle(), 1, 5), 0);
    EXPECT_EQ(Posted().mirrorV, 1u);
    EXPECT_EQ(Posted().mirrorH, 0u);
    int on = 7;
    ASSERT_EQ(CameraGetMirror(Handle(), 1, &on), 0);
    EXPECT_EQ(on, 1);
    ASSERT_EQ(CameraGetMirror(Handle(), 0, &on), 0);
    EXPECT_EQ(on, 0);
    // Set to a value the getter never gives, to show that a refused direction leaves the output
    // alone.
    on = 7;
    EXPECT_EQ(CameraGetMirror(Handle(), 2, &on), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(on, 7);
    EXPECT_EQ(CameraSetMirror(Handle(), 2, 1), CAMERA_STATUS_INVALID_ARGUMENT);

    // As with the mirror, 3 is reduced to 1 before it is posted, stored and logged.
    ASSERT_EQ(CameraSetMonochrome(Handle(), 3), 0);
    EXPECT_EQ(Posted().monochrome, 1u);
    CameraGetMonochrome(Handle(), &on);
    EXPECT_EQ(on, 1);
    EXPECT_TRUE(Logged("CameraSetMonochrome  1\n"));
}

TEST_F(ImageSettings, BayerThresholdIsPostedAndStored)
{
    OpenCamera();
    ASSERT_EQ(CameraSetBayerAlgThreshold(Handle(), 33), 0);
    EXPECT_EQ(Posted().bayerAlgThreshold, 33);
    EXPECT_EQ(Cam().Parameter().bayerThreshold, 33u);
    // The change code tells the pipeline which part to renew; exactly this one must be set for a
    // new threshold.
    EXPECT_EQ(Cam().Isp().ChangeCode(), kIspChangeBayerAlg);
}

TEST_F(ImageSettings, BlackLevelStoresWhatTheSensorReadsBack)
{
    OpenCamera();
    LogCapture log;
    // The sensor answers 6 to a request for 5. The setter must send 5 but store and log 6, so the
    // record shows what is really in effect.
    imageDevice->blackLevel = 6;
    ASSERT_EQ(CameraSetBlackLevel(Handle(), 5), 0);
    EXPECT_EQ(imageDevice->Ops("SetBlackLevel").back().args.at(0), 5);
    int level = 0;
    CameraGetBlackLevel(Handle(), &level);
    EXPECT_EQ(level, 6);
    EXPECT_TRUE(Logged("CameraSetBlackLevel  6\n"));

    // An unreadable level leaves the record as it was.
    imageDevice->blackLevelRead = CAMERA_STATUS_FAILED;
    // The level was written, so the call still succeeds although it couldn't be read back.
    ASSERT_EQ(CameraSetBlackLevel(Handle(), 9), 0);
    EXPECT_EQ(Image().blackLevel, 6u);

    // A level the sensor refused is reported and not stored.
    imageDevice->blackLevelRead = 0;
    // The read would now work and give 9. The 6 that remains in the record shows that a refused
    // write isn't followed by storing the value read back.
    imageDevice->blackLevel = 9;
    imageDevice->Program("SetBlackLevel", CAMERA_STATUS_FAILED);
    EXPECT_EQ(CameraSetBlackLevel(Handle(), 9), CAMERA_STATUS_FAILED);
    EXPECT_EQ(Image().blackLevel, 6u);
}

TEST_F(ImageSettings, BlackLevelSaturatesAtTheSensorsByte)
{
    OpenCamera();
    // Out-of-range levels go to the nearest end instead of losing their upper bits. Cut to a byte,
    // 300 would become 44 and 0x10005 would become 5, a dark level in place of the brightest one.
    const struct {
        int level;
        int64_t sent;
    } cases[] = {{300, 255}, {255, 255}, {0x10005, 255}, {-5, 0}, {17, 17}};
    for (const auto& c : cases) {
        // Clears the records so that index 0 below is the call of this case.
        imageDevice->Forget();
        ASSERT_EQ(CameraSetBlackLevel(Handle(), c.level), 0) << c.level;
        ASSERT_EQ(imageDevice->Count("SetBlackLevel"), 1u);
        EXPECT_EQ(imageDevice->Ops("SetBlackLevel")[0].args.at(0), c.sent) << c.level;
    }
}

TEST_F(ImageSettings, FrameSpeedRestartsOnlyForAListedSpeed)
{
    OpenCamera();
    imageDevice->Forget();
    // Beyond the mask's width or negative: never aliased onto a listed bit.
    for (int speed : {2, 33, -31, -1}) {
        EXPECT_EQ(CameraSetFrameSpeed(Handle(), speed), CAMERA_STATUS_INVALID_ARGUMENT) << speed;
    }
    EXPECT_EQ(imageDevice->Count("CloseStream"), 0u);
    LogCapture log;
    ASSERT_EQ(CameraSetFrameSpeed(Handle(), 1), 0);
    int speed = 0;
    CameraGetFrameSpeed(Handle(), &speed);
    EXPECT_EQ(speed, 1);
    // A listed speed needs one restart: the stream is closed once and opened once.
    EXPECT_EQ(imageDevice->Count("CloseStream"), 1u);
    EXPECT_EQ(imageDevice->Count("OpenStream"), 1u);
    EXPECT_TRUE(Logged("CameraSetFrameSpeed:1\n"));
}

TEST_F(ImageSettings, ResolutionIndexNeedsItsMaskBitOrACustomResolution)
{
    OpenCamera();
    imageDevice->Forget();
    // Index 255 stands for the custom resolution and is refused here only because none has been
    // stored yet. The others have no bit in the mask or lie outside it.
    for (int index : {2, 255, 40, -1})
        EXPECT_EQ(CameraSetResolution(Handle(), index), CAMERA_STATUS_INVALID_ARGUMENT) << index;
    EXPECT_EQ(imageDevice->Count("CloseStream"), 0u);

    LogCapture log;
    ASSERT_EQ(CameraSetResolution(Handle(), 1), 0);
    int index = 0;
    CameraGetResolution(Handle(), &index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(imageDevice->Count("OpenStream"), 1u);
    EXPECT_TRUE(Logged("CameraSetResolution ok ResolutionMode:1!!!\n"));

    CameraResolution cur{};
    ASSERT_EQ(CameraGetCurResolution(Handle(), &cur), 0);
    EXPECT_EQ(cur.width, imageDevice->resolutions[1].width);
    int w = 0, h = 0;
    // The output size follows the current resolution.
    ASSERT_EQ(CameraGetOutImageSize(Handle(), &w, &h), 0);
    EXPECT_EQ(w, int(cur.width));
    EXPECT_EQ(h, int(cur.height));

    CameraResolution byIndex{};
    // A marker that must survive the failed lookup of index 9.
    byIndex.width = 77;
    EXPECT_NE(CameraGetResolutionEx(Handle(), 9, &byIndex), 0);
    EXPECT_EQ(byIndex.width, 77u);
    ASSERT_EQ(CameraGetResolutionEx(Handle(), 0, &byIndex), 0);
    EXPECT_EQ(byIndex.width, imageDevice->resolutions[0].width);
}

TEST_F(ImageSettings, SettingsNeedingANewStreamReportAFailedRestart)
{
    // Each setting here differs from the one in use after opening, so each has to close the
    // running stream and open a new one.
    const struct {
        const char* name;
        std::function<int(CameraHandle)> set;
    } cases[] = {
        {"frame speed", [](CameraHandle h) { return CameraSetFrameSpeed(h, 1); }},
        {"resolution index", [](CameraHandle h) { return CameraSetResolution(h, 1); }},
        {"custom resolution",
         [](CameraHandle h) {
             // Custom() takes the output size first and the crop size second.
             CameraResolution res = Custom(640, 480, 640, 480);
             return CameraSetResolutionEx(h, &res);
         }},
        {"transfer mode", [](CameraHandle h) { return CameraSetImageTransferMode(h, 1); }},
        {"sensor format", [](CameraHandle h) { return CameraSetSensorOutPixelFormat(h, FakeCameraDevice::kOtherRawType); }},
        {"packet size", [](CameraHandle h) { return CameraGigeSetTransPacketSize(h, 4000); }},
    };
    for (const auto& c : cases) {
        OpenCamera();
        // Programmed only after OpenCamera(), which needs the stream to open. The next call resets
        // it for the following case.
        imageDevice->Program("OpenStream", CAMERA_STATUS_STREAM_OPEN_FAILED);
        imageDevice->Forget();
        // The setter reports a general failure, not the device's own status for the stream.
        EXPECT_EQ(c.set(Handle()), CAMERA_STATUS_FAILED) << c.name;
        // The old stream is closed before the new one is tried, so after such a failure the camera
        // is left without one.
        EXPECT_EQ(imageDevice->Count("CloseStream"), 1u) << c.name;
        imageDevice->Program("OpenStream", 0);
    }
}

TEST_F(ImageSettings, ResolutionExRoundsThenRequiresCropEqualToOutput)
{
    OpenCamera();
    // The output 642 x 481 is rounded to 640 x 480 and then equals the crop. The caller's record
    // is changed to the values used.
    CameraResolution ok = Custom(642, 481, 640, 480);
    ASSERT_EQ(CameraSetResolutionEx(Handle(), &ok), 0);
    EXPECT_EQ(ok.width, 640u);
    EXPECT_EQ(ok.height, 480u);
    EXPECT_EQ(Cam().Parameter().customResolution.width, 640u);
    int index = 0;
    CameraGetResolution(Handle(), &index);
    EXPECT_EQ(index, 255);

    // Here the crop width stays 642 while the output width becomes 640, so they no longer agree
    // and the call is refused. The height matches, as 481 becomes 480 in both. The rounded values
    // are written back even so.
    CameraResolution bad = Custom(642, 481, 642, 481);
    EXPECT_EQ(CameraSetResolutionEx(Handle(), &bad), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(bad.cropWidth, 642u);
    EXPECT_EQ(bad.cropHeight, 480u);

    // A crop window reaching past the sensor, and a binning mode the sensor lacks.
    CameraResolution past = Custom(640, 480, 640, 480);
    // The offset of 642 plus the width of 640 ends at 1282, two columns past the sensor's 1280.
    past.offsetX = 1280 - 638;
    EXPECT_EQ(CameraSetResolutionEx(Handle(), &past), CAMERA_STATUS_INVALID_ARGUMENT);
    // The sizes would fit a halving exactly, 1280 to 640 and 960 to 480, so only the missing mode
    // can be the reason for the refusal.
    CameraResolution binned = Custom(640, 480, 1280, 960);
    binned.skipBinMode = 1;
    EXPECT_EQ(CameraSetResolutionEx(Handle(), &binned), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraSetResolutionEx(Handle(), nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST_F(ImageSettings, ResolutionExMovingOnlyTheOffsetKeepsTheStream)
{
    OpenCamera();
    CameraResolution res = Custom(640, 480, 640, 480);
    ASSERT_EQ(CameraSetResolutionEx(Handle(), &res), 0);
    // Placed so that it still lies inside the image after the move tested below.
    ASSERT_EQ(CameraSetAeWindow(Handle(), 150, 100, 200, 100), 0);
    imageDevice->Forget();
    LogCapture log;
    res.offsetX = 100;
    res.offsetY = 50;
    ASSERT_EQ(CameraSetResolutionEx(Handle(), &res), 0);
    // Size and binning are the same and only the offset moves, so the device gets a new window
    // start while the stream runs on and no frames are lost to a restart.
    EXPECT_EQ(imageDevice->Count("CloseStream"), 0u);
    ASSERT_EQ(imageDevice->windowStarts.size(), 1u);
    EXPECT_EQ(imageDevice->windowStarts[0], std::make_pair(100u, 50u));
    EXPECT_TRUE(Logged("=============================== just startx and starty is different\r\n"));
    // The current resolution and the window follow, as after a restart.
    CameraResolution cur{};
    ASSERT_EQ(CameraGetCurResolution(Handle(), &cur), 0);
    EXPECT_EQ(cur.offsetX, 100u);
    EXPECT_EQ(cur.offsetY, 50u);
    int window[4] = {};
    ASSERT_EQ(CameraGetAeWindow(Handle(), &window[0], &window[1], &window[2], &window[3]), 0);
    // The exposure window stays on the same part of the scene: as the image starts 100 further
    // right and 50 further down, 150, 100 becomes 50, 50 with the size unchanged.
    EXPECT_EQ((std::vector<int>(window, window + 4)), (std::vector<int>{50, 50, 200, 100}));
    ASSERT_FALSE(exposure->windows.empty());
    EXPECT_EQ(exposure->windows.back(), (Quad{50, 50, 200, 100})) << "the meter's window moves along";

    // With the horizontal mirror the offset counts from the other side.
    ASSERT_EQ(CameraSetMirror(Handle(), 0, 1), 0);
    res.offsetX = 100;
    ASSERT_EQ(CameraSetResolutionEx(Handle(), &res), 0);
    // The offset is turned into sensor columns and written back to the caller's record: 1280 - 640
    // - 100 = 540. A caller that passes the same record again would therefore have it mirrored a
    // second time, which is why the test sets 100 anew before the call.
    EXPECT_EQ(res.offsetX, 1280u - 640u - 100u);
}

TEST_F(ImageSettings, ResolutionExMovingTheOffsetOfAStoredButIdleCustomResolutionRestarts)
{
    OpenCamera();
    CameraResolution res = Custom(640, 480, 640, 480);
    ASSERT_EQ(CameraSetResolutionEx(Handle(), &res), 0);
    // The stream now runs with preset 0, so the stored custom resolution is no longer the one in
    // use.
    ASSERT_EQ(CameraSetResolution(Handle(), 0), 0); // the custom one stays stored
    imageDevice->Forget();
    res.offsetX = 100;
    res.offsetY = 50;
    ASSERT_EQ(CameraSetResolutionEx(Handle(), &res), 0);
    // Compared with the stored custom resolution only the offset differs, but moving the window
    // would leave the preset's size running. What counts is the resolution in use, so a full
    // restart is needed.
    EXPECT_EQ(imageDevice->Count("OpenStream"), 1u);
    EXPECT_TRUE(imageDevice->windowStarts.empty());
    CameraResolution cur{};
    ASSERT_EQ(CameraGetCurResolution(Handle(), &cur), 0);
    EXPECT_EQ(cur.width, 640u);
    EXPECT_EQ(cur.height, 480u);
    EXPECT_EQ(cur.offsetX, 100u);
    // The new stream is opened with the offset already in it, so no separate window move is
    // needed.
    EXPECT_EQ(imageDevice->lastStream.resolution.offsetY, 50u);
}

TEST_F(ImageSettings, ResolutionExChecksBinningMirroredOffsetsAndMinimumSizes)
{
    // Sensor limits are set before the first opening and hold for all the cases.
    imageDevice->sensor.skipBinMask = 0x1; // 2x2 only
    imageDevice->sensor.widthMin = 64;
    imageDevice->sensor.heightMin = 48;
    // Each refused row breaks a single rule. 3x3 fits the sensor, 400 x 3 = 1200 and 320 x 3 =
    // 960, and fails only on the mask; the binned 60 is below 64 though its crop of 120 isn't.
    // Vertical offsets are turned into sensor rows, 960 - 480 - 100 = 380, while an offset of 600
    // would give -120.
    const struct {
        const char* name;
        bool mirrorV;
        CameraResolution res;
        int status;
        uint32_t offsetY; // stored in sensor rows
    } cases[] = {
        {"2x2 binning of the whole sensor", false, [] { auto r = Custom(640, 480, 1280, 960); r.skipBinMode = 1; return r; }(),
         0, 0},
        {"3x3 not in the mask", false, [] { auto r = Custom(400, 320, 1200, 960); r.skipBinMode = 2; return r; }(),
         CAMERA_STATUS_INVALID_ARGUMENT, 0},
        {"binned output below the minimum", false,
         [] { auto r = Custom(60, 48, 120, 96); r.skipBinMode = 1; return r; }(), CAMERA_STATUS_INVALID_ARGUMENT, 0},
        {"vertical mirror counts rows from the bottom", true,
         [] { auto r = Custom(640, 480, 640, 480); r.offsetY = 100; return r; }(), 0, 960 - 480 - 100},
        {"vertical mirror past the top", true, [] { auto r = Custom(640, 480, 640, 480); r.offsetY = 600; return r; }(),
         CAMERA_STATUS_INVALID_ARGUMENT, 0},
        {"the minimum size", false, Custom(64, 48, 64, 48), 0, 0},
        {"narrower than the minimum", false, Custom(60, 48, 60, 48), CAMERA_STATUS_INVALID_ARGUMENT, 0},
        {"lower than the minimum", false, Custom(64, 46, 64, 46), CAMERA_STATUS_INVALID_ARGUMENT, 0},
    };
    for (const auto& c : cases) {
        OpenCamera();
        if (c.mirrorV) {
            // The mirror must be set before the resolution, as the offset is converted during that
            // call.
            ASSERT_EQ(CameraSetMirror(Handle(), 1, 1), 0);
        }
        imageDevice->Forget();
        // A copy, because the call changes its argument and the original row is needed for the
        // comparisons below.
        CameraResolution res = c.res;
        ASSERT_EQ(CameraSetResolutionEx(Handle(), &res), c.status) << c.name;
        CameraResolution cur{};
        ASSERT_EQ(CameraGetCurResolution(Handle(), &cur), 0);
        if (c.status != 0) {
            EXPECT_EQ(imageDevice->Count("OpenStream"), 0u) << c.name;
            // After a refusal the camera still runs with the width it was opened with.
            EXPECT_EQ(cur.width, 1280u) << c.name;
            continue;
        }
        EXPECT_EQ(imageDevice->Count("OpenStream"), 1u) << c.name;
        EXPECT_EQ(cur.width, c.res.width) << c.name;
        EXPECT_EQ(cur.height, c.res.height) << c.name;
        EXPECT_EQ(cur.skipBinMode, c.res.skipBinMode) << c.name;
        // Read back as stored, in sensor rows and not as the caller gave it.
        EXPECT_EQ(cur.offsetY, c.offsetY) << c.name;
        EXPECT_EQ(imageDevice->lastStream.resolution.cropHeight, c.res.cropHeight) << c.name;
    }
}

TEST_F(ImageSettings, ResolutionExKeepsAPresetIndexOnlyForItsOwnSize)
{
    OpenCamera();
    // The first preset has the size the camera opens with.
    const CameraResolution& preset = imageDevice->resolutions[0];
    CameraResolution same = Custom(preset.width, preset.height, preset.width, preset.height);
    // The caller claims index 0 and the size agrees with that preset, so the index is kept.
    same.index = 0;
    ASSERT_EQ(CameraSetResolutionEx(Handle(), &same), 0);
    EXPECT_EQ(same.index, 0u);
    EXPECT_EQ(Image().resolutionIndex, 0u);

    CameraResolution other = Custom(640, 480, 640, 480);
    // The same claim with another size. Index 0 would then name a resolution that isn't the one
    // running, so it is replaced by 255 in the caller's record and in the stored settings, and the
    // stream is restarted for the new size.
    other.index = 0;
    imageDevice->Forget();
    ASSERT_EQ(CameraSetResolutionEx(Handle(), &other), 0);
    EXPECT_EQ(other.index, 255u);
    EXPECT_EQ(Image().resolutionIndex, 255u);
    EXPECT_EQ(imageDevice->Count("OpenStream"), 1u);
}

} // namespace
