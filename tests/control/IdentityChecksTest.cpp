// The argument checks of the persistent-data exports are the camera's own:
// a refused call never reaches the camera's memory, whatever the memory
// itself would have made of it.
#include "CameraControlFixture.h"
#include "FakeEEPromData.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr uint32_t kAreaBytes = 64;

// Keeps a raw pointer to the fake memory so the tests can read the list of operations the camera
// asked of it. The device owns the fake, so the pointer is good only as long as the device keeps
// it.
class IdentityChecks : public CameraControlFixture {
protected:
    void SetUp() override
    {
        device->config.userDataSize = kAreaBytes;
        auto data = std::make_unique<FakeEEPromData>();
        // Taken before the move, which leaves data empty.
        memory = data.get();
        device->AttachPersistentData(std::move(data));
        ASSERT_EQ(Open(), 0);
        // Drops whatever opening did with the memory.
        memory->calls.clear();
    }
    FakeEEPromData* memory = nullptr;
};

TEST_F(IdentityChecks, RefusedCallsNeverReachTheMemory)
{
    // Eight bytes more than the area, so the 65-byte case stays inside the buffer even if the
    // camera let it through.
    std::vector<uint8_t> buffer(kAreaBytes + 8, 0);
    uint8_t* b = buffer.data();
    // The wrapping rows need a check that doesn't add in 32 bits: 0xFFFFFFFF + 2 gives 1, which
    // would pass as inside 64 bytes. Reading level 0 succeeds with no memory operation, while
    // writing level 0 is refused.
    const struct {
        const char* name;
        std::function<int(CameraHandle)> call;
        int status;
        const char* reached; // the memory operation, or null
    } cases[] = {
        {"save whole area", [&](CameraHandle h) { return CameraSaveUserData(h, 0, b, kAreaBytes); }, 0, "WriteUserData"},
        {"load last byte", [&](CameraHandle h) { return CameraLoadUserData(h, kAreaBytes - 1, b, 1); }, 0, "ReadUserData"},
        {"save one past", [&](CameraHandle h) { return CameraSaveUserData(h, 0, b, kAreaBytes + 1); }, -6, nullptr},
        {"save wrapping", [&](CameraHandle h) { return CameraSaveUserData(h, 0xFFFFFFFFu, b, 2); }, -6, nullptr},
        {"load wrapping", [&](CameraHandle h) { return CameraLoadUserData(h, 0xFFFFFFFFu, b, 2); }, -6, nullptr},
        {"load negative", [&](CameraHandle h) { return CameraLoadUserData(h, 0, b, -1); }, -6, nullptr},
        {"save negative", [&](CameraHandle h) { return CameraSaveUserData(h, 4, b, -4); }, -6, nullptr},
        {"read level 1", [&](CameraHandle h) { return CameraReadSN(h, b, 1); }, 0, "ReadSN"},
        {"read level 3", [&](CameraHandle h) { return CameraReadSN(h, b, 3); }, -6, nullptr},
        {"read level 0", [&](CameraHandle h) { return CameraReadSN(h, b, 0); }, 0, nullptr},
        {"write level 2", [&](CameraHandle h) { return CameraWriteSN(h, b, 2); }, 0, "WriteSN"},
        {"write level 0", [&](CameraHandle h) { return CameraWriteSN(h, b, 0); }, -6, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memory->calls.clear();
        EXPECT_EQ(c.call(camera.get()), c.status);
        // Compares the whole list, so an accepted call must cause exactly one operation and a
        // refused one none.
        EXPECT_EQ(memory->calls, c.reached ? std::vector<std::string>{c.reached} : std::vector<std::string>{});
    }
}

} // namespace
