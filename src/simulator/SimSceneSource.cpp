#include "simulator/SimSceneSource.h"

#include <algorithm>
#include <cstring>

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
