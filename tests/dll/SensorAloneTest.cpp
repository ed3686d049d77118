// Simulated cameras described by their sensor alone, as a new user writes
// them from the README: every sensor id opens, and all but the OV5640 (whose
// driver sets up no capture on a camera with an FPGA) deliver raw and
// processed frames of the size the camera reports. A type the sensor's
// driver does not take gives no camera.
#include "DllApi.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// A full frame of the largest sensors takes a while to process under Wine.
constexpr uint32_t kFrameWaitMs = 10000;
constexpr uint32_t kOV5640 = 15;
constexpr uint32_t kOV7725 = 18; // its frame head gives two bytes a pixel as twice the width
constexpr uint32_t kSensorIds = 18;

// Bits 16-23 of a media type give the bits stored for one pixel.
uint32_t PixelBytes(uint32_t mediaType) { return ((mediaType >> 16) & 0xFF) / 8; }

// One camera of each sensor id from first on, in id order: half of them,
// as the simulator takes 16 cameras at most.
constexpr uint32_t kHalf = kSensorIds / 2;
std::string SensorsAlone(uint32_t first)
{
    std::string description;
    for (uint32_t id = first; id < first + kHalf; ++id)
        description += (id > first ? ";sensor=" : "sensor=") + std::to_string(id);
    return description;
}

class SensorAlone : public DllSimulatorTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SensorAlone() : DllSimulatorTest(SensorsAlone(GetParam()).c_str()) {}
};

TEST_P(SensorAlone, EachOpensAndStreamsFramesOfTheReportedSize)
{
    ASSERT_NE(dll.Module(), nullptr);
    int count = 0;
    ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(count, int(kHalf));
    for (uint32_t id = GetParam(); id < GetParam() + kHalf; ++id) {
        SCOPED_TRACE("sensor=" + std::to_string(id));
        CameraHandle h = nullptr;
        ASSERT_EQ(api.CameraInit(&h, int(id - GetParam())), CAMERA_STATUS_SUCCESS);
        EXPECT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
        if (id != kOV5640) {
            int width = 0, height = 0;
            EXPECT_EQ(api.CameraGetOutImageSize(h, &width, &height), CAMERA_STATUS_SUCCESS);
            EXPECT_GT(width * height, 0);

            CameraFrameHandle frame = nullptr;
            CameraFrameHead raw{};
            EXPECT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
            if (frame) {
                EXPECT_NE(api.CameraGetImageInfo(h, frame, &raw), nullptr);
                EXPECT_EQ(api.CameraReleaseFrameHandle(h, frame), CAMERA_STATUS_SUCCESS);
            }
            EXPECT_EQ(raw.width, uint32_t(id == kOV7725 ? 2 * width : width));
            EXPECT_EQ(raw.height, uint32_t(height));
            EXPECT_EQ(raw.byteSize, raw.width * raw.height * PixelBytes(raw.mediaType));

            // The output keeps the raw frame's size.
            CameraFrameHead processed{};
            EXPECT_NE(api.CameraGetImageBufferEx(h, &processed, kFrameWaitMs), nullptr);
            EXPECT_EQ(processed.width, raw.width);
            EXPECT_EQ(processed.height, raw.height);
            EXPECT_EQ(processed.byteSize, processed.width * processed.height * PixelBytes(processed.mediaType));
        }
        EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
    }
}

INSTANTIATE_TEST_SUITE_P(SensorIds, SensorAlone, ::testing::Values(1u, 1u + kHalf),
                         [](const auto& info) { return "From" + std::to_string(info.param); });

class TypeTheSensorDoesNotTake : public DllSimulatorTest {
protected:
    TypeTheSensorDoesNotTake() : DllSimulatorTest("sensor=13,type=1") {}
};

TEST_F(TypeTheSensorDoesNotTake, GivesNoCamera)
{
    ASSERT_NE(dll.Module(), nullptr);
    int count = 0;
    EXPECT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_NO_CAMERA);
}

} // namespace
