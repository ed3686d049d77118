/*
 * Tests what the library's entry points share: the log switch read from an ini file, the debug
 * log's line format, the wrappers that turn a handle into a guarded call, and the version text.
 * The log switch and the set of open cameras belong to the process, so a test that changes one
 * restores it before it ends. The wrapper tests register the address of a plain int as a handle,
 * which is enough because their callables never use the camera reference.
 */
#include "QMCamera.h"
#include "api/ApiForms.h"
#include "control/DebugLog.h"
#include "control/ModuleState.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// A folder of its own under %TEMP% holding a stand-in module path and,
// optionally, a JXConfig.ini beside it.
class IniFolder {
public:
    explicit IniFolder(const char* iniText)
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test processes that run at once apart, and the counter keeps the
        // folders of one process apart: process 1234 gets qmc_ini_1234_1, then qmc_ini_1234_2.
        m_dir = std::wstring(temp) + L"qmc_ini_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::to_wstring(++s_counter);
        CreateDirectoryW(m_dir.c_str(), nullptr);
        if (iniText) {
            HANDLE f = CreateFileW((m_dir + L"\\JXConfig.ini").c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            DWORD written = 0;
            WriteFile(f, iniText, static_cast<DWORD>(std::strlen(iniText)), &written, nullptr);
            CloseHandle(f);
        }
    }
    ~IniFolder()
    {
        // The file has to go first, since RemoveDirectoryW removes only an empty folder. Without
        // an ini the delete merely fails.
        DeleteFileW((m_dir + L"\\JXConfig.ini").c_str());
        RemoveDirectoryW(m_dir.c_str());
    }
    std::wstring ModulePath() const { return m_dir + L"\\QMCamera.dll"; }

private:
    static inline int s_counter = 0;
    std::wstring m_dir;
};

struct LogSwitchCase {
    const char* ini;
    bool expected;
};

TEST(ModuleEntry, LogSwitchFollowsTheIniBesideTheModule)
{
    // A nonzero value such as 7 counts as on, and the key counts only in its own section.
    const LogSwitchCase cases[] = {
        {"[log]\nLogOn=1\n", true},
        {"[log]\nLogOn=7\n", true},
        {"[log]\nLogOn=0\n", false},
        {"[other]\nLogOn=1\n", false},
        {nullptr, false}, // no ini file at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "(no ini)");
        IniFolder folder(c.ini);
        qmc::ReadLogSwitchBeside(folder.ModulePath().c_str());
        EXPECT_EQ(qmc::IsLogOn(), c.expected);
    }
    qmc::SetLogOn(false);
}

TEST(ModuleEntry, PathWithoutBackslashOrTooLongLeavesTheSwitchOff)
{
    // Starting from on shows that the call itself clears the switch; starting from off would pass
    // even if it did nothing.
    qmc::SetLogOn(true);
    qmc::ReadLogSwitchBeside(L"QMCamera.dll");
    EXPECT_FALSE(qmc::IsLogOn());

    qmc::SetLogOn(true);
    // The path has 3 + 250 + 13 = 266 characters, more than MAX_PATH (260).
    std::wstring longPath = L"C:\\" + std::wstring(250, L'a') + L"\\QMCamera.dll";
    qmc::ReadLogSwitchBeside(longPath.c_str());
    EXPECT_FALSE(qmc::IsLogOn());
}

TEST(DebugLog, LongLinesAreCutAt255Characters)
{
    LogCapture log;
    const std::string longText(300, 'x');
    DebugLogA("%s", longText.c_str());
    DebugLog(L"%hs", longText.c_str());
    const auto lines = LogCapture::Snapshot();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(255, 'x'));
    EXPECT_EQ(lines[1], std::string(255, 'x'));
}

TEST(DebugLog, WideFormatsTakeExplicitWidthsAndNumbersIgnoreTheLocale)
{
    LogCapture log;
    // A plain %s in a wide format means different widths in different C runtimes; %hs and %ls
    // state theirs.
    DebugLog(L"%hs|%ls|%.2f|%d\n", "narrow", L"wide", 1.5, -38);
    ASSERT_EQ(LogCapture::Snapshot().size(), 1u);
    EXPECT_EQ(LogCapture::Snapshot()[0], "narrow|wide|1.50|-38\n");
}

