// Identity and persistent data of a camera on simulated cameras, through the
// exports: serial numbers, friendly name, user data, version texts, the
// guide port and the count of losses.
#include "CameraControlSimFixture.h"
#include "QMCamera.h"
#include "platform/DriverInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture for tests that repeat the same check on several kinds of camera memory. A fatal
// assertion inside check leaves only check itself, so the camera is still closed and unplugged and
// the next kind still runs. A failed opening leaves the helper and skips the remaining kinds.
class Identity : public CameraControlSim {
protected:
    // Runs check on an opened camera of each memory kind in turn.
    template <class Check>
    void OnEachMemory(std::initializer_list<SimMemoryKind> kinds, Check check)
    {
        for (const SimMemoryKind kind : kinds) {
            SCOPED_TRACE(static_cast<int>(kind));
            SimCameraConfig config;
            config.memory = kind;
            const auto live = AddFilledCamera(*sim, config);
            ASSERT_EQ(Open(), 0);
            check();
            Close();
            // Each round plugs in its own camera, so this one has to go before the next is added.
            CSimHotPlug(*sim).Unplug(live);
        }
    }
};

// Differs from the zero padding of a short field, so an untouched byte can't be mistaken for a
// written one.
constexpr uint8_t kGuard = 0xA5;
constexpr std::size_t kSerialBytes = 32;
// The model code that gives the simulated camera a guide port; the default model has none.
constexpr uint32_t kGuidePortType105 = 0xAA220005;
constexpr int kNorth = 1;
// Must stay below 16384, as the duration shares a 16-bit word with the direction and has the low
// 14 bits.
constexpr int kGuideMs = 1100;

// A serial-number buffer with a guard byte behind its 32 bytes.
struct SerialBuffer {
    SerialBuffer() { bytes.fill(kGuard); }
    // Takes all 32 bytes, zeros included, so a comparison also covers the padding and needs no
    // terminator.
    std::string Text() const { return std::string(bytes.begin(), bytes.begin() + kSerialBytes); }
    std::array<uint8_t, kSerialBytes + 1> bytes;
};

// A 32-byte field as the camera stores a shorter text: zero-padded.
std::string Field(const std::string& text)
{
    std::string field = text;
    field.resize(kSerialBytes, '\0');
    return field;
}

// Counts the memory requests the camera's controller has recorded since its list was last cleared.
// A test that calls ClearRequests() first can thus tell an answer taken from the host's copy from
// one fetched from the camera.
size_t EepromRequests(const std::shared_ptr<CSimCamera>& c)
{
    return c->WithController([](CSimController& s) {
        const auto& r = s.Requests();
        return static_cast<size_t>(std::count_if(r.begin(), r.end(), [](const SimRequest& q) { return q.code == kReqEeprom; }));
    });
}

