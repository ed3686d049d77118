#include "simulator/SimSceneSource.h"

#include "simulator/SimBoardTypes.h"
#include "simulator/SimFpga.h"
#include "simulator/SimSensorChip.h"

#include <algorithm>
#include <cstring>

namespace {

// Map A's capture-window words a and b, which the drivers set to the
// output width and height.
constexpr uint16_t kMapACaptureA = 27;
constexpr uint16_t kMapACaptureB = 28;
// Map A's capture start and sync registers: frame length - 1, line length
// minus the sync width minus 1, sync width - 1.
constexpr uint16_t kMapAWindowY = 25;
constexpr uint16_t kMapAWindowX = 26;
constexpr uint16_t kMapASyncFrame = 35;
constexpr uint16_t kMapASyncLine = 36;
constexpr uint16_t kMapASyncWidth = 37;
// The capture-control bit that makes the FPGA keep every third pixel of
// every third row of its window.
constexpr uint16_t kCaptureSkipBit = 0x2000;
constexpr uint32_t kSkipFactor = 3;
constexpr uint32_t kLargestFpgaStep = 4;
// The capture-control bit of 16-bit samples.
constexpr uint16_t kCaptureWideBit = 0x0020;
constexpr uint32_t kTypeOwnWindow = 303;
constexpr uint32_t kWideSampleBits = 12;
constexpr uint32_t kNarrowSampleBits = 8;

} // namespace

CSimSceneSource::CSimSceneSource(uint32_t sensorId)
    : m_Chip(CSimSceneChip::ForSensor(sensorId)), m_Mono(CSimSensorChip::IsMono(sensorId))
{
}

SimSensorSettings CSimSceneSource::Programmed(const SimRegisterRead& read, double inputClockHz,
                                              const SimFpgaSync& sync) const
{
    if (m_Chip) {
        SimSensorSettings s = m_Chip->DecodeSynced(read, inputClockHz, sync);
        m_Chip->ApplyBoard(m_DeviceType, s);
        return s;
    }
    SimSensorSettings s;
    s.exposureUs = kUnmodelledExposureUs;
    s.frameTimeUs = kUnmodelledFrameTimeUs;
    s.streaming = true;
    return s;
}

SimSensorSettings CSimSceneSource::SettingsForFrame(uint64_t frameNumber, const SimRegisterRead& read,
                                                    double inputClockHz, const SimFpgaSync& sync)
{
    if (!m_Started) {
        m_Active = m_Latched = Programmed(read, inputClockHz, sync);
        m_Started = true;
    } else if (frameNumber != m_FrameNumber) {
        m_Active = m_Latched;
        m_Latched = Programmed(read, inputClockHz, sync);
    }
    m_FrameNumber = frameNumber;
    return m_Active;
}

bool CSimSceneSource::CacheMatches(const SimFrameFormat& f, const SimSensorSettings& s) const
{
    return !m_Image.empty() && f.bits == m_ImageFormat.bits && SimGeometry(f, s) == m_ImageGeometry &&
           s.exposureUs == m_ImageExposureUs && s.gain == m_ImageGain && s.blackLevel == m_ImageBlackLevel &&
           m_Scene.Revision() == m_ImageRevision;
}

size_t CSimSceneSource::RenderFrame(uint64_t frameNumber, const SimFrameFormat& format,
                                    const SimRegisterRead& read, double inputClockHz, uint8_t* out,
                                    size_t size, const SimFpgaSync& sync)
{
    if (!out)
        return 0;
    const SimSensorSettings s = SettingsForFrame(frameNumber, read, inputClockHz, sync);
    if (!CacheMatches(format, s)) {
        m_Image.assign(format.Bytes(), 0);
        m_Scene.Render(s, format, m_Image.data(), m_Image.size());
        m_ImageFormat = format;
        m_ImageExposureUs = s.exposureUs;
        m_ImageGain = s.gain;
        m_ImageGeometry = SimGeometry(format, s);
        m_ImageBlackLevel = s.blackLevel;
        m_ImageRevision = m_Scene.Revision();
    }
    const size_t bytes = std::min(size, m_Image.size());
    std::memcpy(out, m_Image.data(), bytes);
    return bytes;
}

SimRegisterRead CSimSceneSource::RegistersOf(const CSimSensorChip& chip) const
{
    return [&chip](uint16_t reg) { return chip.Read(reg); };
}

double CSimSceneSource::InputClockHz(const SimProgrammedCamera& camera) const
{
    const SimBoardClock board =
        m_Chip ? m_Chip->BoardClock(camera.deviceType) : StandardBoardClock(camera.deviceType);
    return SensorInputClockHz(board, camera.fpga, camera.clockByte);
}

SimFpgaSync CSimSceneSource::FpgaSyncOf(const SimProgrammedCamera& camera)
{
    SimFpgaSync sync;
    if (!SimHasMapA(camera.deviceType))
        return sync;
    const CSimFpga& fpga = camera.fpga;
    const uint32_t frame = fpga.Register(kMapASyncFrame);
    const uint32_t line = fpga.Register(kMapASyncLine);
    const uint32_t width = fpga.Register(kMapASyncWidth);
    if (frame == 0 && line == 0 && width == 0)
        return sync; // never written
    sync.frameLength = frame + 1;
    sync.lineLength = line + width + 2;
    return sync;
}

