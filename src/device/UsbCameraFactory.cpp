#include "device/UsbCameraFactory.h"

#include "device/WinUsbCamera.h"
#include "platform/DriverInterface.h"
#include "platform/DriverSeam.h"
#include "QMCamera.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kTextBytes = 260;
constexpr std::size_t kVersionChars = 32;
constexpr char kVersionFormat[] = "V%u.%u.%u.%u";

// The system code page, as CreateFileA expects the path; false when the text
// does not fit, so that nothing cut short is ever used as a path.
bool ToAnsi(const std::wstring& text, char (&out)[kTextBytes])
{
    out[0] = '\0';
    const int got = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out, int(kTextBytes),
                                        nullptr, nullptr);
    out[kTextBytes - 1] = '\0';
    return got > 0;
}

void VersionText(const std::optional<uint64_t>& version, char (&out)[kVersionChars])
{
    if (!version) {
        std::snprintf(out, sizeof(out), "%s", CUsbCameraFactory::kDefaultDriverVersion);
        return;
    }
    const uint32_t high = uint32_t(*version >> 32);
    const uint32_t low = uint32_t(*version);
    std::snprintf(out, sizeof(out), kVersionFormat, unsigned(high >> 16), unsigned(high & 0xFFFF),
                  unsigned(low >> 16), unsigned(low & 0xFFFF));
}

} // namespace

int CUsbCameraFactory::EnumerateAll(std::vector<std::shared_ptr<CQMDevice>>& devices)
{
    Enumerate([](const char*) { return false; },
              [&](std::shared_ptr<CQMDevice> device) { devices.push_back(std::move(device)); });
    return CAMERA_STATUS_SUCCESS;
}

int CUsbCameraFactory::EnumerateNew(std::list<std::shared_ptr<CQMDevice>>& devices)
{
    const auto known = [&](const char* path) {
        for (const auto& device : devices)
            if (device && device->IsSamePath(path))
                return true;
        return false;
    };
    Enumerate(known, [&](std::shared_ptr<CQMDevice> device) { devices.push_back(std::move(device)); });
    return CAMERA_STATUS_SUCCESS;
}

void CUsbCameraFactory::Enumerate(const std::function<bool(const char* path)>& skip,
                                  const std::function<void(std::shared_ptr<CQMDevice>)>& take)
{
    // Failures are not reported: a camera that cannot be opened or does not
    // answer is simply not listed.
    for (const DeviceInterfaceEntry& entry : CDriverSeam::Get()->ListInterfaces(kCameraInterfaceClass)) {
        char path[kTextBytes];
        if (!entry.path || !ToAnsi(*entry.path, path))
            continue;
        char version[kVersionChars];
        VersionText(entry.driverVersion, version);
        char description[kTextBytes];
        if (!entry.description || !ToAnsi(*entry.description, description))
            std::snprintf(description, sizeof(description), "%s", kUnnamedDescription);
        if (skip(path))
            continue;
        auto device = std::make_shared<CWinUsbCamera>(path, description, version);
        if (device->OpenDevice(0) == CAMERA_STATUS_SUCCESS && device->IsConnected())
            take(std::move(device));
    }
}
