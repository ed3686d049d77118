#pragma once
// Flash of network models: records are loaded from the first address set
// and then from the second, whose sound copies win; writes and user data go
// to the second set only. Serial numbers are handed out shorter.

#include "device/FlashData.h"

class CGigeFlashData : public CFlashData {
public:
    explicit CGigeFlashData(CQMDevice* device);

    int ReadSN(char sn[32], uint32_t level) override;
};
