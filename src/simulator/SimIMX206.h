#pragma once
// The IMX206's register decoding: the FPGA drives its sync, so line and
// frame length come from the FPGA's sync registers at the input clock; the
// exposure is whole frames plus the lines after the shutter; the gain a
// code over 2048; the readout mode and the cropping window.
#include "simulator/SimSceneChip.h"

class CSimIMX206 : public CSimSceneChip {
public:
    // Without sync the chip does not run.
    SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const override;
    SimSensorSettings DecodeSynced(const SimRegisterRead& read, double inputClockHz,
                                   const SimFpgaSync& sync) const override;
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;
};
