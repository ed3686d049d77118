#include "simulator/SimSceneSource.h"

#include "simulator/SimFpga.h"
#include "simulator/SimSensorChip.h"

#include <algorithm>
#include <cstring>

namespace {

// Map A's capture-window words a and b, which the drivers set to the
// output width and height.
constexpr uint16_t kMapACaptureA = 27;
constexpr uint16_t kMapACaptureB = 28;
constexpr uint32_t kTypeOwnWindow = 303;
constexpr uint32_t kWideSampleBits = 12;
constexpr uint32_t kNarrowSampleBits = 8;

} // namespace

CSimSceneSource::CSimSceneSource(uint32_t sensorId) : m_Chip(CSimSceneChip::ForSensor(sensorId)) {}

SimSensorSettings CSimSceneSource::Programmed(const SimRegisterRead& read) const
{
    if (m_Chip)
        return m_Chip->Decode(read);
    SimSensorSettings s;
    s.exposureUs = kUnmodelledExposureUs;
    s.streaming = true;
    return s;
}

SimSensorSettings CSimSceneSource::SettingsForFrame(uint64_t frameNumber, const SimRegisterRead& read)
{
    if (!m_Started) {
        m_Active = m_Latched = Programmed(read);
        m_Started = true;
    } else if (frameNumber != m_FrameNumber) {
        m_Active = m_Latched;
        m_Latched = Programmed(read);
    }
    m_FrameNumber = frameNumber;
    return m_Active;
}

bool CSimSceneSource::CacheMatches(const SimFrameFormat& f, const SimSensorSettings& s) const
{
    return !m_Image.empty() && f.width == m_ImageFormat.width && f.height == m_ImageFormat.height &&
           f.bits == m_ImageFormat.bits && f.mono == m_ImageFormat.mono &&
           s.exposureUs == m_ImageExposureUs && s.gain == m_ImageGain &&
           m_Scene.Revision() == m_ImageRevision;
}

size_t CSimSceneSource::RenderFrame(uint64_t frameNumber, const SimFrameFormat& format,
                                    const SimRegisterRead& read, uint8_t* out, size_t size)
{
    if (!out)
        return 0;
    const SimSensorSettings s = SettingsForFrame(frameNumber, read);
    if (!CacheMatches(format, s)) {
        m_Image.assign(format.Bytes(), 0);
        m_Scene.Render(s, format, m_Image.data(), m_Image.size());
        m_ImageFormat = format;
        m_ImageExposureUs = s.exposureUs;
        m_ImageGain = s.gain;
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
        if (model && chip.WriteCount(reg) == 0)
            if (const auto value = model->PowerOnValue(reg))
                return *value;
        return chip.Read(reg);
    };
}

SimFrameFormat CSimSceneSource::ProgrammedFormat(const CSimFpga& fpga, uint32_t deviceType,
                                                 const CSimSensorChip& chip) const
{
    const SimSensorSettings programmed = Programmed(RegistersOf(chip));
    SimFrameFormat f;
    f.mono = m_Chip && m_Chip->Mono();
    if (deviceType == kTypeOwnWindow) {
        f.width = programmed.width;
        f.height = programmed.height;
        f.bits = kWideSampleBits; // two bytes per pixel whatever the media type
        return f;
    }
    if (fpga.UsesMapB()) {
        f.width = programmed.width;
        f.height = programmed.height;
    } else {
        f.width = fpga.Register(kMapACaptureA);
        f.height = fpga.Register(kMapACaptureB);
    }
    const uint64_t pixels = uint64_t(f.width) * f.height;
    const uint32_t frameBytes = fpga.FrameBytes();
    f.bits = pixels && frameBytes >= 2 * pixels ? kWideSampleBits : kNarrowSampleBits;
    if (pixels == 0 || frameBytes < pixels)
        f.width = f.height = 0; // not set up for a frame of this size
    return f;
}

size_t CSimSceneSource::RenderProgrammedFrame(uint64_t frameNumber, const CSimFpga& fpga,
                                              uint32_t deviceType, const CSimSensorChip& chip,
                                              uint8_t* out, size_t size)
{
    return RenderFrame(frameNumber, ProgrammedFormat(fpga, deviceType, chip), RegistersOf(chip), out,
                       size);
}
