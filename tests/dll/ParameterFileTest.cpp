// Through the DLL: a parameter file with random settings is refused with
// nothing changed, a stored "SAVE" file that cannot be taken gives the
// factory settings at the next open (the file kept), and a file is on the
// disk before it replaces the old one.
#include "DllApi.h"
#include "ImportHook.h"


#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 3000;
constexpr size_t kImageSettingsOffset = 568;
constexpr size_t kImageSettingsBytes = 240;

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Magic, version and device kind as the camera wrote them; random settings.
std::vector<uint8_t> Scrambled(std::vector<uint8_t> file, uint32_t seed)
{
    std::mt19937 random(seed);
    for (size_t i = kImageSettingsOffset; i < kImageSettingsOffset + kImageSettingsBytes; ++i)
        file[i] = static_cast<uint8_t>(random());
    return file;
}

std::string TempPath(const char* name)
{
    char dir[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

bool GetsFrames(const DllApi& api, CameraHandle h)
{
    for (int i = 0; i < 2; ++i) {
        CameraFrameHandle frame = nullptr;
        if (api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs) != CAMERA_STATUS_SUCCESS)
            return false;
        api.CameraReleaseFrameHandle(h, frame);
    }
    return true;
}

struct Settings {
    int speed = -1, trigger = -1, lut = -1, resolution = -1;
    bool operator==(const Settings&) const = default;
};

void PrintTo(const Settings& s, std::ostream* os)
{
    *os << "speed " << s.speed << ", trigger " << s.trigger << ", lut " << s.lut << ", resolution " << s.resolution;
}

Settings Read(const DllApi& api, CameraHandle h)
{
    Settings s;
    api.CameraGetFrameSpeed(h, &s.speed);
    api.CameraGetTriggerMode(h, &s.trigger);
    api.CameraGetLutMode(h, &s.lut);
    api.CameraGetResolution(h, &s.resolution);
    return s;
}

class ParameterFiles : public DllSimulatorTest {};

TEST_F(ParameterFiles, AFileWithRandomSettingsIsRefusedAndChangesNothing)
{
    const std::string good = TempPath("qmc_good.bin"), bad = TempPath("qmc_bad.bin");
    CameraHandle h = OpenFirst();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(api.CameraSaveParameterToFile(h, good.c_str()), CAMERA_STATUS_SUCCESS);
    const std::vector<uint8_t> file = ReadAll(good);
    ASSERT_GT(file.size(), kImageSettingsOffset + kImageSettingsBytes);
    const Settings before = Read(api, h);
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        WriteAll(bad, Scrambled(file, seed));
        EXPECT_EQ(api.CameraReadParameterFromFile(h, bad.c_str()), CAMERA_STATUS_FAILED);
        EXPECT_TRUE(Read(api, h) == before);
        EXPECT_TRUE(GetsFrames(api, h));
    }
    // The file the camera wrote itself is still taken.
    EXPECT_EQ(api.CameraReadParameterFromFile(h, good.c_str()), CAMERA_STATUS_SUCCESS);
    EXPECT_TRUE(GetsFrames(api, h));
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
    DeleteFileA(good.c_str());
    DeleteFileA(bad.c_str());
}

TEST_F(ParameterFiles, ABadSaveFileGivesTheFactorySettingsAtTheNextOpenAndIsKept)
{
    const std::string save = SavedSettingsPath();
    ASSERT_FALSE(save.empty());
    // Without a stored file the first open has the factory settings; a file
    // another test left would give its own.
    DeleteFileA(save.c_str());
    CameraHandle h = OpenFirst(false);
    ASSERT_NE(h, nullptr);
    const Settings factory = Read(api, h);
    ASSERT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS); // writes "SAVE"

    const std::vector<uint8_t> written = ReadAll(save);
    ASSERT_GT(written.size(), kImageSettingsOffset + kImageSettingsBytes) << save;
    const std::vector<uint8_t> broken = Scrambled(written, 9);
    WriteAll(save, broken);

    // The next open reads the stored file anew, as another process would.
    const DllApi& fresh = api;
    int count = 0;
    ASSERT_EQ(fresh.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(fresh.CameraInit(&h, 0), CAMERA_STATUS_SUCCESS);
    EXPECT_TRUE(ReadAll(save) == broken) << "the file is kept as it was";
    EXPECT_EQ(Read(fresh, h), factory);
    ASSERT_EQ(fresh.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    EXPECT_TRUE(GetsFrames(fresh, h));
    EXPECT_EQ(fresh.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

// Calls the DLL makes, in order: the handle flushed and the file moved.
struct FileCalls {
    static inline std::vector<std::string> log;
    static inline decltype(&FlushFileBuffers) flush = nullptr;
    static inline decltype(&MoveFileExA) move = nullptr;
    static BOOL WINAPI Flush(HANDLE file)
    {
        log.push_back("flush");
        return flush(file);
    }
    static BOOL WINAPI Move(const char* from, const char* to, DWORD flags)
    {
        log.push_back(std::string("move ") + to);
        return move(from, to, flags);
    }
};

TEST_F(ParameterFiles, AFileIsFlushedToTheDiskBeforeItReplacesTheOldOne)
{
    CameraHandle h = OpenFirst(false);
    ASSERT_NE(h, nullptr);
    FileCalls::flush = reinterpret_cast<decltype(&FlushFileBuffers)>(
        HookImport(dll.Module(), "KERNEL32.dll", "FlushFileBuffers", reinterpret_cast<void*>(&FileCalls::Flush)));
    FileCalls::move = reinterpret_cast<decltype(&MoveFileExA)>(
        HookImport(dll.Module(), "KERNEL32.dll", "MoveFileExA", reinterpret_cast<void*>(&FileCalls::Move)));
    ASSERT_NE(FileCalls::flush, nullptr) << "the library never flushes a file";
    ASSERT_NE(FileCalls::move, nullptr);
    const std::string path = TempPath("qmc_flushed.bin");
    FileCalls::log.clear();
    ASSERT_EQ(api.CameraSaveParameterToFile(h, path.c_str()), CAMERA_STATUS_SUCCESS);
    const std::vector<std::string> expected = {"flush", "move " + path};
    EXPECT_EQ(FileCalls::log, expected);
    HookImport(dll.Module(), "KERNEL32.dll", "FlushFileBuffers", reinterpret_cast<void*>(FileCalls::flush));
    HookImport(dll.Module(), "KERNEL32.dll", "MoveFileExA", reinterpret_cast<void*>(FileCalls::move));
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
    DeleteFileA(path.c_str());
}

} // namespace
