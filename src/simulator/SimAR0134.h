#pragma once
// The AR0134 reads its registers as the AR0130 does; its cameras carry the
// standard boards' clocks.
#include "simulator/SimAR0130.h"

class CSimAR0134 : public CSimAR0130 {
public:
    static constexpr double kStandardBoard = 1.0;

    CSimAR0134() : CSimAR0130(kStandardBoard) {}
};