TEST_F(Identity, ReadSerialNumberByLevel)
{
    const std::string full(kSerialBytes, 'Q'); // no room for a terminator
    SimCameraConfig config;
    config.serialNumber = full;
    const auto live = AddFilledCamera(*sim, config);
    ASSERT_EQ(Open(), 0);
    // A default identity supplies the expected texts of levels 1 and 2, since the configuration
    // above replaces only the serial number read as level 0.
    const qmc::sim::SimIdentity stored;

    // Forgets the requests made while opening, so that the count below belongs to the level 0 read
    // alone.
    live->WithController([](CSimController& c) {
        c.ClearRequests();
        return 0;
    });
    SerialBuffer level0;
    ASSERT_EQ(CameraReadSN(camera.get(), level0.bytes.data(), 0), 0);
    EXPECT_EQ(level0.Text(), full);
    // With all 32 bytes used by the text, a terminator written behind them would land on this
    // byte.
    EXPECT_EQ(level0.bytes[kSerialBytes], kGuard);
    EXPECT_EQ(EepromRequests(live), 0u) << "level 0 is the serial read at opening";

    const struct {
        int level;
        int status;
        std::string text; // the 32 bytes expected, empty: buffer untouched
    } cases[] = {
        {1, 0, Field(stored.serial[1])},
        {2, 0, Field(stored.serial[2])},
        {3, CAMERA_STATUS_INVALID_ARGUMENT, ""},
        {-1, CAMERA_STATUS_INVALID_ARGUMENT, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        SerialBuffer out;
        EXPECT_EQ(CameraReadSN(camera.get(), out.bytes.data(), c.level), c.status);
        // A fresh SerialBuffer holds 32 guard bytes, so a refused level must leave the buffer
        // exactly as it was handed in.
        EXPECT_EQ(out.Text(), c.text.empty() ? SerialBuffer().Text() : c.text);
        EXPECT_EQ(out.bytes[kSerialBytes], kGuard);
    }
}

TEST_F(Identity, WrittenSerialNumbersAreReadBackAndKeptInTheCamera)
{
    OnEachMemory({SimMemoryKind::Eeprom0, SimMemoryKind::Eeprom1, SimMemoryKind::Flash}, [&] {
        // Level 0 is noted before the writes, because it must come back unchanged after levels 1
        // and 2 have been written.
        SerialBuffer before;
        ASSERT_EQ(CameraReadSN(camera.get(), before.bytes.data(), 0), 0);

        const std::string one = Field("WRITTEN-ONE");
        // Fills the whole field without a terminator, while the other text is zero-padded.
        // Together they show that 32 bytes are stored and returned whatever they contain.
        const std::string two(kSerialBytes, '2');
        ASSERT_EQ(CameraWriteSN(camera.get(), reinterpret_cast<const uint8_t*>(one.data()), 1), 0);
        ASSERT_EQ(CameraWriteSN(camera.get(), reinterpret_cast<const uint8_t*>(two.data()), 2), 0);
        // Level 0 can be read but not written. The refused calls carry the text of level 2, so if
        // one wrote to level 1 or level 0 the reads below would show it.
        for (const int refused : {0, 3, -1})
            EXPECT_EQ(CameraWriteSN(camera.get(), reinterpret_cast<const uint8_t*>(two.data()), refused),
                      CAMERA_STATUS_INVALID_ARGUMENT)
                << refused;

        // Read back at once and by a fresh opening from the camera's memory.
        for (const bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "reopened" : "same opening");
            if (reopened) {
                // A second opening must fetch the texts from the camera, which shows that the
                // writes went further than the copy held by the first one.
                ASSERT_EQ(Open(), 0);
            }
            SerialBuffer out1, out2, out0;
            EXPECT_EQ(CameraReadSN(camera.get(), out1.bytes.data(), 1), 0);
            EXPECT_EQ(CameraReadSN(camera.get(), out2.bytes.data(), 2), 0);
            EXPECT_EQ(CameraReadSN(camera.get(), out0.bytes.data(), 0), 0);
            EXPECT_EQ(out1.Text(), one);
            EXPECT_EQ(out2.Text(), two);
            EXPECT_EQ(out0.Text(), before.Text()) << "level 0 is not written";
        }
    });
}

// One range with the status that both saving and loading must return for it.
struct RangeCase {
    const char* name;
    uint32_t offset;
    int length;
    int status;
};

TEST_F(Identity, UserDataRangeIsCheckedAgainstTheCamerasArea)
{
    OnEachMemory({SimMemoryKind::Eeprom1, SimMemoryKind::Flash}, [&] {
        // Taken from the opened camera, so each memory kind is checked against its own area and
        // not against a constant.
        const uint32_t size = camera->Capability().userDataSize;
        ASSERT_GT(size, 0u);
        // Two spare bytes keep the "one byte past" length of size + 1 within the buffer.
        std::vector<uint8_t> buffer(size + 2, 0);
        // The limit is on offset plus length: size - 1 with one byte just fits, size with one byte
        // doesn't. In 32 bits 0xFFFFFFFF + 2 wraps to 1, so a plain sum would wrongly look like a
        // range at the start of the area.
        const RangeCase cases[] = {
            {"whole area", 0, static_cast<int>(size), 0},
            {"last byte", size - 1, 1, 0},
            {"one byte past", 0, static_cast<int>(size) + 1, CAMERA_STATUS_INVALID_ARGUMENT},
            {"offset at the end", size, 1, CAMERA_STATUS_INVALID_ARGUMENT},
            {"offset plus length wraps", 0xFFFFFFFFu, 2, CAMERA_STATUS_INVALID_ARGUMENT},
            {"negative length", 0, -1, CAMERA_STATUS_INVALID_ARGUMENT},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Both directions use the same table, so a limit that is changed for one only fails
            // here.
            EXPECT_EQ(CameraSaveUserData(camera.get(), c.offset, buffer.data(), c.length), c.status);
            EXPECT_EQ(CameraLoadUserData(camera.get(), c.offset, buffer.data(), c.length), c.status);
        }
    });
}

