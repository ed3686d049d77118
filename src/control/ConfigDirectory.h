#pragma once
// The folder of the parameter files: "JXConfig" under the user's
// application-data folder, as a path in the ANSI code page.

#include <cstddef>

namespace qmc {

constexpr size_t kConfigDirBytes = 256;

// Fills out with the folder, creating it when it is missing (an existing
// folder is fine). Empty when the shell names no application-data folder or
// the path has no exact ANSI form that fits.
void GetConfigDirectory(char (&out)[kConfigDirBytes]);

// Tests put the folder elsewhere (created like the real one); null or an
// empty text goes back to the shell's folder.
void SetConfigDirectoryOverride(const char* dir);

} // namespace qmc
