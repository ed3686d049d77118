/*
 * The seam's way to the real system: ListInterfaces enumerates the present device interfaces
 * through SetupAPI, and the other methods hand their arguments to the Win32 call of the same
 * purpose. For each interface the path is fetched first, because that call also fills in the
 * device record from which the driver version and description are read. A part that cannot be read
 * stays empty and does not end the listing.
 */
#include "platform/Win32DriverSeam.h"

#include <setupapi.h>

#include <memory>

namespace {

// 520 bytes, room for 260 UTF-16 characters.
constexpr DWORD kDescriptionBytes = 260 * sizeof(wchar_t);

// Closes the device-information set on every path.
struct DeviceInfoSet {
    HDEVINFO set;
    ~DeviceInfoSet()
    {
        // SetupDiGetClassDevsW reports failure with INVALID_HANDLE_VALUE, not null.
        if (set != INVALID_HANDLE_VALUE)
            SetupDiDestroyDeviceInfoList(set);
    }
};

std::optional<std::wstring> InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& iface,
                                          SP_DEVINFO_DATA& device)
{
    DWORD needed = 0;
    // Called without a buffer this is expected to fail; it is made for the size it leaves in
    // needed. A size still 0, or too small for the structure, means there is no path to fetch.
    SetupDiGetDeviceInterfaceDetailW(set, &iface, nullptr, 0, &needed, nullptr);
    if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return std::nullopt;
    auto storage = std::make_unique<uint8_t[]>(needed);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.get());
    // SetupAPI wants the size of the fixed structure here, not that of the whole allocation, and
    // refuses the call otherwise. The device record needs its own size set as well before it can
    // be filled.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    device.cbSize = sizeof(SP_DEVINFO_DATA);
    if (!SetupDiGetDeviceInterfaceDetailW(set, &iface, detail, needed, nullptr, &device))
        return std::nullopt;
    // Bounds the search for the terminator to the allocation: the path starts 4 bytes in, so
    // needed = 204 leaves at most (204 - 4) / 2 = 100 characters.
    const std::size_t maxChars = (needed - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) /
                                 sizeof(wchar_t);
    return std::wstring(detail->DevicePath, wcsnlen(detail->DevicePath, maxChars));
}

std::optional<uint64_t> DriverVersion(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    // The list of compatible drivers has to be built before it can be enumerated; the version is
    // taken from its first entry, index 0. The list belongs to the device set and goes with it.
    if (!SetupDiBuildDriverInfoList(set, &device, SPDIT_COMPATDRIVER))
        return std::nullopt;
    SP_DRVINFO_DATA_V2_W info = {};
    info.cbSize = sizeof(info);
    if (!SetupDiEnumDriverInfoW(set, &device, SPDIT_COMPATDRIVER, 0, &info))
        return std::nullopt;
    return static_cast<uint64_t>(info.DriverVersion);
}

std::optional<std::wstring> Description(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    wchar_t text[kDescriptionBytes / sizeof(wchar_t)] = {};
    // Offers one character less than the array holds, 518 of 520 bytes, so the last element stays
    // zero and the text is terminated even if the registry value is not.
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_DEVICEDESC, nullptr,
                                           reinterpret_cast<BYTE*>(text), kDescriptionBytes - sizeof(wchar_t),
                                           nullptr))
        return std::nullopt;
    return std::wstring(text, wcsnlen(text, std::size(text)));
}

} // namespace

std::vector<DeviceInterfaceEntry> CWin32DriverSeam::ListInterfaces(const GUID& interfaceClass)
{
    std::vector<DeviceInterfaceEntry> entries;
    DeviceInfoSet devices{SetupDiGetClassDevsW(&interfaceClass, nullptr, nullptr,
                                               DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)};
    if (devices.set == INVALID_HANDLE_VALUE)
        return entries;
    SP_DEVICE_INTERFACE_DATA iface = {};
    iface.cbSize = sizeof(iface);
    // Ends at the first index the system refuses, normally the one past the last interface.
    for (DWORD member = 0;
         SetupDiEnumDeviceInterfaces(devices.set, nullptr, &interfaceClass, member, &iface); ++member) {
        DeviceInterfaceEntry entry;
        SP_DEVINFO_DATA device = {};
        entry.path = InterfacePath(devices.set, iface, device);
        // Without a path the device record was not filled, so the other two parts cannot be asked
        // for.
        if (entry.path) {
            entry.driverVersion = DriverVersion(devices.set, device);
            entry.description = Description(devices.set, device);
        }
        // An entry without a path is still listed; callers have to test each part before using it.
        entries.push_back(std::move(entry));
    }
    return entries;
}

HANDLE CWin32DriverSeam::CreateFileA(const char* path, DWORD access, DWORD share, DWORD creation,
                                     DWORD flags)
{
    // The global :: is needed in these methods, as the plain name would call the method itself.
    return ::CreateFileA(path, access, share, nullptr, creation, flags, nullptr);
}

BOOL CWin32DriverSeam::CloseHandle(HANDLE handle)
{
    return ::CloseHandle(handle);
}

BOOL CWin32DriverSeam::DeviceIoControl(HANDLE handle, DWORD code, const void* in, DWORD inBytes,
                                       void* out, DWORD outBytes, DWORD* returned,
                                       OVERLAPPED* overlapped)
{
    // The Win32 signature takes a non-const input pointer, hence the cast.
    return ::DeviceIoControl(handle, code, const_cast<void*>(in), inBytes, out, outBytes, returned,
                             overlapped);
}

BOOL CWin32DriverSeam::ReadFile(HANDLE handle, void* buffer, DWORD bytes, DWORD* read,
                                OVERLAPPED* overlapped)
{
    return ::ReadFile(handle, buffer, bytes, read, overlapped);
}

BOOL CWin32DriverSeam::CancelIo(HANDLE handle)
{
    return ::CancelIo(handle);
}

BOOL CWin32DriverSeam::CancelIoEx(HANDLE handle, OVERLAPPED* overlapped)
{
    return ::CancelIoEx(handle, overlapped);
}

bool CWin32DriverSeam::AssociateWithCompletionPort(HANDLE handle, HANDLE port, ULONG_PTR key,
                                                   DWORD concurrency)
{
    // Given an existing port, the call ties the handle to it and returns that port, or null on
    // failure.
    return ::CreateIoCompletionPort(handle, port, key, concurrency) != nullptr;
}