TEST_F(Identity, UserDataRoundTripsThroughTheCamerasMemory)
{
    OnEachMemory({SimMemoryKind::Eeprom1, SimMemoryKind::Flash}, [&] {
        const uint32_t size = camera->Capability().userDataSize;
        // A span that crosses a 256-byte page and ends at the area's end.
        const uint32_t offset = size - 300;
        // For an area of 512 bytes the span runs from offset 212 to 511 and crosses the page
        // border at 256. An area smaller than 300 bytes would make the subtraction above wrap.
        std::vector<uint8_t> data(300);
        // The values step by 7 modulo 256 (3, 10, 17, and after 255 comes 6), so they repeat only
        // after 256 bytes and a shifted or swapped piece shows up in the comparison.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 7 + 3);
        // The bytes before the span are read first, as a page write that starts in the middle of a
        // page could disturb its beginning.
        std::vector<uint8_t> head(offset);
        ASSERT_EQ(CameraLoadUserData(camera.get(), 0, head.data(), static_cast<int>(offset)), 0);
        ASSERT_EQ(CameraSaveUserData(camera.get(), offset, data.data(), static_cast<int>(data.size())), 0);

        ASSERT_EQ(Open(), 0); // read from the camera by a fresh opening
        std::vector<uint8_t> back(data.size(), 0);
        ASSERT_EQ(CameraLoadUserData(camera.get(), offset, back.data(), static_cast<int>(back.size())), 0);
        EXPECT_EQ(back, data);
        std::vector<uint8_t> headAfter(offset);
        ASSERT_EQ(CameraLoadUserData(camera.get(), 0, headAfter.data(), static_cast<int>(offset)), 0);
        EXPECT_EQ(headAfter, head) << "bytes before the range stay";
    });
}

