// Simulated cameras described with their trigger modes and IO lines: the
// DLL's capability and trigger exports see what the description says.
#include "DllApi.h"

#include <gtest/gtest.h>

namespace {

class TriggerIoLines : public DllSimulatorTest {
protected:
    TriggerIoLines() : DllSimulatorTest("io=2:4,trigger=3") {}
};

TEST_F(TriggerIoLines, TheDescriptionGivesTheCamerasModesAndLines)
{
    const auto getCapability = dll.Get<decltype(&::CameraGetCapability)>("CameraGetCapability");
    const auto setOutputMode = dll.Get<decltype(&::CameraSetOutputIOMode)>("CameraSetOutputIOMode");
    const auto getInputMode = dll.Get<decltype(&::CameraGetInputIOMode)>("CameraGetInputIOMode");
    ASSERT_TRUE(getCapability && setOutputMode && getInputMode);
    CameraHandle h = OpenFirst(false);
    ASSERT_NE(h, nullptr);

    CameraCapability cap{};
    ASSERT_EQ(getCapability(h, &cap), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(cap.inputCount, 2u);
    EXPECT_EQ(cap.outputCount, 4u);
    EXPECT_EQ(cap.triggerModeCount, 2u); // continuous and software
    // No hardware trigger in the mask.
    EXPECT_EQ(api.CameraSetTriggerMode(h, 2), CAMERA_STATUS_INVALID_ARGUMENT);
    // The lines in use end at input 2 and output 4.
    int mode = -1;
    EXPECT_EQ(getInputMode(h, 1, &mode), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(getInputMode(h, 2, &mode), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(setOutputMode(h, 4, 1), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(setOutputMode(h, 1, 1), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

} // namespace
