/*
 * Saves the parameter record and three lookup tables as one file and reads them back, also from
 * two older layouts. Writing fills a temporary file, flushes and closes it, then moves it over the
 * target, all under one mutex. Reading picks a reader by the first two words; each reader that
 * succeeds leaves the file position at the tables, so GetCfgFile reads those the same way for
 * every layout.
 */
#include "control/ParameterFile.h"

#include "control/DebugLog.h"
#include "control/ParameterRecord.h"

#include <windows.h>
#include <io.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qmc {
namespace {

constexpr size_t kRecordBytesV2 = 1096;
constexpr size_t kV2FrameCountOffset = 808;
constexpr size_t kV2DelayOffset = 816;
// Up to this offset both versions share one layout, so a single copy takes them; the two trigger
// words behind it are placed one by one.
constexpr size_t kV2CopiedBytes = offsetof(CameraParameterRecord, triggerFrameCount); // 808
constexpr uint32_t kVersion2 = 2;

constexpr size_t kLegacyRecordBytes = 1640;
constexpr size_t kLegacyGapBytes = 256;
constexpr size_t kLegacyMarkerOffset = 1568;
constexpr char kLegacyMarker[] = "QMCamera Better And Better!"; // compared with its terminator
constexpr uint32_t kLegacyGamma = 100;
constexpr uint32_t kLegacyLutContrast = 100;
constexpr uint32_t kLegacyInputSignalType = 0;
static_assert(kLegacyMarkerOffset + sizeof(kLegacyMarker) <= kLegacyRecordBytes);

constexpr char kTempSuffix[] = ".tmp";

// Where each field of the older layout goes in the current record.
struct LegacyMove {
    size_t from;
    size_t size;
    size_t to;
};
// Source offsets count from the start of the 1640-byte body. The window reference at 656, for
// example, is 100 bytes long, so bytes 656 to 755 go to 216 to 315 of the record. Fields not
// listed keep what the record held unless SetLegacyDefaults sets them.
constexpr LegacyMove kLegacyMoves[] = {
    {48, 4, offsetof(CameraParameterRecord, aeMethod)},
    {52, 4, offsetof(CameraParameterRecord, awbMethod)},
    {56, 4, offsetof(CameraParameterRecord, bayerMode)},
    {60, 4, offsetof(CameraParameterRecord, bayerThreshold)},
    {64, sizeof(CameraImageSettings), offsetof(CameraParameterRecord, image)},
    {308, 1, offsetof(CameraParameterRecord, m_bAeWinVisible)},
    {312, 1, offsetof(CameraParameterRecord, m_bWbWinVisible)},
    {420, sizeof(CameraResolution), offsetof(CameraParameterRecord, customResolution)},
    {512, sizeof(CameraCrossLine) * CAMERA_CROSS_LINE_COUNT, offsetof(CameraParameterRecord, m_CrossLine)},
    {656, sizeof(CameraWindowReference), offsetof(CameraParameterRecord, aeWindowRef)},
    {756, sizeof(CameraWindowReference), offsetof(CameraParameterRecord, wbWindowRef)},
    {948, sizeof(CameraResolution), offsetof(CameraParameterRecord, snapResolution)},
    {1632, 4, offsetof(CameraParameterRecord, deviceKind)},
};

// Atomic, so the opener can be swapped while another thread opens a file; null means fopen.
std::atomic<CfgFileOpener> g_opener{nullptr};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FILE* OpenCfg(const char* path, const char* mode)
{
    const CfgFileOpener opener = g_opener.load();
    return opener ? opener(path, mode) : std::fopen(path, mode);
}

bool ReadExact(FILE* file, void* data, size_t bytes)
{
    return std::fread(data, 1, bytes, file) == bytes;
}

bool WriteExact(FILE* file, const void* data, size_t bytes)
{
    return std::fwrite(data, 1, bytes, file) == bytes;
}

uint32_t WordAt(const uint8_t* bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

uint8_t* BytesOf(CameraParameterRecord& rec) { return reinterpret_cast<uint8_t*>(&rec); }

bool ReadVersion2(FILE* file, CameraParameterRecord& rec)
{
    std::array<uint8_t, kRecordBytesV2> body{};
    if (!ReadExact(file, body.data(), body.size()))
        return false;
    // The record is touched only after the whole body was read. Inputs, outputs and media type are
    // not taken from the body and keep what the record already holds.
    std::memcpy(&rec, body.data(), kV2CopiedBytes);
    rec.triggerFrameCount = WordAt(body.data(), kV2FrameCountOffset);
    // The delay sits at 816 in the file but at 812 in the record, so it cannot be part of the
    // block copy.
    rec.triggerDelay = WordAt(body.data(), kV2DelayOffset);
    rec.version = CAMERA_PARAMETER_VERSION; // the record now has the current layout
    rec.packetSize = kDefaultPacketSize;
    rec.transferMode = 0;
    return true;
}

// The values the older layout did not have.
void SetLegacyDefaults(CameraParameterRecord& rec)
{
    rec.magic = CAMERA_PARAMETER_MAGIC;
    rec.version = CAMERA_PARAMETER_VERSION;
    // These image fields lie inside the block that ReadLegacy has just copied; set before that
    // copy, they would be lost.
    rec.image.gamma = kLegacyGamma;
    rec.image.lutContrast = kLegacyLutContrast;
    rec.image.lutMode = 0;
    rec.image.lutPreset = 0;
    rec.triggerFrameCount = kDefaultTriggerFrameCount;
    rec.triggerDelay = 0;
    rec.inputs[0].mode = kInputModeTrigger;
    rec.inputs[0].signalType = kLegacyInputSignalType;
    rec.inputs[0].jitterTime = kDefaultJitterTime;
    rec.outputs[0].strobeMode = 0;
    rec.outputs[0].strobeDelay = 0;
    rec.outputs[0].strobePolarity = kDefaultStrobePolarity;
    rec.outputs[0].strobePulseWidth = kDefaultStrobePulseWidth;
    rec.packetSize = kDefaultPacketSize;
    rec.transferMode = 0;
}

bool ReadLegacy(FILE* file, CameraParameterRecord& rec)
{
    std::vector<uint8_t> body(kLegacyRecordBytes);
    if (!ReadExact(file, body.data(), body.size()))
        return false;
    // Without a magic, the marker is what identifies the older layout; it is checked before
    // anything is copied into the record.
    if (std::memcmp(body.data() + kLegacyMarkerOffset, kLegacyMarker, sizeof(kLegacyMarker)) != 0)
        return false;
    for (const LegacyMove& move : kLegacyMoves)
        std::memcpy(BytesOf(rec) + move.to, body.data() + move.from, move.size);
    SetLegacyDefaults(rec);
    std::array<uint8_t, kLegacyGapBytes> gap{};
    // Steps over the gap, so that the next read meets the tables at 1640 + 256 = 1896; a file
    // ending inside it is refused.
    return ReadExact(file, gap.data(), gap.size());
}

// Step by step as the file's first two words say; false for any other
// version or a file that ends early.
bool ReadRecord(FILE* file, CameraParameterRecord& rec)
{
    uint32_t head[2] = {};
    // The two words are only looked at here: rewinding lets each reader take its body from offset
    // 0.
    if (!ReadExact(file, head, sizeof(head)) || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    if (head[0] != CAMERA_PARAMETER_MAGIC)
        return ReadLegacy(file, rec);
    if (head[1] == CAMERA_PARAMETER_VERSION)
        return ReadExact(file, &rec, kRecordBytesV3);
    if (head[1] == kVersion2)
        return ReadVersion2(file, rec);
    return false;
}

bool WriteBody(const std::string& path, const CameraParameterRecord& rec,
               const uint16_t* const (&luts)[kLutCount])
{
    FILE* raw = OpenCfg(path.c_str(), "wb");
    if (!raw)
        return false;
    bool ok = WriteExact(raw, &rec, kRecordBytesV3);
    for (const uint16_t* lut : luts)
        ok = ok && WriteExact(raw, lut, kLutBytes);
    ok = ok && std::fflush(raw) == 0;
    // On the disk before it replaces the old file: a crash in between must
    // not leave an empty file behind the old name.
    ok = ok && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(raw)))) != 0;
    // Kept apart from ok, so that the file is closed after a failed write too; Windows refuses to
    // move or delete a file the C runtime holds open.
    const bool closed = std::fclose(raw) == 0;
    return ok && closed;
}