TEST_F(Identity, CameraWithoutUserDataRefusesIt)
{
    qmc::sim::SimPropertyProfile profile;
    // No area at all gives its own status, distinct from the invalid argument that a bad range in
    // an existing area gets.
    profile.userDataBytes = 0;
    AddCamera(profile);
    ASSERT_EQ(Open(), 0);
    uint8_t byte = 0;
    EXPECT_EQ(CameraSaveUserData(camera.get(), 0, &byte, 1), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(CameraLoadUserData(camera.get(), 0, &byte, 1), CAMERA_STATUS_NOT_SUPPORTED);
}

// The name up to its terminator; bytes behind it are what the memory held.
std::string FriendlyName(CameraHandle h)
{
    char out[32];
    // The fill has no zero in it, so a missing terminator isn't hidden by a cleared buffer. In
    // that case strnlen stops at 32 and the returned text has guard bytes at its end.
    std::memset(out, kGuard, sizeof(out));
    EXPECT_EQ(CameraGetFriendlyName(h, out), 0);
    return std::string(out, strnlen(out, sizeof(out)));
}

TEST_F(Identity, FriendlyNameIsWrittenToTheCameraAndReadBack)
{
    OnEachMemory({SimMemoryKind::Eeprom1, SimMemoryKind::Flash}, [&] {
        ASSERT_EQ(CameraSetFriendlyName(camera.get(), "Left bench"), 0);
        EXPECT_EQ(FriendlyName(camera.get()), std::string("Left bench"));
        // Reads the name from the camera again, as the check before it could be met by a copy on
        // the host.
        ASSERT_EQ(Open(), 0);
        EXPECT_EQ(FriendlyName(camera.get()), std::string("Left bench")) << "kept in the camera";

        // A longer name is kept with 31 characters.
        const std::string longName(40, 'n');
        // From 40 characters 31 remain, which with the terminator exactly fill the 32-byte buffer
        // used for reading.
        ASSERT_EQ(CameraSetFriendlyName(camera.get(), longName.c_str()), 0);
        EXPECT_EQ(FriendlyName(camera.get()), longName.substr(0, 31));
    });
}

TEST_F(Identity, RefusedFriendlyNameReportsWhyAndKeepsTheName)
{
    const auto live = AddCamera();
    ASSERT_EQ(Open(), 0);
    const std::string before = FriendlyName(camera.get());
    // The fault is set after opening and after the name was read, so it meets the write that
    // follows.
    live->WithController([](CSimController& c) {
        c.InjectFault(kReqEeprom, SimFault::TransferFailure);
        return 0;
    });
    EXPECT_EQ(CameraSetFriendlyName(camera.get(), "Refused"), CAMERA_STATUS_TRANSFER_FAILED);
    // The name must change only once the camera has taken the new one; otherwise the host would
    // report a name the camera doesn't hold.
    EXPECT_EQ(FriendlyName(camera.get()), before);
    EXPECT_EQ(CameraSetFriendlyName(camera.get(), nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(FriendlyName(camera.get()), before);

    // Given up as the library gives a device up: its stream closed first.
    camera->StopStream();
    camera->DetachDevice();
    EXPECT_EQ(CameraSetFriendlyName(camera.get(), "No device"), CAMERA_STATUS_FAILED);
    // The name can still be read with the device detached, while setting it fails.
    EXPECT_EQ(FriendlyName(camera.get()), before);
}

TEST_F(Identity, VersionTextsAndDeviceKind)
{
    qmc::sim::SimPropertyProfile profile;
    // The text shows one number for each hexadecimal digit: 0x1009 becomes 1.0.0.9.
    profile.version = 0x1009;
    AddCamera(profile);
    ASSERT_EQ(Open(), 0);
    char text[32];
    // With the buffer full of non-zero bytes, the string comparison also proves that the export
    // wrote the terminator.
    std::memset(text, kGuard, sizeof(text));
    ASSERT_EQ(CameraGetInerfaceVersion(camera.get(), text), 0);
    EXPECT_STREQ(text, "V1.0.0.9");
    std::memset(text, kGuard, sizeof(text));
    ASSERT_EQ(CameraGetFirmwareVision(camera.get(), text), 0);
    EXPECT_STREQ(text, "v1.0.0.0") << "the simulator's firmware word 0x1000";

    int kind = -1;
    ASSERT_EQ(CameraGetDeviceType(camera.get(), &kind), 0);
    // The expected kind comes from the simulator's identity for a default configuration, so the
    // test doesn't repeat the number.
    EXPECT_EQ(kind, static_cast<int>(qmc::sim::IdentityFor(SimCameraConfig{}).deviceKind));
    // Starts as 1 so that the 0 expected below must have been written by the call.
    int needed = 1;
    ASSERT_EQ(CameraCheckFwUpdate(camera.get(), &needed), 0);
    EXPECT_EQ(needed, 0);
}

TEST_F(Identity, CapabilityIsTheCamerasOwnAndNeedsAnInitialisedCameraWithDeviceData)
{
    const auto live = AddCamera();
    ASSERT_EQ(Open(), 0);
    CameraCapability cap;
    // Both structures are compared byte for byte, padding included, so the export has to copy the
    // record as one block. Filling it first makes any byte left out differ from a zero.
    std::memset(&cap, kGuard, sizeof(cap));
    ASSERT_EQ(CameraGetCapability(camera.get(), &cap), 0);
    EXPECT_EQ(std::memcmp(&cap, &camera->Capability(), sizeof(cap)), 0);
    EXPECT_EQ(cap.userDataSize, 512u);
    // The copy holds the same pointers as the camera's record, as the comparison above shows. A
    // caller gets no tables of its own and may use these only while the camera keeps them.
    ASSERT_NE(cap.resolutions, nullptr);
    EXPECT_GT(cap.resolutions[0].width, 0u) << "the tables stay the camera's";

    // A handle the exports take, on a camera never initialised.
    SimCameraControl unopened(mgr.get());
    // The exports take only handles in this set. The object lives on the stack, so it must be
    // removed before the test ends; the checks in between are EXPECT and not ASSERT, so that the
    // removal can't be skipped.
    COpenCameraSet::Process().Add(&unopened);
    EXPECT_EQ(CameraGetCapability(&unopened, &cap), CAMERA_STATUS_NOT_INITIALIZED);
    char name[32] = {};
    EXPECT_EQ(CameraGetFriendlyName(&unopened, name), CAMERA_STATUS_NOT_INITIALIZED);
    // The state of the camera is checked before the pointer: an initialised camera answers a null
    // name buffer with 0.
    EXPECT_EQ(CameraGetFriendlyName(&unopened, nullptr), CAMERA_STATUS_NOT_INITIALIZED);
    COpenCameraSet::Process().Remove(&unopened);

    qmc::sim::SimPropertyProfile notValid;
    // With its device data marked invalid the camera's opening fails, yet the handle is still
    // accepted. The capability is then refused with a different status from that of a camera never
    // initialised.
    notValid.validity = 0;
    Close();
    CSimHotPlug(*sim).Unplug(live);
    AddCamera(notValid);
    ASSERT_EQ(Open(), CAMERA_STATUS_DEVICE_DATA_MISSING);
    EXPECT_EQ(CameraGetCapability(camera.get(), &cap), CAMERA_STATUS_FAILED);
}

TEST_F(Identity, GettersLeaveANullOutputAlone)
{
    AddCamera();
    ASSERT_EQ(Open(), 0);
    CameraHandle h = camera.get();
    // Two conventions live side by side here. Most simple getters treat a null output as nothing
    // to do and return 0, while the capability, the serial numbers and the user data report an
    // invalid argument. Callers may depend on either, so a change to one status has to be
    // deliberate.
    const struct {
        const char* name;
        std::function<int()> call;
        int status;
    } cases[] = {
        {"capability", [&] { return CameraGetCapability(h, nullptr); }, CAMERA_STATUS_INVALID_ARGUMENT},
        {"friendly name", [&] { return CameraGetFriendlyName(h, nullptr); }, 0},
        {"firmware", [&] { return CameraGetFirmwareVision(h, nullptr); }, 0},
        {"device type", [&] { return CameraGetDeviceType(h, nullptr); }, 0},
        {"interface version", [&] { return CameraGetInerfaceVersion(h, nullptr); }, 0},
        {"firmware update", [&] { return CameraCheckFwUpdate(h, nullptr); }, 0},
        {"reconnect count", [&] { return CameraGetReconnectCount(h, nullptr); }, 0},
        {"serial level 0", [&] { return CameraReadSN(h, nullptr, 0); }, CAMERA_STATUS_INVALID_ARGUMENT},
        {"serial level 1", [&] { return CameraReadSN(h, nullptr, 1); }, CAMERA_STATUS_INVALID_ARGUMENT},
        {"serial write", [&] { return CameraWriteSN(h, nullptr, 1); }, CAMERA_STATUS_INVALID_ARGUMENT},
        {"user data", [&] { return CameraLoadUserData(h, 0, nullptr, 4); }, CAMERA_STATUS_INVALID_ARGUMENT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.status) << c.name;
}

TEST_F(Identity, GuidePulseReachesTheGuidePortOnlyOnTheCameraThatHasOne)
{
    SimCameraConfig guided;
    guided.modelCode = kGuidePortType105;
    const auto live = AddFilledCamera(*sim, guided);
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(CameraPulseGuide(camera.get(), kNorth, kGuideMs), 0);
    // Reads the register anew at each call, so the same lambda serves before and after the refused
    // pulses.
    const auto port = [&] { return live->WithController([](CSimController& c) { return c.Fpga().Register(CSimFpga::kGuidePort); }); };
    const uint16_t word = port();
    // The direction sits in the top two bits and the duration in the low 14: (1 << 14) + 1100 =
    // 17484, or 0x444C.
    EXPECT_EQ(word, (kNorth << 14) | kGuideMs);
    // A negative duration never reaches the mount as its longest pulse.
    EXPECT_EQ(CameraPulseGuide(camera.get(), kNorth, -1), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraPulseGuide(camera.get(), kNorth, INT32_MIN), CAMERA_STATUS_INVALID_ARGUMENT);
    // A refused pulse must leave the register as the last accepted one set it.
    EXPECT_EQ(port(), word);
    Close();
    CSimHotPlug(*sim).Unplug(live);

    const auto plain = AddCamera(); // device type 1
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(CameraPulseGuide(camera.get(), kNorth, kGuideMs), CAMERA_STATUS_NOT_SUPPORTED);
    // Besides the status, the register must still be zero, so nothing was sent to a camera without
    // the port.
    EXPECT_EQ(plain->WithController([](CSimController& c) { return c.Fpga().Register(CSimFpga::kGuidePort); }), 0);
}

TEST_F(Identity, ReconnectCountCountsEveryLoss)
{
    auto live = AddCamera();
    ASSERT_EQ(Open(), 0);
    // Not zero, so the 0 expected next must come from the call.
    uint32_t count = 99;
    ASSERT_EQ(CameraGetReconnectCount(camera.get(), &count), 0);
    EXPECT_EQ(count, 0u);
    // Two rounds tell a running count from a mere mark that a loss has happened.
    for (uint32_t loss = 1; loss <= 2; ++loss) {
        // A fatal failure inside the helper ends only the helper; this wrapper makes it end the
        // test as well.
        ASSERT_NO_FATAL_FAILURE(Lose(live));
        // Replugging returns the simulated camera to use from here on, and the next round must
        // lose that one.
        live = CSimHotPlug(*sim).Replug(live, true);
        // The camera comes back by itself after some time, so the test waits for the loss to be
        // cleared before it reads the count.
        ASSERT_TRUE(WaitFor([&] { return !camera->IsDeviceLost(); })) << loss;
        ASSERT_EQ(CameraGetReconnectCount(camera.get(), &count), 0);
        EXPECT_EQ(count, loss);
    }
}

} // namespace
