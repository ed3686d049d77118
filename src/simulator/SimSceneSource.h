#pragma once
// The image side of one simulated camera's sensor: decodes the chip's
// registers through its chip model, applies them one frame late as a real
// sensor does, and renders the scene into frame images for the stream side.
#include "simulator/SimScene.h"
#include "simulator/SimSceneChip.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CSimFpga;
class CSimSensorChip;

// What the library programmed into one camera, as far as the sensor's
// image and timing depend on it.
struct SimProgrammedCamera {
    uint32_t deviceType;
    const CSimFpga& fpga;
    const CSimSensorChip& chip;
    std::optional<uint8_t> clockByte; // the map-B clock synthesiser's byte, once sent
};

class CSimSceneSource {
public:
    // What a chip without a model of its own is taken to be programmed to.
    static constexpr double kUnmodelledExposureUs = CSimScene::kFullScaleExposureUs / 4;

    // ... and the frame time it is taken to run at.
    static constexpr double kUnmodelledFrameTimeUs = 33333.0;

    explicit CSimSceneSource(uint32_t sensorId);

    CSimScene& Scene() { return m_Scene; }
    bool HasChipModel() const { return m_Chip != nullptr; }
    bool TriggersFrame(uint16_t reg, uint16_t value) const { return m_Chip && m_Chip->TriggersFrame(reg, value); }
    bool Mono() const { return m_Mono; }

    // What the registers say now at the chip's input clock.
    SimSensorSettings Programmed(const SimRegisterRead& read, double inputClockHz,
                                 const SimFpgaSync& sync = {}) const;
    // What frame frameNumber is exposed with: the registers as they were
    // when the frame before it began. Asking twice for a frame changes nothing.
    SimSensorSettings SettingsForFrame(uint64_t frameNumber, const SimRegisterRead& read,
                                       double inputClockHz, const SimFpgaSync& sync = {});

    // Renders frame frameNumber; returns the bytes written (at most size).
    size_t RenderFrame(uint64_t frameNumber, const SimFrameFormat& format,
                       const SimRegisterRead& read, double inputClockHz, uint8_t* out, size_t size,
                       const SimFpgaSync& sync = {});

    // The chip's input clock as the camera's board and what the library
    // programmed make it.
    double InputClockHz(const SimProgrammedCamera& camera) const;
    // The line and frame length the FPGA's sync registers give (map A).
    static SimFpgaSync FpgaSyncOf(const SimProgrammedCamera& camera);
    // The chip's settings now, timing included.
    SimSensorSettings Programmed(const SimProgrammedCamera& camera) const;

    // Reads the chip's register file; registers not written since power-on
    // or the chip's last register reset read as the chip model's power-on values.
    SimRegisterRead RegistersOf(const CSimSensorChip& chip) const;

    // The frame the camera is set up to send: on map A the FPGA's capture
    // window (every third pixel each way while the capture word's skip bit is
    // set, or the step that makes it the frame bytes' size), on map B the
    // chip's own window, the sample width from the capture word's 16-bit
    // flag; on type 303 the chip's window at two bytes per pixel; on cameras
    // without FPGA capture the chip's window at the size of streamBytes, what
    // the stream sends per frame. Width 0 when no frame completes.
    SimFrameFormat ProgrammedFormat(const SimProgrammedCamera& camera, size_t streamBytes = 0) const;
    // Whether the FPGA completes frames as programmed: not while its frame
    // bytes, capture window and the chip's window disagree so that it waits
    // for pixels the chip never sends.
    bool SendsFrames(const SimProgrammedCamera& camera) const;

    // Renders frame frameNumber as the camera is programmed; what the stream
    // side puts behind each frame header. size is what the stream sends.
    size_t RenderProgrammedFrame(uint64_t frameNumber, const SimProgrammedCamera& camera, uint8_t* out,
                                 size_t size);

    // How long the camera takes per frame as programmed: the chip's frame
    // time, or its exposure where that is longer.
    double FramePeriodUs(const SimProgrammedCamera& camera) const;

private:
    bool CacheMatches(const SimFrameFormat& format, const SimSensorSettings& s) const;

    std::unique_ptr<CSimSceneChip> m_Chip;
    bool m_Mono;
    CSimScene m_Scene;

    uint32_t m_DeviceType = 0; // the board the last programmed frame came from
    bool m_Started = false;
    uint64_t m_FrameNumber = 0;
    SimSensorSettings m_Active;   // exposes the current frame
    SimSensorSettings m_Latched;  // taken at the current frame's start, for the next

    // The last image, reused while nothing that shapes it changes.
    std::vector<uint8_t> m_Image;
    SimFrameFormat m_ImageFormat;
    double m_ImageExposureUs = -1.0;
    double m_ImageGain = -1.0;
    SimGeometry m_ImageGeometry;
    double m_ImageBlackLevel = 0.0;
    uint64_t m_ImageRevision = 0;
};
