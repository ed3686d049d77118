// Runs the demo program as an application would run it, on two simulated
// cameras, and reads back the images it saved.
#include "HostPath.h"
#include "ImageDecode.h"
#include "TempFolder.h"

#include "control/ConfigDirectory.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

constexpr DWORD kDemoTimeoutMs = 120000;
constexpr char kTwoCameras[] = "memory=eeprom1,name=Left;type=300,memory=flash,name=Right";

struct ChannelMeans {
    double r = 0, g = 0, b = 0;
};

ChannelMeans MeansOf(const DecodedImage& image)
{
    ChannelMeans m;
    const double pixels = double(image.width) * image.height;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            m.r += p[0], m.g += p[1], m.b += p[2];
        }
    m.r /= pixels, m.g /= pixels, m.b /= pixels;
    return m;
}

// Settings that earlier DLL sessions left in the application-data folder
// would become the demo's: it runs as on a machine that never saw a camera.
void ClearSavedSettings()
{
    char dir[qmc::kConfigDirBytes];
    qmc::GetConfigDirectory(dir);
    if (!dir[0])
        return;
    WIN32_FIND_DATAA entry;
    const std::string folder(dir);
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileA((folder + "\\" + entry.cFileName).c_str());
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}

// Starts the demo with the simulator switched on; its exit code, or -1.
int RunDemo(const std::string& outputFolder, std::string* output)
{
    const std::string demo = HostPathFromEnv("QMC_DEMO");
    std::string command = "\"" + demo + "\" \"" + outputFolder + "\"";
    const std::string log = outputFolder + "\\demo.log";
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE logFile = CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = logFile;
    startup.hStdError = logFile;
    PROCESS_INFORMATION process{};
    SetEnvironmentVariableA("QMCAMERA_SIMULATOR", kTwoCameras);
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr);
    CloseHandle(logFile);
    if (!started)
        return -1;
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, kDemoTimeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const auto bytes = ReadFileBytes(log);
    output->assign(bytes.begin(), bytes.end());
    DeleteFileA(log.c_str());
    return static_cast<int>(code);
}

TEST(Demo, SettlesAndLeavesFourImagesOfTheScene)
{
    TempFolder folder;
    ClearSavedSettings();
    std::string output;
    ASSERT_EQ(RunDemo(folder.Path(), &output), 0) << output;
    EXPECT_NE(output.find("2 camera(s) found"), std::string::npos) << output;

    const DecodedImage png = DecodePng(folder / "last.png");
    const DecodedImage jpeg = DecodeJpeg(folder / "last.jpg");
    const DecodedImage bmp = DecodeBmp(folder / "last.bmp");
    ASSERT_TRUE(png.ok && jpeg.ok && bmp.ok) << output;
    const size_t pixels = size_t(png.width) * png.height;
    const size_t rawBytes = ReadFileBytes(folder / "last.raw").size();
    // RAW holds the camera's raw Bayer frame: one byte a pixel, or two at 12 bits.
    EXPECT_TRUE(rawBytes == pixels || rawBytes == pixels * 2) << rawBytes;
    EXPECT_EQ(png.channels, 3);
    EXPECT_EQ(jpeg.width, png.width);
    EXPECT_EQ(jpeg.height, png.height);
    EXPECT_EQ(bmp.width, png.width);
    EXPECT_GT(png.width, 0u);

    // The PNG holds exactly the image the BMP holds (stored B, G, R).
    for (uint32_t y = 0; y < png.height; y += 37)
        for (uint32_t x = 0; x < png.width; x += 41) {
            const uint8_t* p = png.At(x, y);
            const uint8_t* b = bmp.At(x, y);
            ASSERT_EQ(p[0], b[2]);
            ASSERT_EQ(p[1], b[1]);
            ASSERT_EQ(p[2], b[0]);
        }

    // The simulated chart has a strong cast (R 1.25, B 0.75); after auto
    // white balance the picture is close to neutral, and auto exposure has
    // brought it into the middle of the range rather than black or white.
    for (const DecodedImage* image : {&png, &jpeg}) {
        const ChannelMeans m = MeansOf(*image);
        SCOPED_TRACE(image == &png ? "png" : "jpeg");
        EXPECT_GT(m.g, 40.0);
        EXPECT_LT(m.g, 215.0);
        EXPECT_NEAR(m.r / m.g, 1.0, 0.12);
        EXPECT_NEAR(m.b / m.g, 1.0, 0.12);
    }
}

} // namespace
