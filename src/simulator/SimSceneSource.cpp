#include "simulator/SimSceneSource.h"

#include "device/DeviceTypes.h"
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
    if (m_Chip)
        return m_Chip->DecodeSynced(read, inputClockHz, sync);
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
    return !m_Image.empty() && f.width == m_ImageFormat.width && f.height == m_ImageFormat.height &&
           f.bits == m_ImageFormat.bits && f.mono == m_ImageFormat.mono &&
           f.originX + s.originX == m_ImageOriginX && f.originY + s.originY == m_ImageOriginY &&
           s.exposureUs == m_ImageExposureUs && s.gain == m_ImageGain &&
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
        m_ImageOriginX = format.originX + s.originX;
        m_ImageOriginY = format.originY + s.originY;
        m_ImageRevision = m_Scene.Revision();
    }
    const size_t bytes = std::min(size, m_Image.size());
    std::memcpy(out, m_Image.data(), bytes);
    return bytes;
}

SimRegisterRead CSimSceneSource::RegistersOf(const CSimSensorChip& chip) const
{
    const CSimSceneChip* model = m_Chip.get();
    return [&chip, model](uint16_t reg) {
        if (model && !chip.Holds(reg))
            if (const auto value = model->PowerOnValue(reg))
                return *value;
        return chip.Read(reg);
    };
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
    if (!UsesRegisterMapA(camera.deviceType))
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
    return Programmed(RegistersOf(camera.chip), InputClockHz(camera), FpgaSyncOf(camera));
}

double CSimSceneSource::FramePeriodUs(const SimProgrammedCamera& camera) const
{
    const SimSensorSettings s = Programmed(camera);
    return std::max(s.frameTimeUs, s.exposureUs);
}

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
    const bool fpgaCapture = UsesRegisterMapA(camera.deviceType) || UsesRegisterMapB(camera.deviceType);
    if (!fpgaCapture || fpga.UsesMapB()) {
        f.width = programmed.width;
        f.height = programmed.height;
    } else {
        f.width = fpga.Register(kMapACaptureA);
        f.height = fpga.Register(kMapACaptureB);
        if (fpga.CaptureControl() & kCaptureSkipBit) {
            f.width /= kSkipFactor;
            f.height /= kSkipFactor;
        }
        f.originX = fpga.Register(kMapAWindowX);
        f.originY = fpga.Register(kMapAWindowY);
    }
    const uint64_t pixels = uint64_t(f.width) * f.height;
    const uint64_t frameBytes = fpgaCapture ? fpga.FrameBytes() : streamBytes;
    f.bits = pixels && frameBytes >= 2 * pixels ? kWideSampleBits : kNarrowSampleBits;
    if (pixels == 0 || frameBytes < pixels)
        f.width = f.height = 0; // not set up for a frame of this size
    return f;
}

size_t CSimSceneSource::RenderProgrammedFrame(uint64_t frameNumber, const SimProgrammedCamera& camera,
                                              uint8_t* out, size_t size)
{
    return RenderFrame(frameNumber, ProgrammedFormat(camera, size), RegistersOf(camera.chip),
                       InputClockHz(camera), out, size, FpgaSyncOf(camera));
}