// Writers of one process take turns, so that two never share a temporary file.
std::mutex& WriteMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

void SetCfgFileOpener(CfgFileOpener opener) { g_opener.store(opener); }

int CreateCfgFile(const char* path, CameraParameterRecord* rec,
                  const uint16_t* lutR, const uint16_t* lutG, const uint16_t* lutB)
{
    if (!path || !rec || !lutR || !lutG || !lutB)
        return CAMERA_STATUS_FAILED;
    // Set before the write, so the caller's record carries them even when the file cannot be
    // written.
    rec->magic = CAMERA_PARAMETER_MAGIC;
    rec->version = CAMERA_PARAMETER_VERSION;
    const uint16_t* const luts[kLutCount] = {lutR, lutG, lutB};
    // In the same folder as the target, so the move is a rename and needs no copying.
    const std::string temp = std::string(path) + kTempSuffix;

    std::lock_guard lock(WriteMutex());
    if (WriteBody(temp, *rec, luts)
        && MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return CAMERA_STATUS_SUCCESS;
    DeleteFileA(temp.c_str());
    DebugLogA("CreateCfgFile err:%s\n", path);
    return CAMERA_STATUS_FAILED;
}

int GetCfgFile(const char* path, CameraParameterRecord* rec,
               uint16_t* lutR, uint16_t* lutG, uint16_t* lutB)
{
    if (!rec || !path || !lutR || !lutG || !lutB)
        return CAMERA_STATUS_FAILED;
    FilePtr file(OpenCfg(path, "rb"));
    if (!file) {
        DebugLog(L"GetCfgFile err:%hs\n", path);
        return CAMERA_STATUS_FAILED;
    }
    // Everything goes into copies first: a bad file changes nothing.
    CameraParameterRecord read = *rec;
    // Defaults go in first and the file's values overwrite them. What neither sets stays the
    // caller's, such as sensorMediaType with a version 2 file.
    SetDefaults(&read);
    std::vector<uint16_t> tables(kLutCount * kLutEntries);
    // After the record the position is 1208, 1096 or 1896, by layout. A file cut short in its last
    // table fails like one cut in the record.
    if (!ReadRecord(file.get(), read) || !ReadExact(file.get(), tables.data(), kLutCount * kLutBytes))
        return CAMERA_STATUS_FAILED;
    FixUpReadRecord(read);

    *rec = read;
    uint16_t* const luts[kLutCount] = {lutR, lutG, lutB};
    // Table i starts at entry i * 4096: R at 0, G at 4096, B at 8192.
    for (size_t i = 0; i < kLutCount; ++i)
        std::memcpy(luts[i], tables.data() + i * kLutEntries, kLutBytes);
    return CAMERA_STATUS_SUCCESS;
}

} // namespace qmc
