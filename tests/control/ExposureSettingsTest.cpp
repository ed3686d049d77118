/*
 * Drives exposure, gain, light-frequency and metering-window settings through the C calls on a
 * camera handle, and checks four places a value can reach: the fake device, the recording
 * processors, the camera's record and the log. Nearly all tests open the camera first, since that
 * replaces the camera and its processors, then change a setting and compare what was sent, posted,
 * stored and read back. Refused or failed calls are checked as closely as successful ones, because
 * they must leave the record and the posts alone. The exposure tests share one fixture, and the
 * window tests extend it to run the same cases for AE and WB. Expected numbers follow from the
 * fixture's limits, a 20 us line and a 1280 x 960 sensor.
 */
#include "ExposureSettingsFixture.h"
#include "LogCapture.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Exposure = ExposureSettingsFixture;

// NaN compares false with everything, so a check written as "refuse if below the minimum" would
// let it through. The cases using it pin down that setters refuse it explicitly.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Pairs a setter with its name so that a failure inside a loop says which one broke. The call
// takes the camera as a parameter, so one list runs against cameras in different states.
struct NamedCall {
    const char* name;
    std::function<int(CameraControl&)> call;
};

// The setters that need an initialised camera with its device data.
std::vector<NamedCall> CheckedSetters()
{
    // The arguments are ordinary in-range values, which leaves the camera's state as the reason
    // for a refusal. The list mixes setters that need AE off (gain, exposure time) with ones that
    // need it on (mode, ranges). Whatever the AE state, some of them would report an invalid
    // argument if that check ran before the check of the camera itself.
    return {
        {"SetAeTarget", [](CameraControl& c) { return c.SetAeTarget(100); }},
        {"SetAnalogGain", [](CameraControl& c) { return c.CameraSetAnalogGain(2000); }},
        {"SetExposureTime", [](CameraControl& c) { return c.CameraSetExposureTime(1000.0); }},
        {"SetAeExposureMode", [](CameraControl& c) { return c.SetAeExposureMode(1); }},
        {"SetAeExposureRange", [](CameraControl& c) { return c.SetAeExposureRange(100.0, 1000.0); }},
        {"SetAeAnalogGainRange", [](CameraControl& c) { return c.SetAeAnalogGainRange(1000, 2000); }},
    };
}

// Covers two stages of readiness with different statuses: a camera that never ran Init, and one
// whose Init found no valid device data.
TEST_F(Exposure, SettersNeedAnInitialisedCameraWithDeviceData)
{
    CameraControl fresh(&provider);
    for (const auto& s : CheckedSetters())
        EXPECT_EQ(s.call(fresh), CAMERA_STATUS_NOT_INITIALIZED) << s.name;

    // Opening fails here but leaves a camera object behind, which the loop below still calls. The
    // setters must then answer with the general failure status, not the one for an uninitialised
    // camera.
    device->config.valid = 0;
    ASSERT_EQ(Open(), CAMERA_STATUS_DEVICE_DATA_MISSING);
    for (const auto& s : CheckedSetters())
        EXPECT_EQ(s.call(*camera), CAMERA_STATUS_FAILED) << s.name;

    // These three only post and store.
    EXPECT_EQ(fresh.SetAeState(true), 0);
    // Works on the camera that was never initialised, so these setters must not touch the device
    // or depend on its data.
    EXPECT_EQ(fresh.SetAntiFlick(true), 0);
    EXPECT_EQ(fresh.SetLightFrequency(2), 0);
    EXPECT_EQ(fresh.Parameter().image.lightFrequency, 2u);
}

// The C interface takes plain ints as flags. A non-zero value such as 7 or 3 has to become 1
// before it is posted, stored and logged, otherwise the getter would hand the caller's odd number
// back.
TEST_F(Exposure, StatePostsAndStoresAndIsReadAsZeroOrOne)
{
    OpenCamera();
    LogCapture log;
    ASSERT_EQ(CameraSetAeState(Handle(), 7), 0);
    EXPECT_EQ(exposure->Last("AeState").a, 1.0);
    EXPECT_EQ(Image().aeOn, 1u);
    EXPECT_TRUE(LogCapture::Contains("CameraSetAeState  1\n"));
    // Starts at -1, which the getter never returns for a flag, so an output left unwritten cannot
    // pass for a result.
    int on = -1;
    ASSERT_EQ(CameraGetAeState(Handle(), &on), 0);
    EXPECT_EQ(on, 1);

    ASSERT_EQ(CameraSetAntiFlick(Handle(), 3), 0);
    ASSERT_EQ(CameraSetLightFrequency(Handle(), 2), 0);
    EXPECT_EQ(exposure->Last("AntiFlick").a, 1.0);
    EXPECT_EQ(exposure->Last("LightFrequency").a, 2.0);
    int flick = -1, frequency = -1;
    ASSERT_EQ(CameraGetAntiFlick(Handle(), &flick), 0);
    ASSERT_EQ(CameraGetLightFrequency(Handle(), &frequency), 0);
    EXPECT_EQ(flick, 1);
    EXPECT_EQ(frequency, 2);
}

