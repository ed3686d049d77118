// Runs the demo program as an application would run it, on two simulated
// cameras, and reads back the images it saved.
#include "HostPath.h"
#include "ImageDecode.h"
#include "TempFolder.h"
#include "simulator/SimScene.h"

#include "control/ConfigDirectory.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kDemoTimeoutMs = 120000;
constexpr double kMaxClipped = 0.02;
constexpr double kGreyTolerance = 0.03;
constexpr double kFullScale = 255.0;
constexpr double kClearlyStronger = 10.0; // output levels
constexpr char kTwoCameras[] = "memory=eeprom1,name=Left;type=300,memory=flash,name=Right";

// Mean of each channel over a square around a checker patch's centre.
struct PatchColour {
    double c[3] = {0, 0, 0};
};

PatchColour PatchOf(const DecodedImage& image, uint32_t patch)
{
    const CSimScene::PatchSpot spot = CSimScene::CheckerPatchSpot(patch, image.width, image.height);
    PatchColour p;
    double n = 0;
    for (uint32_t y = spot.y - spot.halfSize; y <= spot.y + spot.halfSize; ++y)
        for (uint32_t x = spot.x - spot.halfSize; x <= spot.x + spot.halfSize; ++x, ++n)
            for (int c = 0; c < 3; ++c)
                p.c[c] += image.At(x, y)[c];
    for (double& v : p.c)
        v /= n;
    return p;
}

// A number the demo printed after the given text; -1 when it did not.
int PrintedNumber(const std::string& output, const std::string& before)
{
    const size_t at = output.find(before);
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + before.size());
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

TEST(Demo, SettlesAndLeavesFourImagesOfAWellExposedNeutralChart)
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

    // What the user sees. The raw frame is exposed to the target and
    // hardly clipped.
    const int target = PrintedNumber(output, "target brightness ");
    const int deadBand = PrintedNumber(output, "dead band +-");
    ASSERT_GT(target, 0) << output;
    ASSERT_GT(deadBand, 0) << output;
    EXPECT_NE(output.find("brightness inside"), std::string::npos) << output;
    const auto raw = ReadFileBytes(folder / "last.raw");
    ASSERT_EQ(raw.size(), pixels) << "the camera streams 8-bit Bayer frames at full frame";
    EXPECT_EQ(png.width, 1280u);
    EXPECT_EQ(png.height, 960u);
    double sum = 0, clipped = 0;
    for (uint8_t v : raw) {
        sum += v;
        clipped += v == 255;
    }
    EXPECT_NEAR(sum / raw.size(), target, deadBand) << output;
    EXPECT_LE(clipped / raw.size(), kMaxClipped);

    // After white balance the chart's greys are grey (within a few percent
    // of full scale: the darkest ones are only a few raw levels) and the
    // red, green and blue patches are strongest in their own channel.
    for (const DecodedImage* image : {&png, &jpeg}) {
        SCOPED_TRACE(image == &png ? "png" : "jpeg");
        for (uint32_t grey = 0; grey < CSimScene::kGreyPatches; ++grey) {
            const PatchColour p = PatchOf(*image, CSimScene::kPatchWhite + grey);
            const double mean = (p.c[0] + p.c[1] + p.c[2]) / 3;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(p.c[c], mean, kGreyTolerance * kFullScale) << "grey patch " << grey << " channel " << c;
        }
    }
    // Brighter greys are brighter: the tone curve keeps their order.
    for (uint32_t grey = 1; grey < CSimScene::kGreyPatches; ++grey)
        EXPECT_GT(PatchOf(png, CSimScene::kPatchWhite + grey - 1).c[1],
                  PatchOf(png, CSimScene::kPatchWhite + grey).c[1] + kClearlyStronger);
    const struct {
        uint32_t patch;
        int channel;
    } primaries[] = {{CSimScene::kPatchRed, 0}, {CSimScene::kPatchGreen, 1}, {CSimScene::kPatchBlue, 2}};
    for (const auto& primary : primaries) {
        const PatchColour p = PatchOf(png, primary.patch);
        for (int c = 0; c < 3; ++c) {
            if (c == primary.channel)
                continue;
            EXPECT_GT(p.c[primary.channel], p.c[c] + kClearlyStronger) << "patch " << primary.patch << " channel " << c;
        }
    }
}

} // namespace
