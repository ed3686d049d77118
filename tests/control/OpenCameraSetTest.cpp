// The calls running on each open camera: a close waits for every other
// thread's calls on that camera, also when it is made from inside a call.
#include "control/OpenCameraSet.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

namespace {

constexpr DWORD kCallMs = 200; // long enough for the close to overtake it if it does not wait

// A call of another thread that is still inside when the close begins.
struct SlowCall {
    explicit SlowCall(const void* camera)
        : thread([this, camera] {
              const auto lease = COpenCameraSet::Process().Enter(camera);
              inside = true;
              Sleep(kCallMs);
              finished = true;
          })
    {
        while (!inside)
            Sleep(1);
    }
    ~SlowCall() { thread.join(); }
    std::atomic<bool> inside{false}, finished{false};
    std::thread thread;
};

TEST(OpenCameraSet, ACloseFromInsideACallOnAnotherCameraWaitsForTheClosingCamerasCalls)
{
    int closing = 0, other = 0;
    COpenCameraSet& set = COpenCameraSet::Process();
    set.Add(&closing);
    set.Add(&other);
    SlowCall call(&closing);
    {
        const auto lease = set.Enter(&other); // the close runs inside a call on the other camera
        ASSERT_TRUE(lease);
        set.Remove(&closing);
        EXPECT_TRUE(call.finished.load()) << "the camera would go while another thread's call runs on it";
    }
    EXPECT_FALSE(set.Enter(&closing));
    set.Remove(&other);
}

TEST(OpenCameraSet, ACloseFromInsideACallOnTheSameCameraWaitsOnlyForOtherThreads)
{
    int camera = 0;
    COpenCameraSet& set = COpenCameraSet::Process();
    set.Add(&camera);
    SlowCall call(&camera);
    {
        const auto lease = set.Enter(&camera);
        set.Remove(&camera); // returns although this thread's own call is still inside
        EXPECT_TRUE(call.finished.load());
    }
    EXPECT_FALSE(set.Enter(&camera));
}

} // namespace