// The order is truncate, then clamp to 20..220. 0x10064 keeps its low bits 0x64 and gives 100,
// where clamping first would give 220. -1 becomes 0xFFFF, which is 65535, and lands on the
// maximum, not the minimum.
TEST_F(Exposure, TargetTakesItsLowSixteenBitsIntoTheSensorRange)
{
    OpenCamera();
    const struct {
        int target;
        uint16_t stored;
    } cases[] = {
        {100, 100}, {5, kTargetMin}, {300, kTargetMax}, {0x10064, 100}, {-1, kTargetMax},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(CameraSetAeTarget(Handle(), c.target), 0) << c.target;
        uint16_t out = 0;
        ASSERT_EQ(CameraGetAeTarget(Handle(), &out), 0);
        EXPECT_EQ(out, c.stored) << c.target;
        // The processor must receive the clamped value, the same one the getter reports, or
        // metering and record would drift apart.
        EXPECT_EQ(exposure->Last("AeTarget").a, c.stored) << c.target;
    }
}

// AE state decides which group of setters is open: with AE off the mode and both ranges are
// refused, with AE on the manual time and gain are. The camera opens with AE off, so the first
// group is tried before any state is set.
TEST_F(Exposure, ManualExposureNeedsAeOffAndTheModeNeedsAeOn)
{
    OpenCamera();
    // Opening the stream already sends an exposure time to the device. Dropping the recorded
    // operations here lets the later count of zero speak for the refused calls alone.
    device->Forget();
    EXPECT_EQ(CameraSetAeExposureMode(Handle(), 1), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraSetAeExposureRange(Handle(), 100.0, 1000.0), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraSetAeAnalogGainRange(Handle(), 1000, 2000), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(exposure->posts.size(), 0u);

    ASSERT_EQ(CameraSetAeState(Handle(), 1), 0);
    EXPECT_EQ(CameraSetExposureTime(Handle(), 5000.0), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraSetAnalogGain(Handle(), 2000), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(device->Count("SetExposureTime") + device->Count("SetAnalogGain"), 0u);
    // 10000 us is the value the camera opened with, so the refused 5000 was not stored either.
    EXPECT_EQ(Image().exposureUs, 10000.0);

    ASSERT_EQ(CameraSetAeExposureMode(Handle(), 1), 0);
    EXPECT_EQ(exposure->Last("AeExposureMode").a, 1.0);
    int mode = -1;
    ASSERT_EQ(CameraGetAeExposureMode(Handle(), &mode), 0);
    EXPECT_EQ(mode, 1);
}

// Two values can differ here: the clamped gain that is sent, and the one stored afterwards. If the
// sensor can be read, its answer wins, so 2500 is sent and 2496 stored; if not, the sent value is
// kept. The clamp works on the signed number: -3 goes up to 1000, whereas an unsigned conversion
// first would have given 16000.
TEST_F(Exposure, AnalogGainIsClampedSentAndReadBack)
{
    OpenCamera();
    const struct {
        int gain;
        int readBackStatus;
        uint32_t deviceGain;
        uint32_t sent;
        uint32_t stored;
    } cases[] = {
        {2500, ReadBackDevice::kNoReadBack, 0, 2500, 2500},
        {20000, ReadBackDevice::kNoReadBack, 0, kGainMax, kGainMax},
        {-3, ReadBackDevice::kNoReadBack, 0, kGainMin, kGainMin},
        {2500, 0, 2496, 2500, 2496}, // the sensor's own step
    };
    for (const auto& c : cases) {
        // Device operations and posts add up across rows, and the checks below expect exactly one
        // of each, so both are emptied per row.
        device->Forget();
        exposure->posts.clear();
        readBack->readBackStatus = c.readBackStatus;
        readBack->gain = c.deviceGain;
        ASSERT_EQ(CameraSetAnalogGain(Handle(), c.gain), 0) << c.gain;
        ASSERT_EQ(device->Count("SetAnalogGain"), 1u);
        EXPECT_EQ(device->Ops("SetAnalogGain")[0].args[0], c.sent) << c.gain;
        EXPECT_EQ(Image().analogGain, c.stored) << c.gain;
        // A changed gain makes the processor restart its frame count, once per successful call.
        EXPECT_EQ(exposure->Count("ResetFrameCount"), 1u);
    }
}

// Unlike gain, the time is not limited to the sensor's lines: 123456 us goes out whole although
// 1000 lines of 20 us allow only 20000. The record is then corrected from the sensor when it can
// be read, as with 5000 sent and 5020 stored.
TEST_F(Exposure, ExposureTimeIsSentUnclampedAndReadBack)
{
    OpenCamera();
    LogCapture log;
    ASSERT_EQ(CameraSetExposureTime(Handle(), 123456.0), 0);
    EXPECT_EQ(device->Ops("SetExposureTime").back().args[0], 123456);
    EXPECT_EQ(Image().exposureUs, 123456.0) << "kept when the sensor cannot be read";
    EXPECT_TRUE(LogCapture::Contains("CameraSetExposureTime:123456.000000\n"));
    EXPECT_EQ(exposure->Count("ResetFrameCount"), 1u);

    readBack->readBackStatus = 0;
    readBack->exposureUs = 5020.0;
    ASSERT_EQ(CameraSetExposureTime(Handle(), 5000.0), 0);
    EXPECT_EQ(Image().exposureUs, 5020.0);
}

// Values are screened before the device is touched, and the record is written only after the
// device accepted the value. Both steps are needed for record and sensor to agree after an error.
TEST_F(Exposure, FailedOrUnusableManualValuesLeaveTheRecordAsItWas)
{
    OpenCamera();
    for (double us : {kNaN, -1.0, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(CameraSetExposureTime(Handle(), us), CAMERA_STATUS_INVALID_ARGUMENT) << us;
    EXPECT_EQ(device->Count("SetExposureTime"), 1u) << "only the stream opening's";

    // From here the device reports a failed transfer. The same status must reach the caller, with
    // the opening values of 10000 us and 1500 still stored and no restart of the frame count.
    device->Program("SetExposureTime", CAMERA_STATUS_TRANSFER_FAILED);
    device->Program("SetAnalogGain", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(CameraSetExposureTime(Handle(), 2000.0), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(CameraSetAnalogGain(Handle(), 3000), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(Image().exposureUs, 10000.0);
    EXPECT_EQ(Image().analogGain, 1500u);
    EXPECT_EQ(exposure->Count("ResetFrameCount"), 0u);
}

// Gain and exposure time come from the sensor when it answers and from the record when it does
// not, so a failed read is still a successful call.
TEST_F(Exposure, GettersReportTheSensorOrTheStoredValue)
{
    OpenCamera();
    int gain = 0;
    double us = 0.0;
    ASSERT_EQ(CameraGetAnalogGain(Handle(), &gain), 0);
    ASSERT_EQ(CameraGetExposureTime(Handle(), &us), 0);
    EXPECT_EQ(gain, 1500);
    EXPECT_EQ(us, 10000.0);

    readBack->readBackStatus = 0;
    readBack->gain = 4000;
    readBack->exposureUs = 777.0;
    ASSERT_EQ(CameraGetAnalogGain(Handle(), &gain), 0);
    ASSERT_EQ(CameraGetExposureTime(Handle(), &us), 0);
    EXPECT_EQ(gain, 4000);
    EXPECT_EQ(us, 777.0);

    double line = 0.0;
    ASSERT_EQ(CameraGetExposureLineTime(Handle(), &line), 0);
    EXPECT_EQ(line, FakeCameraDevice::kLineTimeUs);
    // Line time has no stored value to fall back on, so here the device's error goes straight to
    // the caller.
    device->Program("GetExposureLineTime", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(CameraGetExposureLineTime(Handle(), &line), CAMERA_STATUS_TRANSFER_FAILED);
}

// Reading the frame time has a side effect: a new value is passed on to the exposure processor as
// a limit. It must happen once per change and never with a value from a failed read.
TEST_F(Exposure, FrameTimeIsPostedOnlyWhenItChangedAndWasRead)
{
    OpenCamera();
    // Opening has already given the processor the frame time; clearing that leaves only what the
    // getter itself posts.
    exposure->posted.clear();
    LogCapture log;
    double us = 0.0;
    ASSERT_EQ(CameraGetFrameTime(Handle(), &us), 0);
    EXPECT_EQ(us, FakeCameraDevice::kFrameTimeUs);
    EXPECT_TRUE(exposure->posted.empty()) << "the exposure object already holds it";
    EXPECT_TRUE(LogCapture::Contains("==CameraGetFrame==33333.000000\n"));

    device->frameTimeUs = 50000.0;
    // A null output is accepted, and the changed time is still passed on, so the call also serves
    // to refresh the processor.
    ASSERT_EQ(CameraGetFrameTime(Handle(), nullptr), 0);
    EXPECT_EQ(exposure->posted, (std::vector<double>{50000.0}));

    device->frameTimeUs = 60000.0;
    device->Program("GetFrameTime", CAMERA_STATUS_TRANSFER_FAILED);
    // A marker value: after the failed read it must still be -1, which shows that the output was
    // not written.
    us = -1.0;
    EXPECT_EQ(CameraGetFrameTime(Handle(), &us), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(us, -1.0);
    EXPECT_EQ(exposure->posted.size(), 1u) << "no limit from a failed read";
}

// The sensor's limits in lines are turned into times, here 40 to 20000 us, and the requested range
// is fitted to them or refused.
TEST_F(Exposure, ExposureRangeIsCheckedAgainstTheSensorsLines)
{
    OpenCamera();
    ASSERT_EQ(CameraSetAeState(Handle(), 1), 0);
    const double allowedMin = kLinesMin * FakeCameraDevice::kLineTimeUs;
    const double allowedMax = kLinesMax * FakeCameraDevice::kLineTimeUs;
    const struct {
        // Only one end is adjusted per call. {10, 1e9} has its maximum cut to 20000 and keeps 10,
        // while {10, 500} has its minimum raised to 40. Refused are reversed ends, {30000, 40000},
        // which starts above the longest time, {0, 30}, which ends below the shortest, and NaN at
        // either end.
        double min, max;
        int status;
        double storedMin, storedMax;
    } cases[] = {
        {10.0, 1e9, 0, 10.0, allowedMax}, // a low minimum stays when the maximum is cut
        {100.0, 500.0, 0, 100.0, 500.0},
        {10.0, 500.0, 0, allowedMin, 500.0},
        {600.0, 500.0, CAMERA_STATUS_INVALID_ARGUMENT, 0, 0},
        {30000.0, 40000.0, CAMERA_STATUS_INVALID_ARGUMENT, 0, 0},
        {0.0, 30.0, CAMERA_STATUS_INVALID_ARGUMENT, 0, 0},
        {kNaN, 500.0, CAMERA_STATUS_INVALID_ARGUMENT, 0, 0},
        {100.0, kNaN, CAMERA_STATUS_INVALID_ARGUMENT, 0, 0},
    };
    for (const auto& c : cases) {
        exposure->posts.clear();
        // 1.5 is not an expected result of any row, so finding it afterwards proves that a refused
        // range did not touch the record.
        Image().aeExposureMin = Image().aeExposureMax = 1.5;
        ASSERT_EQ(CameraSetAeExposureRange(Handle(), c.min, c.max), c.status) << c.min << " " << c.max;
        if (c.status != 0) {
            EXPECT_EQ(exposure->posts.size(), 0u);
            EXPECT_EQ(Image().aeExposureMin, 1.5);
            continue;
        }
        double lo = 0, hi = 0;
        ASSERT_EQ(CameraGetAeExposureRange(Handle(), &lo, &hi), 0);
        EXPECT_EQ(lo, c.storedMin) << c.min << " " << c.max;
        EXPECT_EQ(hi, c.storedMax) << c.min << " " << c.max;
        EXPECT_EQ(exposure->Last("AeExposureRange").a, c.storedMin);
        EXPECT_EQ(exposure->Last("AeExposureRange").b, c.storedMax);
    }
    // The limits depend on the line time, so if that cannot be read the range cannot be checked
    // and the call fails with the device's status.
    device->Program("GetExposureLineTime", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(CameraSetAeExposureRange(Handle(), 100.0, 500.0), CAMERA_STATUS_TRANSFER_FAILED);
}

// A stored -1 stands for an end that is derived on reading: the minimum is 2 lines, 40 us, and the
// maximum is the frame time, 33333 us. Mode 1 ignores the stored ends altogether and reports one
// line, 20 us, up to the frame time.
TEST_F(Exposure, ExposureRangeReadsTheSensorsLimitsWhereTheModeOrTheRecordSaySo)
{
    OpenCamera();
    ASSERT_EQ(CameraSetAeState(Handle(), 1), 0);
    const double line = FakeCameraDevice::kLineTimeUs, frame = FakeCameraDevice::kFrameTimeUs;
    const struct {
        const char* name;
        int mode;
        double storedMin, storedMax;
        double min, max;
    } cases[] = {
        {"stored range", 0, 100.0, 500.0, 100.0, 500.0},
        {"derived ends", 0, -1.0, -1.0, kLinesMin * line, frame},
        {"mode 1: a line to the frame time", 1, 100.0, 500.0, line, frame},
        {"mode 1 with derived ends", 1, -1.0, -1.0, line, frame},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(CameraSetAeExposureMode(Handle(), c.mode), 0) << c.name;
        // Written straight into the record because the range setter refuses negative times and so
        // could not store -1.
        Image().aeExposureMin = c.storedMin;
        Image().aeExposureMax = c.storedMax;
        double lo = 0.0, hi = 0.0;
        ASSERT_EQ(CameraGetAeExposureRange(Handle(), &lo, &hi), 0) << c.name;
        EXPECT_EQ(lo, c.min) << c.name;
        EXPECT_EQ(hi, c.max) << c.name;
    }
}

// Refusal has to come before posting and storing. The getters at the end must show the light
// frequency and mode from opening and the range set just below.
TEST_F(Exposure, ValuesTheCameraCannotHonourAreRefusedAndChangeNothing)
{
    OpenCamera();
    ASSERT_EQ(CameraSetAeState(Handle(), 1), 0);
    ASSERT_EQ(CameraSetAeExposureRange(Handle(), 100.0, 500.0), 0);
    // The accepted range above was itself posted; without this the check for no posts would fail.
    exposure->posts.clear();
    const struct {
        // The range from -1e300 to 1e300 matters because a call whose maximum is cut keeps its
        // minimum as given. Without a separate check for negative times, -1e300 would be stored.
        const char* name;
        std::function<int(CameraHandle)> set;
    } cases[] = {
        {"light frequency 0", [](CameraHandle h) { return CameraSetLightFrequency(h, 0); }},
        {"light frequency 3", [](CameraHandle h) { return CameraSetLightFrequency(h, 3); }},
        {"exposure mode 2", [](CameraHandle h) { return CameraSetAeExposureMode(h, 2); }},
        {"exposure mode -1", [](CameraHandle h) { return CameraSetAeExposureMode(h, -1); }},
        {"range from a negative time", [](CameraHandle h) { return CameraSetAeExposureRange(h, -1e300, 1e300); }},
        {"range from -1", [](CameraHandle h) { return CameraSetAeExposureRange(h, -1.0, 500.0); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.set(Handle()), CAMERA_STATUS_INVALID_ARGUMENT) << c.name;
    EXPECT_TRUE(exposure->posts.empty());
    int frequency = -1, mode = -1;
    double lo = 0.0, hi = 0.0;
    ASSERT_EQ(CameraGetLightFrequency(Handle(), &frequency), 0);
    ASSERT_EQ(CameraGetAeExposureMode(Handle(), &mode), 0);
    ASSERT_EQ(CameraGetAeExposureRange(Handle(), &lo, &hi), 0);
    EXPECT_EQ(frequency, 1);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(lo, 100.0);
    EXPECT_EQ(hi, 500.0);
}

// Follows the same rules as the exposure range, with 1000 to 16000 as limits. {500, 20000} becomes
// {500, 16000}, while {500, 8000} becomes {1000, 8000}. {-5, 20000} is refused even though a low
// minimum is otherwise kept when the maximum is cut, and {20000, 30000} because it starts above
// the largest gain.
TEST_F(Exposure, GainRangeIsCheckedAgainstTheSensorsGains)
{
    OpenCamera();
    ASSERT_EQ(CameraSetAeState(Handle(), 1), 0);
    const struct {
        int min, max;
        int status;
        int storedMin, storedMax;
    } cases[] = {
        {500, 20000, 0, 500, kGainMax}, // a low minimum stays when the maximum is cut
        {500, 8000, 0, kGainMin, 8000},
        {2000, 8000, 0, 2000, 8000},
        {9000, 8000, CAMERA_STATUS_INVALID_ARGUMENT, 0, 0},
        {-5, 20000, CAMERA_STATUS_INVALID_ARGUMENT, 0, 0},
        {20000, 30000, CAMERA_STATUS_INVALID_ARGUMENT, 0, 0},
    };
    for (const auto& c : cases) {
        // 1 marks an untouched record; a refused row must read back 1 for both ends.
        Image().aeGainMin = Image().aeGainMax = 1;
        ASSERT_EQ(CameraSetAeAnalogGainRange(Handle(), c.min, c.max), c.status) << c.min << " " << c.max;
        int lo = 0, hi = 0;
        ASSERT_EQ(CameraGetAeAnalogGainRange(Handle(), &lo, &hi), 0);
        EXPECT_EQ(lo, c.status ? 1 : c.storedMin) << c.min << " " << c.max;
        EXPECT_EQ(hi, c.status ? 1 : c.storedMax) << c.min << " " << c.max;
        if (c.status == 0) {
            EXPECT_EQ(exposure->Last("AeAnalogGainRange").b, c.storedMax);
        }
    }
}

// The AE and the WB window take the same path.
struct WindowKind {
    // One row per kind of window holds its setter, getter and expected log line, so each window
    // test runs the same steps for both.
    const char* name;
    CameraStatus(QMC_API* set)(CameraHandle, int, int, int, int);
    CameraStatus(QMC_API* get)(CameraHandle, int*, int*, int*, int*);
    // Matches a call with width 101: the log shows the width already reduced to 100, and the
    // position as the caller gave it, not the mirrored one that is posted.
    const char* log;
    // Selects which processor's list of posted windows is inspected.
    bool ae;
};
const WindowKind kWindowKinds[] = {
    {"AE", CameraSetAeWindow, CameraGetAeWindow, "CameraSetAeWindow  left:0,top:0,width:100,height:50\n", true},
    {"WB", CameraSetWbWindow, CameraGetWbWindow, "CameraSetWbWindow  left:0,top:0,width:100,height:50\n", false},
};

class Windows : public ExposureSettingsFixture {
public:
    // The list belongs to a processor that is replaced each time the camera is opened, so fetch it
    // after opening and do not keep the reference across another opening.
    const std::vector<Quad>& Posted(const WindowKind& k) const { return k.ae ? exposure->windows : wb->windows; }
};

Quad Read(const WindowKind& k, CameraHandle h)
{
    // No test expects -9, so an output the getter failed to write shows up in the comparison.
    Quad q{-9, -9, -9, -9};
    EXPECT_EQ(k.get(h, &q[0], &q[1], &q[2], &q[3]), 0);
    return q;
}

// Windows are set in output-image coordinates but posted in those of the raw frame. In the binned
// 640 x 480 image, mirroring moves left 0 to 640 - 0 - 100 = 540. Reading back undoes this, so the
// caller sees 0 again. The odd width 101 is rounded down to 100.
TEST_F(Windows, MirroredBinnedWindowLandsAtTheSensorsOtherEdgeAndReadsBackUnchanged)
{
    // Must be set before opening, because the camera takes its resolution and mirror from these
    // settings during Init.
    device->config.factorySettings.resolutionIndex = 1;
    device->config.factorySettings.mirrorH = 1;
    for (const auto& k : kWindowKinds) {
        OpenCamera();
        // Guards the premise: without binning the image would be 1280 wide and the expected 540
        // would not apply.
        ASSERT_EQ(Cam().CurResolution().skipBinMode, 1u);
        LogCapture log;
        ASSERT_EQ(k.set(Handle(), 0, 0, 101, 50), 0) << k.name;
        const auto& posted = Posted(k);
        ASSERT_EQ(posted.size(), 1u) << k.name;
        EXPECT_EQ(posted[0], (Quad{540, 0, 100, 50})) << k.name << ": the raw frame's right edge";
        EXPECT_EQ(Read(k, Handle()), (Quad{0, 0, 100, 50})) << k.name;
        EXPECT_TRUE(LogCapture::Contains(k.log)) << k.name;
    }
}

TEST_F(Windows, WindowFollowsAChangeOfResolution)
{
    for (const auto& k : kWindowKinds) {
        OpenCamera(); // 1280 x 960
        ASSERT_EQ(k.set(Handle(), 100, 100, 200, 100), 0) << k.name;
        // Changes the record directly, so nothing takes effect until the restart. Binning halves
        // each coordinate: {100, 100, 200, 100} becomes {50, 50, 100, 50}, the same part of the
        // scene.
        Image().resolutionIndex = 1; // the same crop binned to 640 x 480
        ASSERT_EQ(Cam().RestartStream(true), 0);
        EXPECT_EQ(Read(k, Handle()), (Quad{50, 50, 100, 50})) << k.name;
        const auto& posted = Posted(k);
        EXPECT_EQ(posted.back(), (Quad{50, 50, 100, 50})) << k.name << ": posted again after the restart";
    }
}

// Sets a custom resolution of 640 x 480 whose crop starts at sensor (320, 240).
void SetCentreCrop(CameraHandle h)
{
    // On a 1280 x 960 sensor, (1280 - 640) / 2 = 320 and (960 - 480) / 2 = 240 centre the crop.
    CameraResolution crop = Custom(640, 480, 640, 480);
    crop.offsetX = 320; // mirrored or not: the crop is centred
    crop.offsetY = 240;
    ASSERT_EQ(CameraSetResolutionEx(h, &crop), 0);
}

// Follows one window through three frames: the image it was set on, the raw frame it is posted in,
// and the whole sensor. With the crop and both mirrors, left 0 becomes 640 - 100 = 540 in the raw
// frame and 540 + 320 = 860 on the sensor; top 0 becomes 480 - 50 = 430 and then 430 + 240 = 670.
TEST_F(Windows, WindowIsStoredThroughTheCropOffsetAndEachMirror)
{
    const struct {
        const char* name;
        bool crop, mirrorH, mirrorV;
        Quad set;
        Quad raw;      // posted in the raw frame of the image it was set on
        Quad onSensor; // read back on the whole sensor, unmirrored
    } cases[] = {
        {"crop offset", true, false, false, {10, 20, 100, 50}, {10, 20, 100, 50}, {330, 260, 100, 50}},
        {"horizontal mirror", false, true, false, {0, 0, 100, 50}, {1180, 0, 100, 50}, {1180, 0, 100, 50}},
        {"vertical mirror", false, false, true, {0, 0, 100, 50}, {0, 910, 100, 50}, {0, 910, 100, 50}},
        {"crop with both mirrors", true, true, true, {0, 0, 100, 50}, {540, 430, 100, 50}, {860, 670, 100, 50}},
    };
    for (const auto& k : kWindowKinds) {
        for (const auto& c : cases) {
            OpenCamera(); // the whole 1280 x 960 sensor
            // The second argument picks the direction: 0 is horizontal, 1 vertical.
            ASSERT_EQ(CameraSetMirror(Handle(), 0, c.mirrorH), 0);
            ASSERT_EQ(CameraSetMirror(Handle(), 1, c.mirrorV), 0);
            if (c.crop)
                SetCentreCrop(Handle());
            ASSERT_EQ(k.set(Handle(), c.set[0], c.set[1], c.set[2], c.set[3]), 0) << k.name << " " << c.name;
            EXPECT_EQ(Posted(k).back(), c.raw) << k.name << " " << c.name;
            EXPECT_EQ(Read(k, Handle()), c.set) << k.name << " " << c.name << ": read back as set";

            // Removing both mirrors and returning to the full resolution makes image and sensor
            // coordinates the same, so the getter now reveals where on the sensor the window was
            // kept.
            ASSERT_EQ(CameraSetMirror(Handle(), 0, 0), 0);
            ASSERT_EQ(CameraSetMirror(Handle(), 1, 0), 0);
            ASSERT_EQ(CameraSetResolution(Handle(), 0), 0);
            EXPECT_EQ(Read(k, Handle()), c.onSensor) << k.name << " " << c.name;
            EXPECT_EQ(Posted(k).back(), c.onSensor) << k.name << " " << c.name;
        }
    }
}

// The output mirrors its own crop: a crop in the sensor's corner keeps a
// window at its edge inside it, through a restart as well.
TEST_F(Windows, MirroredWindowOnACropOffTheCentreStaysInsideTheCrop)
{
    // Mirroring must use the crop's own width: 640 - 100 = 540. Mirroring across the whole sensor
    // would give 1280 - 100 = 1180, beyond a crop that ends at 640. A centred crop would not
    // reveal the difference, since it mirrors onto itself.
    const struct {
        const char* name;
        bool mirrorH, mirrorV;
        Quad raw;
    } cases[] = {
        {"horizontal mirror", true, false, {540, 0, 100, 50}},
        {"vertical mirror", false, true, {0, 430, 100, 50}},
        {"both mirrors", true, true, {540, 430, 100, 50}},
    };
    for (const auto& k : kWindowKinds) {
        for (const auto& c : cases) {
            OpenCamera();
            CameraResolution corner = Custom(640, 480, 640, 480); // at sensor (0, 0)
            ASSERT_EQ(CameraSetResolutionEx(Handle(), &corner), 0);
            ASSERT_EQ(CameraSetMirror(Handle(), 0, c.mirrorH), 0);
            ASSERT_EQ(CameraSetMirror(Handle(), 1, c.mirrorV), 0);
            ASSERT_EQ(k.set(Handle(), 0, 0, 100, 50), 0) << k.name << " " << c.name;
            EXPECT_EQ(Posted(k).back(), c.raw) << k.name << " " << c.name;
            EXPECT_EQ(Read(k, Handle()), (Quad{0, 0, 100, 50})) << k.name << " " << c.name;
            // Selecting index 255 again restarts the stream with the same custom resolution, so
            // the window is converted and posted a second time and must not move.
            ASSERT_EQ(CameraSetResolution(Handle(), 255), 0);
            EXPECT_EQ(Posted(k).back(), c.raw) << k.name << " " << c.name << ": after the restart";
            EXPECT_EQ(Read(k, Handle()), (Quad{0, 0, 100, 50})) << k.name << " " << c.name << ": after the restart";
        }
    }
}

// Each edge is limited to the new image on its own. {500, 400, 200, 100} would reach 700 and 500,
// so it shrinks to 640 - 500 = 140 by 480 - 400 = 80. A window wholly outside ends up with zero
// size at the image's edge, and its other dimension is kept.
TEST_F(Windows, WindowBeyondASmallerImageStaysInsideIt)
{
    const struct {
        Quad set;  // at 1280 x 960
        Quad kept; // at 640 x 480 from the sensor's corner, read back and posted alike
    } cases[] = {
        {{1000, 0, 200, 100}, {640, 0, 0, 100}}, // wholly to the right
        {{500, 400, 200, 100}, {500, 400, 140, 80}},
        {{0, 900, 100, 40}, {0, 480, 100, 0}},
    };
    for (const auto& k : kWindowKinds) {
        for (const auto& c : cases) {
            OpenCamera();
            ASSERT_EQ(k.set(Handle(), c.set[0], c.set[1], c.set[2], c.set[3]), 0) << k.name;
            CameraResolution small = Custom(640, 480, 640, 480);
            ASSERT_EQ(CameraSetResolutionEx(Handle(), &small), 0);
            EXPECT_EQ(Read(k, Handle()), c.kept) << k.name << " " << c.set[0] << "," << c.set[1];
            EXPECT_EQ(Posted(k).back(), c.kept) << k.name << " " << c.set[0] << "," << c.set[1];
        }
    }
}

// A zero width or height means no window, and all four values become 0, so {10, 20, 0, 40} keeps
// neither position nor height. That is a valid request, unlike a negative value.
TEST_F(Windows, EmptyWindowIsPostedAndNegativeOnesAreRefused)
{
    for (const auto& k : kWindowKinds) {
        OpenCamera();
        EXPECT_EQ(Read(k, Handle()), (Quad{0, 0, 1280, 960})) << k.name << ": whole image as stored";
        ASSERT_EQ(k.set(Handle(), 10, 20, 0, 40), 0);
        const auto& posted = Posted(k);
        EXPECT_EQ(posted.back(), (Quad{0, 0, 0, 0})) << k.name << ": metering leaves the window";
        // In the last row each number fits an int but left plus width does not. It must be
        // refused, not wrapped into a negative right edge that would pass as inside the image.
        const Quad bad[] = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, -2, 10}, {0, 0, 10, -1},
                            {0x7fffff00, 0, 0x7fffff00, 10}};
        for (const auto& b : bad)
            EXPECT_EQ(k.set(Handle(), b[0], b[1], b[2], b[3]), CAMERA_STATUS_INVALID_ARGUMENT) << k.name;
        // Still only the empty window: none of the refused ones was posted.
        EXPECT_EQ(posted.size(), 1u) << k.name;
        EXPECT_EQ(Read(k, Handle()), (Quad{0, 0, 0, 0})) << k.name;
    }
}

TEST_F(Windows, VisibilityNeedsTheDisplay)
{
    OpenCamera();
    EXPECT_EQ(CameraSetAeWinVisible(Handle(), 1), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraSetWbWinVisible(Handle(), 1), CAMERA_STATUS_INVALID_ARGUMENT);
    // Only raises the flag that the setters look at; no display is created.
    Cam().MarkDisplayInitialised();
    LogCapture log;
    // AE is switched on and WB off, so setters or getters that mixed up the two flags would be
    // noticed. The 5 must come out as 1.
    ASSERT_EQ(CameraSetAeWinVisible(Handle(), 5), 0);
    ASSERT_EQ(CameraSetWbWinVisible(Handle(), 0), 0);
    EXPECT_TRUE(LogCapture::Contains("CameraSetAeWinVisible  1\n"));
    EXPECT_TRUE(LogCapture::Contains("CameraSetWbWinVisible  0\n"));
    int ae = -1, wbVisible = -1;
    ASSERT_EQ(CameraGetAeWinVisible(Handle(), &ae), 0);
    ASSERT_EQ(CameraGetWbWinVisible(Handle(), &wbVisible), 0);
    EXPECT_EQ(ae, 1);
    EXPECT_EQ(wbVisible, 0);
}

TEST_F(Exposure, NullHandlesAndNullOutputs)
{
    // Apart from the handle, the outputs are valid pointers, so the null handle is what gets
    // refused. Some calls pass one variable for several outputs, which is fine as its value is not
    // read.
    const std::vector<std::function<int(CameraHandle)>> calls = {
        [](CameraHandle h) { return CameraSetAeState(h, 1); },
        [](CameraHandle h) { int v; return CameraGetAeState(h, &v); },
        [](CameraHandle h) { return CameraSetAeTarget(h, 1); },
        [](CameraHandle h) { uint16_t v; return CameraGetAeTarget(h, &v); },
        [](CameraHandle h) { return CameraSetAnalogGain(h, 1); },
        [](CameraHandle h) { int v; return CameraGetAnalogGain(h, &v); },
        [](CameraHandle h) { return CameraSetExposureTime(h, 1.0); },
        [](CameraHandle h) { double v; return CameraGetExposureTime(h, &v); },
        [](CameraHandle h) { double v; return CameraGetExposureLineTime(h, &v); },
        [](CameraHandle h) { double v; return CameraGetFrameTime(h, &v); },
        [](CameraHandle h) { return CameraSetAeWindow(h, 0, 0, 2, 2); },
        [](CameraHandle h) { int v; return CameraGetAeWindow(h, &v, &v, &v, &v); },
        [](CameraHandle h) { return CameraSetAeWinVisible(h, 1); },
        [](CameraHandle h) { int v; return CameraGetAeWinVisible(h, &v); },
        [](CameraHandle h) { return CameraSetAntiFlick(h, 1); },
        [](CameraHandle h) { int v; return CameraGetAntiFlick(h, &v); },
        [](CameraHandle h) { return CameraSetLightFrequency(h, 1); },
        [](CameraHandle h) { int v; return CameraGetLightFrequency(h, &v); },
        [](CameraHandle h) { return CameraSetAeExposureMode(h, 1); },
        [](CameraHandle h) { int v; return CameraGetAeExposureMode(h, &v); },
        [](CameraHandle h) { return CameraSetAeExposureRange(h, 1.0, 2.0); },
        [](CameraHandle h) { double v; return CameraGetAeExposureRange(h, &v, &v); },
        [](CameraHandle h) { return CameraSetAeAnalogGainRange(h, 1, 2); },
        [](CameraHandle h) { int v; return CameraGetAeAnalogGainRange(h, &v, &v); },
        [](CameraHandle h) { return CameraSetWbMode(h, 1); },
        [](CameraHandle h) { int v; return CameraGetWbMode(h, &v); },
        [](CameraHandle h) { return CameraSetGain(h, 1, 1, 1); },
        [](CameraHandle h) { uint16_t v; return CameraGetGain(h, &v, &v, &v); },
        [](CameraHandle h) { return CameraSetOnceWB(h); },
        [](CameraHandle h) { return CameraSetWbWindow(h, 0, 0, 2, 2); },
        [](CameraHandle h) { int v; return CameraGetWbWindow(h, &v, &v, &v, &v); },
        [](CameraHandle h) { return CameraSetWbWinVisible(h, 1); },
        [](CameraHandle h) { int v; return CameraGetWbWinVisible(h, &v); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](nullptr), CAMERA_STATUS_INVALID_ARGUMENT) << "call " << i;

    // With an open camera, null outputs are not treated alike. Gain and exposure time report an
    // invalid argument and line time a general failure, while the target, window and range getters
    // succeed and write nothing. Callers may rely on these differences, so keep them when changing
    // a getter.
    OpenCamera();
    EXPECT_EQ(CameraGetAnalogGain(Handle(), nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraGetExposureTime(Handle(), nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraGetExposureLineTime(Handle(), nullptr), CAMERA_STATUS_FAILED);
    EXPECT_EQ(CameraGetAeTarget(Handle(), nullptr), 0);
    EXPECT_EQ(CameraGetAeWindow(Handle(), nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(CameraGetAeExposureRange(Handle(), nullptr, nullptr), 0);
    EXPECT_EQ(CameraGetAeAnalogGainRange(Handle(), nullptr, nullptr), 0);
}

} // namespace
