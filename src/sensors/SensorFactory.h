#pragma once
// Makes sensor drivers by sensor id and checks the chip's identity where its
// class reads one. The maker table is data: each chip driver adds its row.
#include "sensors/SensorInf.h"

#include <cstdint>
#include <memory>
#include <span>

class imginf;

using SensorMaker = std::unique_ptr<SensorInf> (*)(uint32_t sensorId, imginf& device);

struct SensorMakerEntry {
    uint32_t sensorId;
    SensorMaker make;
};

class CSensorFactory {
public:
    static constexpr uint32_t kFirstSensorId = 1;
    static constexpr uint32_t kLastSensorId = 18;

    explicit CSensorFactory(std::span<const SensorMakerEntry> makers) : m_Makers(makers) {}

    // The factory of the library's own drivers.
    static const CSensorFactory& BuiltIn();

    // Null for an id outside the known ones or without a driver.
    std::unique_ptr<SensorInf> Create(uint32_t sensorId, imginf* device) const;
    // As Create, but ids that have a chip-id probe must pass it first.
    std::unique_ptr<SensorInf> CreateProbed(uint32_t sensorId, imginf* device) const;
    // 0 when the chip answers the id's expected chip id, -56 when it answers
    // another, the status of a failed step otherwise; 0 for ids without a probe.
    int Probe(uint32_t sensorId, imginf* device) const;

private:
    SensorMaker MakerFor(uint32_t sensorId) const;

    std::span<const SensorMakerEntry> m_Makers;
};
