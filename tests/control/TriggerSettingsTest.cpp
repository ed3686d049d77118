#include "CameraControlFixture.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<int64_t> Args(std::initializer_list<int64_t> a) { return a; }

constexpr uint32_t kAllModes = 0x7;
constexpr uint32_t kNoHardware = 0x3;

class TriggerSettings : public CameraControlFixture {
protected:
    // A camera with three outputs and three inputs (two of them in use).
    CameraControl& OpenWithLines(uint32_t mask = kAllModes)
    {
        device->config.triggerModeMask = mask;
        device->config.outputCount = 3;
        device->config.inputCount = 3;
        EXPECT_EQ(Open(), 0);
        device->Forget();
        return *camera;
    }
    // The later of the transfer's start and stop.
    std::string LastTransferCall()
    {
        const auto& calls = device->Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->op == "StartTransfer" || it->op == "StopTransfer")
                return it->op;
        return "";
    }
};

struct RangeCase {
    const char* name;
    std::function<int(CameraHandle)> call;
    int expected;
};

TEST_F(TriggerSettings, IndexesBeyondTheLinesInUseAreRefused)
{
    OpenWithLines();
    int i = 0;
    uint32_t u = 0;
    const std::vector<RangeCase> cases = {
        {"jitter, input 2 (only two used)", [](CameraHandle h) { return CameraSetTriggerJitterTime(h, 2, 5); }, -6},
        {"jitter, input -1", [](CameraHandle h) { return CameraSetTriggerJitterTime(h, -1, 5); }, -6},
        {"signal type, input 2", [](CameraHandle h) { return CameraSetTriggerSignalType(h, 2, 1); }, -6},
        {"strobe mode, output 3", [](CameraHandle h) { return CameraSetStrobeMode(h, 3, 1); }, -6},
        {"strobe delay, output -1", [](CameraHandle h) { return CameraSetStrobeDelayTime(h, -1, 1); }, -6},
        {"strobe polarity, output 3", [](CameraHandle h) { return CameraSetStrobePolarity(h, 3, 1); }, -6},
        {"get strobe width, null out", [](CameraHandle h) { return CameraGetStrobePulseWidth(h, 0, nullptr); }, -6},
        {"output IO mode, output 3", [](CameraHandle h) { return CameraSetOutputIOMode(h, 3, 1); }, -4},
        {"input IO mode, input 2", [](CameraHandle h) { return CameraSetInputIOMode(h, 2, 0); }, -4},
        {"output state, output 3", [](CameraHandle h) { return CameraSetOutputIOState(h, 3, 1); }, -4},
        {"get output PWM, output 3", [&](CameraHandle h) { return CameraGetOutputIOPWM(h, 3, &u, &u); }, -4},
        {"PWM high above period", [](CameraHandle h) { return CameraSetOutputIOPWM(h, 0, 100, 200); }, -6},
        {"input state, input 3", [&](CameraHandle h) { return CameraGetInputIOState(h, 3, &i); }, -4},
        {"input state, null out", [](CameraHandle h) { return CameraGetInputIOState(h, 0, nullptr); }, -6},
        {"trigger count, null out", [](CameraHandle h) { return CameraGetTriggerFrameCount(h, nullptr); }, -6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(camera.get()), c.expected) << c.name;
    EXPECT_EQ(device->Count("SetTriggerJitterTime") + device->Count("SetStrobeMode") + device->Count("SetOutputIOMode") +
                  device->Count("SetOutputIOPWM") + device->Count("GetInputIOState"),
              0u)
        << "nothing reaches the device";
    // The third input has no trigger limit of two for its state.
    EXPECT_EQ(CameraGetInputIOState(camera.get(), 2, &i), 0);
}

TEST_F(TriggerSettings, InputSettingsNeedTheHardwareModeBit)
{
    OpenWithLines(kNoHardware);
    uint32_t t = 0;
    int type = 0;
    EXPECT_EQ(CameraSetTriggerJitterTime(camera.get(), 0, 5), -4);
    EXPECT_EQ(CameraGetTriggerJitterTime(camera.get(), 0, &t), -4);
    EXPECT_EQ(CameraSetTriggerSignalType(camera.get(), 0, 1), -4);
    EXPECT_EQ(CameraGetTriggerSignalType(camera.get(), 0, &type), -4);
    const uint32_t before = camera->Parameter().image.triggerMode;
    EXPECT_EQ(CameraSetTriggerMode(camera.get(), 2), -6);
    EXPECT_EQ(CameraSetTriggerMode(camera.get(), 3), -6);
    EXPECT_EQ(CameraSetTriggerMode(camera.get(), -1), -6);
    EXPECT_EQ(camera->Parameter().image.triggerMode, before);
    EXPECT_EQ(device->Count("StopTransfer"), 0u) << "a refused mode changes nothing";
}

struct StoredCase {
    const char* name;
    std::function<int(CameraHandle)> set;
    const char* op;             // device operation, or null when only stored
    std::vector<int64_t> args;
    std::function<uint32_t(const CameraParameterRecord&)> stored;
    uint32_t value;
};

TEST_F(TriggerSettings, SettersStoreAndSendWhereTheValueIsInForce)
{
    OpenWithLines();
    ASSERT_EQ(CameraSetOutputIOMode(camera.get(), 1, 1), 0); // output 1 general output
    ASSERT_EQ(CameraSetOutputIOMode(camera.get(), 2, 2), 0); // output 2 PWM
    device->Forget();
    const std::vector<StoredCase> cases = {
        {"trigger count", [](CameraHandle h) { return CameraSetTriggerFrameCount(h, 3); }, "SetTriggerFrameCount",
         {3}, [](const CameraParameterRecord& r) { return r.triggerFrameCount; }, 3},
        {"trigger delay", [](CameraHandle h) { return CameraSetTriggerDelayTime(h, 700); }, "SetTriggerDelayTime",
         {700}, [](const CameraParameterRecord& r) { return r.triggerDelay; }, 700},
        {"jitter in any mode", [](CameraHandle h) { return CameraSetTriggerJitterTime(h, 1, 9); },
         "SetTriggerJitterTime", {1, 9}, [](const CameraParameterRecord& r) { return r.inputs[1].jitterTime; }, 9},
        {"signal type outside hardware mode", [](CameraHandle h) { return CameraSetTriggerSignalType(h, 1, 2); },
         nullptr, {}, [](const CameraParameterRecord& r) { return r.inputs[1].signalType; }, 2},
        {"strobe delay on a strobe", [](CameraHandle h) { return CameraSetStrobeDelayTime(h, 0, 40); },
         "SetStrobeDelayTime", {0, 40}, [](const CameraParameterRecord& r) { return r.outputs[0].strobeDelay; }, 40},
        {"strobe delay on a general output", [](CameraHandle h) { return CameraSetStrobeDelayTime(h, 1, 50); },
         nullptr, {}, [](const CameraParameterRecord& r) { return r.outputs[1].strobeDelay; }, 50},
        {"strobe polarity", [](CameraHandle h) { return CameraSetStrobePolarity(h, 0, 1); }, "SetStrobePolarity",
         {0, 1}, [](const CameraParameterRecord& r) { return r.outputs[0].strobePolarity; }, 1},
        {"output state on a general output", [](CameraHandle h) { return CameraSetOutputIOState(h, 1, 1); },
         "SetOutputIOState", {1, 1}, [](const CameraParameterRecord& r) { return uint32_t(r.outputs[1].outputState); }, 1},
        {"output state on a strobe", [](CameraHandle h) { return CameraSetOutputIOState(h, 0, 1); }, nullptr, {},
         [](const CameraParameterRecord& r) { return uint32_t(r.outputs[0].outputState); }, 1},
        {"PWM on a PWM output", [](CameraHandle h) { return CameraSetOutputIOPWM(h, 2, 100, 30); }, "SetOutputIOPWM",
         {2, 100, 30}, [](const CameraParameterRecord& r) { return r.outputs[2].pwmHighTime; }, 30},
        {"PWM on a strobe", [](CameraHandle h) { return CameraSetOutputIOPWM(h, 0, 80, 20); }, nullptr, {},
         [](const CameraParameterRecord& r) { return r.outputs[0].pwmPeriod; }, 80},
        {"strobe mode on a strobe", [](CameraHandle h) { return CameraSetStrobeMode(h, 0, 1); }, "SetStrobeMode",
         {0, 1}, [](const CameraParameterRecord& r) { return r.outputs[0].strobeMode; }, 1},
        {"strobe pulse width on a strobe", [](CameraHandle h) { return CameraSetStrobePulseWidth(h, 0, 300); },
         "SetStrobePulseWidth", {0, 300}, [](const CameraParameterRecord& r) { return r.outputs[0].strobePulseWidth; },
         300},
        {"strobe pulse width on a PWM output", [](CameraHandle h) { return CameraSetStrobePulseWidth(h, 2, 400); },
         nullptr, {}, [](const CameraParameterRecord& r) { return r.outputs[2].strobePulseWidth; }, 400},
    };
    for (const auto& c : cases) {
        device->Forget();
        EXPECT_EQ(c.set(camera.get()), 0) << c.name;
        EXPECT_EQ(c.stored(camera->Parameter()), c.value) << c.name;
        if (c.op) {
            ASSERT_EQ(device->Count(c.op), 1u) << c.name;
            EXPECT_EQ(device->Ops(c.op)[0].args, c.args) << c.name;
        } else {
            EXPECT_EQ(device->Count("SetTriggerSignalType") + device->Count("SetStrobeDelayTime") +
                          device->Count("SetOutputIOState") + device->Count("SetOutputIOPWM") +
                          device->Count("SetStrobePulseWidth"),
                      0u)
                << c.name;
        }
    }
    uint32_t delay = 0, period = 0, high = 0;
    int state = -1;
    EXPECT_EQ(CameraGetStrobeDelayTime(camera.get(), 1, &delay), 0);
    EXPECT_EQ(delay, 50u);
    EXPECT_EQ(CameraGetOutputIOPWM(camera.get(), 2, &period, &high), 0);
    EXPECT_EQ(period, 100u);
    EXPECT_EQ(high, 30u);
    EXPECT_EQ(CameraGetOutputIOState(camera.get(), 1, &state), 0);
    EXPECT_EQ(state, 1);
    int strobeMode = -1;
    uint32_t width = 0;
    EXPECT_EQ(CameraGetStrobeMode(camera.get(), 0, &strobeMode), 0);
    EXPECT_EQ(strobeMode, 1);
    EXPECT_EQ(CameraGetStrobePulseWidth(camera.get(), 0, &width), 0);
    EXPECT_EQ(width, 300u);
    EXPECT_EQ(CameraGetOutputIOPWM(camera.get(), 0, &period, &high), 0);
    EXPECT_EQ(period, 80u);
    EXPECT_EQ(high, 20u);
}

TEST_F(TriggerSettings, DeviceFailuresAreReturnedAndNotStored)
{
    OpenWithLines();
    const uint32_t countBefore = camera->Parameter().triggerFrameCount;
    device->Program("SetTriggerFrameCount", CAMERA_STATUS_TRANSFER_FAILED);
    device->Program("SetStrobeMode", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(CameraSetTriggerFrameCount(camera.get(), 8), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(CameraSetStrobeMode(camera.get(), 0, 2), CAMERA_STATUS_TRANSFER_FAILED);
    int count = -1, mode = -1;
    EXPECT_EQ(CameraGetTriggerFrameCount(camera.get(), &count), 0);
    EXPECT_EQ(count, static_cast<int>(countBefore));
    EXPECT_EQ(CameraGetStrobeMode(camera.get(), 0, &mode), 0);
    EXPECT_EQ(mode, 0);
}

TEST_F(TriggerSettings, OutputModeSwitchSendsTheStoredSettingsOfTheNewMode)
{
    OpenWithLines();
    ASSERT_EQ(CameraSetOutputIOMode(camera.get(), 1, 1), 0);
    ASSERT_EQ(CameraSetStrobeDelayTime(camera.get(), 1, 25), 0);
    device->Forget();
    EXPECT_EQ(CameraSetOutputIOMode(camera.get(), 1, 0), 0);
    const auto modes = device->Ops("SetOutputIOMode");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].args, Args({1, 255}));
    EXPECT_EQ(modes[1].args, Args({1, 0}));
    ASSERT_EQ(device->Count("SetStrobeDelayTime"), 1u);
    EXPECT_EQ(device->Ops("SetStrobeDelayTime")[0].args, Args({1, 25}));

    device->Forget();
    EXPECT_EQ(CameraSetOutputIOMode(camera.get(), 1, 0), 0);
    EXPECT_EQ(device->Count("SetOutputIOMode"), 0u) << "the mode already in force sends nothing";

    device->Program("SetOutputIOPWM", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(CameraSetOutputIOMode(camera.get(), 1, 2), CAMERA_STATUS_TRANSFER_FAILED);
    int mode = -1;
    EXPECT_EQ(CameraGetOutputIOMode(camera.get(), 1, &mode), 0);
    EXPECT_EQ(mode, 2) << "stored in every case";
}

TEST_F(TriggerSettings, OutputModeSwitchToGeneralOutputOrPwmSendsThatModesSettings)
{
    const struct {
        const char* name;
        int mode;
        const char* op;
        std::vector<int64_t> args;
    } cases[] = {
        {"general output", 1, "SetOutputIOState", {0, 1}},
        {"PWM", 2, "SetOutputIOPWM", {0, 90, 30}},
    };
    for (const auto& c : cases) {
        OpenWithLines(); // output 0 starts as a strobe
        ASSERT_EQ(CameraSetOutputIOState(camera.get(), 0, 1), 0);
        ASSERT_EQ(CameraSetOutputIOPWM(camera.get(), 0, 90, 30), 0);
        device->Forget();
        EXPECT_EQ(CameraSetOutputIOMode(camera.get(), 0, c.mode), 0) << c.name;
        const auto modes = device->Ops("SetOutputIOMode");
        ASSERT_EQ(modes.size(), 2u) << c.name;
        EXPECT_EQ(modes[0].args, Args({0, 255})) << c.name;
        EXPECT_EQ(modes[1].args, Args({0, c.mode})) << c.name;
        ASSERT_EQ(device->Count(c.op), 1u) << c.name;
        EXPECT_EQ(device->Ops(c.op)[0].args, c.args) << c.name;
        EXPECT_EQ(device->Count("SetStrobeMode") + device->Count("SetStrobePulseWidth"), 0u) << c.name;
        int mode = -1;
        EXPECT_EQ(CameraGetOutputIOMode(camera.get(), 0, &mode), 0);
        EXPECT_EQ(mode, c.mode) << c.name;
    }
}

TEST_F(TriggerSettings, ValuesAByteFieldOrTheOutputCannotHoldAreRefused)
{
    const struct {
        const char* name;
        std::function<int(CameraHandle)> set;
    } cases[] = {
        {"output mode 256", [](CameraHandle h) { return CameraSetOutputIOMode(h, 0, 256); }},
        {"output mode 3", [](CameraHandle h) { return CameraSetOutputIOMode(h, 0, 3); }},
        {"output mode 255", [](CameraHandle h) { return CameraSetOutputIOMode(h, 0, 255); }},
        {"output mode -1", [](CameraHandle h) { return CameraSetOutputIOMode(h, 0, -1); }},
        {"output state 256", [](CameraHandle h) { return CameraSetOutputIOState(h, 1, 256); }},
        {"output state -1", [](CameraHandle h) { return CameraSetOutputIOState(h, 1, -1); }},
        {"input mode 256", [](CameraHandle h) { return CameraSetInputIOMode(h, 0, 256); }},
        {"input mode -1", [](CameraHandle h) { return CameraSetInputIOMode(h, 0, -1); }},
    };
    OpenWithLines();
    ASSERT_EQ(CameraSetOutputIOMode(camera.get(), 1, 1), 0); // output 1 general output
    device->Forget();
    for (const auto& c : cases)
        EXPECT_EQ(c.set(camera.get()), CAMERA_STATUS_INVALID_ARGUMENT) << c.name;
    EXPECT_EQ(device->Count("SetOutputIOMode") + device->Count("SetOutputIOState") + device->Count("SetInputIOMode"),
              0u)
        << "nothing reaches the device";
    int outMode = -1, state = -1, inMode = -1;
    EXPECT_EQ(CameraGetOutputIOMode(camera.get(), 0, &outMode), 0);
    EXPECT_EQ(CameraGetOutputIOState(camera.get(), 1, &state), 0);
    EXPECT_EQ(CameraGetInputIOMode(camera.get(), 0, &inMode), 0);
    EXPECT_EQ(outMode, 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(inMode, 0);
}

TEST_F(TriggerSettings, InputModeToTriggerResendsItsSettingsInHardwareMode)
{
    OpenWithLines();
    ASSERT_EQ(CameraSetInputIOMode(camera.get(), 0, 1), 0);
    ASSERT_EQ(CameraSetTriggerSignalType(camera.get(), 0, 1), 0);
    ASSERT_EQ(CameraSetTriggerMode(camera.get(), 2), 0);
    device->Forget();
    EXPECT_EQ(CameraSetInputIOMode(camera.get(), 0, 0), 0);
    ASSERT_EQ(device->Count("SetTriggerSignalType"), 1u);
    EXPECT_EQ(device->Ops("SetTriggerSignalType")[0].args, Args({0, 1}));
    int mode = -1;
    EXPECT_EQ(CameraGetInputIOMode(camera.get(), 0, &mode), 0);
    EXPECT_EQ(mode, 0);
}

TEST_F(TriggerSettings, HardwareModeReinitialisesAndSendsTheTriggerInputs)
{
    OpenWithLines();
    ASSERT_EQ(CameraSetTriggerFrameCount(camera.get(), 4), 0);
    ASSERT_EQ(CameraSetInputIOMode(camera.get(), 1, 1), 0); // input 1 not a trigger
    device->Forget();
    EXPECT_EQ(CameraSetTriggerMode(camera.get(), 2), 0);
    EXPECT_EQ(device->Count("StopTransfer"), 1u);
    EXPECT_EQ(device->Ops("SetTriggerMode")[0].args, Args({2}));
    EXPECT_EQ(device->Ops("SetTriggerFrameCount")[0].args, Args({4}));
    ASSERT_EQ(device->Count("SetTriggerJitterTime"), 1u);
    EXPECT_EQ(device->Ops("SetTriggerJitterTime")[0].args[0], 0);
    EXPECT_EQ(device->Count("StartTransfer"), 1u);
    int mode = -1;
    EXPECT_EQ(CameraGetTriggerMode(camera.get(), &mode), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(CameraSoftTrigger(camera.get()), -1) << "only in software-trigger mode";
}

TEST_F(TriggerSettings, ModeTheSensorRefusesIsReturnedAndTheCameraKeepsItsMode)
{
    const struct {
        uint32_t from, to;
    } cases[] = {{2, 0}, {0, 2}, {0, 1}, {1, 2}};
    for (const auto& c : cases) {
        OpenWithLines();
        ASSERT_EQ(CameraSetTriggerMode(camera.get(), int(c.from)), 0) << c.from;
        device->Program("SetTriggerMode", CAMERA_STATUS_TRANSFER_FAILED);
        device->Forget();
        EXPECT_EQ(CameraSetTriggerMode(camera.get(), int(c.to)), CAMERA_STATUS_TRANSFER_FAILED) << c.from << "->" << c.to;
        int mode = -1;
        EXPECT_EQ(CameraGetTriggerMode(camera.get(), &mode), 0);
        EXPECT_EQ(mode, int(c.from)) << c.from << "->" << c.to;
        const auto sent = device->Ops("SetTriggerMode");
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().args, Args({c.from})) << "the sensor is given its mode back";
        EXPECT_FALSE(camera->IsTriggerGated());
        EXPECT_EQ(LastTransferCall(), "StartTransfer") << "the transfer runs again";
        device->Program("SetTriggerMode", 0);
    }
}

TEST_F(TriggerSettings, ModeChangeWhilePlayingStopsAndRestartsTheSensorOutput)
{
    const struct {
        const char* name;
        bool playing;
        int mode;
        int sensorAnswer;
        size_t disabled, enabled;
        const char* lastTransfer;
    } cases[] = {
        {"playing, hardware trigger", true, 2, 0, 1, 1, "StartTransfer"},
        {"playing, continuous", true, 0, 0, 1, 1, "StartTransfer"},
        {"playing, gated software trigger", true, 1, CAMERA_STATUS_NOT_SUPPORTED, 1, 0, "StopTransfer"},
        {"paused", false, 2, 0, 0, 0, "StartTransfer"},
    };
    for (const auto& c : cases) {
        OpenWithLines();
        if (c.playing) {
            ASSERT_EQ(camera->Play(), 0);
        }
        device->Program("SetTriggerMode", c.sensorAnswer);
        device->Forget();
        EXPECT_EQ(CameraSetTriggerMode(camera.get(), c.mode), c.sensorAnswer) << c.name;
        EXPECT_EQ(device->Count("Img_Disable"), c.disabled) << c.name;
        EXPECT_EQ(device->Count("Img_Enable"), c.enabled) << c.name;
        EXPECT_EQ(LastTransferCall(), c.lastTransfer) << c.name;
        device->Program("SetTriggerMode", 0);
    }
}

TEST_F(TriggerSettings, LeavingGatedModeClearsTheGateAndRestartsTheTransfer)
{
    OpenWithLines();
    device->Program("SetTriggerMode", CAMERA_STATUS_NOT_SUPPORTED);
    ASSERT_EQ(CameraSetTriggerMode(camera.get(), 1), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_TRUE(camera->IsTriggerGated());
    EXPECT_EQ(device->Count("StartTransfer"), 0u) << "the transfer waits for a soft trigger";
    ASSERT_EQ(CameraSoftTrigger(camera.get()), 0);
    ASSERT_EQ(CameraSoftTrigger(camera.get()), 0);
    EXPECT_EQ(camera->TriggerPending(), 2u);

    device->Program("SetTriggerMode", 0);
    device->Forget();
    EXPECT_EQ(CameraSetTriggerMode(camera.get(), 0), 0);
    EXPECT_FALSE(camera->IsTriggerGated());
    EXPECT_EQ(camera->TriggerPending(), 0u);
    EXPECT_EQ(device->Count("StartTransfer"), 1u);

    // A sensor that takes the trigger itself is not gated, even after a gated spell.
    ASSERT_EQ(CameraSetTriggerMode(camera.get(), 1), 0);
    EXPECT_FALSE(camera->IsTriggerGated());
    device->Forget();
    CameraSoftTrigger(camera.get()); // the sensor's own answer
    EXPECT_EQ(device->Count("StartTransfer"), 0u);
    EXPECT_EQ(camera->TriggerPending(), 0u);
}

} // namespace
