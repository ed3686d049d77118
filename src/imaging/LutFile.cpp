/*
 * Converts a tone curve to and from its file bytes through a local buffer of the full file size,
 * composing each entry by shifts so that the machine's byte order does not matter.
 */
#include "imaging/LutFile.h"

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

int ReadLutFile(const char* path, IspLut& table)
{
    if (!path)
        return CAMERA_STATUS_FAILED;
    File file(std::fopen(path, "rb"));
    if (!file)
        return CAMERA_STATUS_FAILED;
    uint8_t bytes[kLutFileBytes];
    // The whole read is checked before the first entry is stored, so a short file leaves the table
    // as it was.
    if (std::fread(bytes, 1, sizeof bytes, file.get()) != sizeof bytes)
        return CAMERA_STATUS_FAILED;
    // Low byte first: 0x34, 0x12 becomes 0x1234.
    for (int i = 0; i < kLutEntries; ++i)
        table[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return CAMERA_STATUS_SUCCESS;
}

int WriteLutFile(const char* path, const IspLut& table)
{
    if (!path)
        return CAMERA_STATUS_FAILED;
    uint8_t bytes[kLutFileBytes];
    for (int i = 0; i < kLutEntries; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(table[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(table[i] >> 8);
    }
    File file(std::fopen(path, "wb"));
    if (!file)
        return CAMERA_STATUS_FAILED;
    if (std::fwrite(bytes, 1, sizeof bytes, file.get()) != sizeof bytes)
        return CAMERA_STATUS_FAILED;
    // Buffered bytes may reach the disk only at closing, so its result counts; release prevents a
    // second close.
    if (std::fclose(file.release()) != 0)
        return CAMERA_STATUS_FAILED;
    return CAMERA_STATUS_SUCCESS;
}