SimSensorSettings CSimSceneSource::Programmed(const SimProgrammedCamera& camera) const
{
    SimSensorSettings s = Programmed(RegistersOf(camera.chip), InputClockHz(camera), FpgaSyncOf(camera));
    if (m_Chip && camera.deviceType != m_DeviceType) {
        s = m_Chip->DecodeSynced(RegistersOf(camera.chip), InputClockHz(camera), FpgaSyncOf(camera));
        m_Chip->ApplyBoard(camera.deviceType, s);
    }
    return s;
}

double CSimSceneSource::FramePeriodUs(const SimProgrammedCamera& camera) const
{
    const SimSensorSettings s = Programmed(camera);
    return std::max(s.frameTimeUs, s.exposureUs);
}

namespace {

// The window's step when the FPGA keeps every n-th pixel of an a x b window
// for a frame of `pixels`: by its skip bit, else the one step that makes
// the sizes agree; 0 when none does.
uint32_t FpgaStep(uint32_t a, uint32_t b, uint64_t pixels, bool skipBit)
{
    if (skipBit)
        return kSkipFactor;
    for (uint32_t step = 1; step <= kLargestFpgaStep; ++step)
        if (a % step == 0 && b % step == 0 && uint64_t(a / step) * (b / step) == pixels)
            return step;
    return 0;
}

// Whether the chip sends every pixel and line of the FPGA's window: a window
// reaching past the chip's output waits for lines that never come.
bool WindowInsideChip(const SimFrameFormat& f, uint32_t a, uint32_t b, const SimSensorSettings& chip)
{
    if (chip.arrayWidth == 0 || chip.width == 0 || chip.height == 0)
        return true; // a chip without a window of its own sends what is asked
    return uint64_t(f.originX) + a <= uint64_t(chip.leadX) + chip.width &&
           uint64_t(f.originY) + b <= uint64_t(chip.leadY) + chip.height;
}

} // namespace

SimFrameFormat CSimSceneSource::ProgrammedFormat(const SimProgrammedCamera& camera, size_t streamBytes) const
{
    const SimSensorSettings programmed = Programmed(camera);
    const CSimFpga& fpga = camera.fpga;
    SimFrameFormat f;
    f.mono = m_Mono;
    if (camera.deviceType == kTypeOwnWindow) {
        f.width = programmed.width;
        f.height = programmed.height;
        f.bits = kWideSampleBits; // two bytes per pixel whatever the media type
        return f;
    }
    const bool fpgaCapture = SimHasMapA(camera.deviceType) || SimHasMapB(camera.deviceType);
    if (!fpgaCapture) {
        // Without an FPGA the stream carries what the chip sends.
        f.width = programmed.width;
        f.height = programmed.height;
        const uint64_t pixels = uint64_t(f.width) * f.height;
        f.bits = pixels && streamBytes >= 2 * pixels ? kWideSampleBits : kNarrowSampleBits;
        if (pixels == 0 || streamBytes < pixels)
            f.width = f.height = 0;
        return f;
    }
    // The capture word says how wide a sample the FPGA packs; its frame
    // bytes say how much it sends per frame.
    f.bits = (fpga.CaptureControl() & kCaptureWideBit) ? kWideSampleBits : kNarrowSampleBits;
    const uint64_t framePixels = fpga.FrameBytes() / f.BytesPerSample();
    if (fpga.UsesMapB()) {
        f.width = programmed.width;
        f.height = programmed.height;
    } else {
        const uint32_t a = fpga.Register(kMapACaptureA), b = fpga.Register(kMapACaptureB);
        f.originX = fpga.Register(kMapAWindowX);
        f.originY = fpga.Register(kMapAWindowY);
        f.fpgaStep = FpgaStep(a, b, framePixels, (fpga.CaptureControl() & kCaptureSkipBit) != 0);
        if (f.fpgaStep == 0 || !WindowInsideChip(f, a, b, programmed)) {
            f.width = f.height = 0;
            return f;
        }
        f.width = a / f.fpgaStep;
        f.height = b / f.fpgaStep;
    }
    if (uint64_t(f.width) * f.height != framePixels)
        f.width = f.height = 0; // the frame the FPGA was told of is not the one it captures
    return f;
}

bool CSimSceneSource::SendsFrames(const SimProgrammedCamera& camera) const
{
    return ProgrammedFormat(camera).width != 0;
}

size_t CSimSceneSource::RenderProgrammedFrame(uint64_t frameNumber, const SimProgrammedCamera& camera,
                                              uint8_t* out, size_t size)
{
    m_DeviceType = camera.deviceType;
    const SimFrameFormat format = ProgrammedFormat(camera, size);
    if (!out || format.width == 0)
        return 0;
    const size_t image = RenderFrame(frameNumber, format, RegistersOf(camera.chip), InputClockHz(camera), out,
                                     size, FpgaSyncOf(camera));
    // Frame bytes beyond the window's pixels carry nothing.
    std::memset(out + image, 0, size - image);
    return size;
}
