#pragma once
// The library's own version text, as CameraSdkGetVersionString hands it out
// and the device-information page shows it.

namespace qmc {

inline constexpr char kLibraryVersion[] = "V1.6.2.1";
static_assert(sizeof(kLibraryVersion) <= 32);

} // namespace qmc
