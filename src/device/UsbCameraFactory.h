#pragma once
// Enumerates the camera driver's device-interface class through the driver
// seam and makes one opened CWinUsbCamera per device that answers.
#include "device/CameraFactory.h"

#include <cstddef>
#include <functional>

class CUsbCameraFactory : public CCameraFactory {
public:
    static constexpr char kDefaultDriverVersion[] = "1.0.0.0";
    static constexpr char kUnnamedDescription[] = "(Unnamed  device)";

    int EnumerateAll(std::vector<std::shared_ptr<CQMDevice>>& devices) override;
    int EnumerateNew(std::list<std::shared_ptr<CQMDevice>>& devices) override;

private:
    // Calls take for every present device that opens and answers and whose
    // path skip does not refuse.
    static void Enumerate(const std::function<bool(const char* path)>& skip,
                          const std::function<void(std::shared_ptr<CQMDevice>)>& take);
};