TEST(DebugLog, NothingIsWrittenWhileTheSwitchIsOff)
{
    LogCapture log;
    qmc::SetLogOn(false);
    DebugLogA("hidden\n");
    EXPECT_TRUE(LogCapture::Snapshot().empty());
}

TEST(ApiForms, HandlesThatAreNotOpenAndNullOutputs)
{
    // Counts the callables that ran, so a refusal shows in the count as well as in the status.
    int calls = 0;
    auto touch = [&](CameraControl&) { ++calls; return 0; };
    int fake = 0;
    int out = 5;
    for (void* refused : {static_cast<void*>(nullptr), static_cast<void*>(&fake)}) {
        EXPECT_EQ(qmc::api::CameraCall(refused, touch), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(qmc::api::FieldRead(refused, &out, [&](CameraControl&, int&) { ++calls; }),
                  CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(qmc::api::PointerCall<unsigned char>(refused, [&](CameraControl&) { ++calls; return nullptr; }),
                  nullptr);
    }
    EXPECT_EQ(calls, 0);
    // The same address is accepted once it is registered. A null output then gives success without
    // running the reader.
    COpenCameraSet::Process().Add(&fake);
    EXPECT_EQ(qmc::api::FieldRead(&fake, static_cast<int*>(nullptr), [&](CameraControl&, int&) { ++calls; }),
              CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(qmc::api::CameraCall(&fake, touch), 0);
    EXPECT_EQ(calls, 1);
    COpenCameraSet::Process().Remove(&fake);
    EXPECT_EQ(qmc::api::CameraCall(&fake, touch), CAMERA_STATUS_INVALID_ARGUMENT) << "closed";
    EXPECT_EQ(calls, 1);
}

// A close waits for the calls already inside and lets no new one in.
TEST(ApiForms, CloseWaitsForTheCallsInside)
{
    int fake = 0;
    COpenCameraSet::Process().Add(&fake);
    std::atomic<bool> inside{false}, finished{false};
    std::thread call([&] {
        qmc::api::CameraCall(&fake, [&](CameraControl&) {
            inside = true;
            Sleep(200);
            finished = true;
            return 0;
        });
    });
    // Remove must start while the call is inside, otherwise it would have nothing to wait for.
    while (!inside)
        Sleep(1);
    // Returns only after the 200 ms sleep is over, so finished is already true on the next line,
    // before the join.
    COpenCameraSet::Process().Remove(&fake);
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(qmc::api::CameraCall(&fake, [](CameraControl&) { return 0; }), CAMERA_STATUS_INVALID_ARGUMENT);
    call.join();
}

TEST(ApiForms, ExceptionsBecomeFailures)
{
    int fake = 0;
    COpenCameraSet::Process().Add(&fake);
    // No exception may leave a wrapper: those with a status answer the general failure, the one
    // with a pointer answers null.
    EXPECT_EQ(qmc::api::CameraCall(&fake, [](CameraControl&) -> int { throw std::runtime_error("x"); }),
              CAMERA_STATUS_FAILED);
    EXPECT_EQ(qmc::api::ManagerCall([]() -> int { throw std::bad_alloc(); }), CAMERA_STATUS_FAILED);
    unsigned char* image = qmc::api::PointerCall<unsigned char>(
        &fake, [](CameraControl&) -> unsigned char* { throw std::runtime_error("x"); });
    EXPECT_EQ(image, nullptr);
    COpenCameraSet::Process().Remove(&fake);
}

TEST(Identity, VersionString)
{
    char out[32];
    // Leaves no zero byte in the buffer, so the comparison passes only if the call writes the
    // terminator too.
    std::memset(out, 0x7F, sizeof(out));
    EXPECT_EQ(CameraSdkGetVersionString(out), 0);
    EXPECT_STREQ(out, "V1.6.2.1");
    EXPECT_EQ(CameraSdkGetVersionString(nullptr), 0);
}

} // namespace
