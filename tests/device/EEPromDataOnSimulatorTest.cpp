// The persistent-data classes against the simulated camera, through the
// real driver seam and vendor requests.
#include "device/EEPromData0.h"
#include "device/EEPromData1.h"
#include "device/EEPromDataFactory.h"
#include "device/GigeFlashData.h"
#include "platform/DriverInterface.h"
#include "simulator/SimMemoryImages.h"

#include "SimUsbCamera.h"
#include "SimulatorScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qmc::sim;
using namespace qmc::eeprom;

SimIdentity Named(const char* tag)
{
    SimIdentity id;
    id.serial[0] = std::string(tag) + "-SN0";
    id.friendlyName = std::string(tag) + " camera";
    id.productName = std::string(tag) + " product";
    return id;
}

// One simulated camera whose memory holds the given image.
class SimulatedMemory {
public:
    SimulatedMemory(SimMemoryKind kind, const MemoryImage& image)
    {
        SimCameraConfig config;
        config.memory = kind;
        m_Camera = m_Simulator->AddCamera(config);
        const bool flash = kind == SimMemoryKind::Flash || kind == SimMemoryKind::GigeFlash;
        m_Camera->WithController([&](CSimController& c) {
            (flash ? c.Flash() : c.Eeprom()).Bytes() = image;
            return 0;
        });
        m_Device = std::make_unique<SimUsbCamera>(m_Camera->Path(), 1);
    }
    SimUsbCamera& Device() { return *m_Device; }
    std::vector<SimRequest> Requests()
    {
        return m_Camera->WithController([](CSimController& c) { return c.Requests(); });
    }
    void ClearRequests()
    {
        m_Camera->WithController([](CSimController& c) {
            c.ClearRequests();
            return 0;
        });
    }
    MemoryImage Flash()
    {
        return m_Camera->WithController([](CSimController& c) { return c.Flash().Bytes(); });
    }
    void Fault(uint8_t code, int times = 1)
    {
        m_Camera->WithController([&](CSimController& c) {
            c.InjectFault(code, SimFault::TransferFailure, times);
            return 0;
        });
    }

private:
    SimulatorScope m_Simulator;
    std::shared_ptr<CSimCamera> m_Camera;
    std::unique_ptr<SimUsbCamera> m_Device;
};

std::string ProductOf(CEEPromData& data)
{
    char text[32] = {};
    EXPECT_EQ(data.ReadProductName(text), 0);
    return std::string(text, strnlen(text, 32));
}

// Flash requests as (code, address, length).
struct FlashRequest {
    uint8_t code;
    uint32_t address;
    uint16_t length;
    bool operator==(const FlashRequest&) const = default;
};
std::vector<FlashRequest> FlashRequests(const std::vector<SimRequest>& requests)
{
    std::vector<FlashRequest> out;
    for (const SimRequest& r : requests) {
        if (r.code == kReqReadFlash || r.code == kReqWriteFlash)
            out.push_back({r.code, (uint32_t(r.value) << 16) | r.index, r.length});
        if (r.code == kReqEraseFlash && r.bytes.size() == sizeof(uint32_t)) {
            uint32_t address = 0; // the erase carries its address as data
            std::memcpy(&address, r.bytes.data(), sizeof address);
            out.push_back({r.code, address, 0});
        }
    }
    return out;
}
std::vector<FlashRequest> Only(const std::vector<FlashRequest>& requests, uint8_t code)
{
    std::vector<FlashRequest> out;
    for (const FlashRequest& r : requests)
        if (r.code == code)
            out.push_back(r);
    return out;
}

TEST(EEPromDataOnSimulator, EveryMemoryProfileOpensOrIsRefused)
{
    MemoryImage corrupt = BuildFlash(Named("C"));
    CorruptRecord(corrupt, kFlashSet.nameRecord);
    struct Profile {
        const char* name;
        SimMemoryKind kind;
        MemoryImage image;
        const char* product; // null: refused
    };
    const Profile profiles[] = {
        {"EEPROM without header", SimMemoryKind::Eeprom0, BuildEepromLayout0(Named("E0")), "E0 product"},
        {"EEPROM with header", SimMemoryKind::Eeprom1, BuildEepromLayout1(Named("E1")), "E1 product"},
        {"flash", SimMemoryKind::Flash, BuildFlash(Named("F")), "F product"},
        {"network flash, both sets", SimMemoryKind::GigeFlash, BuildGigeFlash(Named("G1"), Named("G2")), "G2 product"},
        {"network flash, split", SimMemoryKind::GigeFlash, BuildGigeFlashSplit(Named("M"), Named("N")), "M product"},
        {"corrupt flash", SimMemoryKind::Flash, corrupt, nullptr},
        {"blank flash", SimMemoryKind::Flash, BlankFlash(), nullptr},
    };
    for (const Profile& p : profiles) {
        SCOPED_TRACE(p.name);
        SimulatedMemory camera(p.kind, p.image);
        ASSERT_TRUE(camera.Device().IsOpen());
        auto data = CreateEEPromData(&camera.Device());
        ASSERT_EQ(data != nullptr, p.product != nullptr);
        if (data) {
            EXPECT_EQ(ProductOf(*data), p.product);
        }
    }
    SimulatedMemory blank(SimMemoryKind::Eeprom1, BlankEeprom());
    auto data = CreateEEPromData(&blank.Device());
    EXPECT_NE(dynamic_cast<CEEPromData0*>(data.get()), nullptr);
}

TEST(EEPromDataOnSimulator, FlashUserDataGoesPageByPage)
{
    SimulatedMemory camera(SimMemoryKind::Flash, BuildFlash(Named("U")));
    auto data = CreateEEPromData(&camera.Device());
    ASSERT_NE(data, nullptr);
    struct Case {
        uint32_t offset, length;
        std::vector<FlashRequest> expected;
    };
    const Case cases[] = {
        {300, 20,
         {{kReqReadFlash, 0x15100, 256}, {kReqEraseFlash, 0x15100, 0}, {kReqWriteFlash, 0x15100, 256}}},
        {250, 10,
         {{kReqReadFlash, 0x15000, 512}, {kReqEraseFlash, 0x15000, 0}, {kReqEraseFlash, 0x15100, 0},
          {kReqWriteFlash, 0x15000, 512}}},
    };
    for (const Case& c : cases) {
        camera.ClearRequests();
        std::vector<uint8_t> bytes(c.length, static_cast<uint8_t>(c.offset));
        ASSERT_EQ(data->WriteUserData(c.offset, bytes.data(), c.length), 0);
        EXPECT_EQ(FlashRequests(camera.Requests()), c.expected) << c.offset;
        std::vector<uint8_t> back(c.length);
        ASSERT_EQ(data->ReadUserData(c.offset, back.data(), c.length), 0);
        EXPECT_EQ(back, bytes);
    }
    // The erased pages kept what lay around the written bytes.
    const MemoryImage flash = camera.Flash();
    EXPECT_EQ(flash[0x15000 + 249], 0xFF);
    EXPECT_EQ(flash[0x15000 + 250], 250);
    EXPECT_EQ(flash[0x15000 + 300], 44); // 300 as a byte
}

TEST(EEPromDataOnSimulator, NetworkFlashWritesOnlyTheSecondAddressSet)
{
    SimulatedMemory camera(SimMemoryKind::GigeFlash, BuildGigeFlash(Named("First"), Named("Second")));
    auto data = CreateEEPromData(&camera.Device());
    ASSERT_NE(data, nullptr);
    camera.ClearRequests();
    ASSERT_EQ(data->WriteInfoText("new info"), 0);
    ASSERT_EQ(data->WriteSN("LEVEL-1", 1), 0);
    const auto requests = FlashRequests(camera.Requests());
    EXPECT_EQ(Only(requests, kReqEraseFlash),
              (std::vector<FlashRequest>{{kReqEraseFlash, 0x58000, 0}, {kReqEraseFlash, 0x59000, 0}}));
    EXPECT_EQ(Only(requests, kReqWriteFlash),
              (std::vector<FlashRequest>{{kReqWriteFlash, 0x58000, 1024}, {kReqWriteFlash, 0x59000, 256}}));

    // Read back by a fresh object: the stored records are sound.
    auto again = CreateEEPromData(&camera.Device());
    ASSERT_NE(again, nullptr);
    char text[32] = {};
    ASSERT_EQ(again->ReadInfoText(text), 0);
    EXPECT_STREQ(text, "new info");
    ASSERT_EQ(again->ReadSN(text, 1), 0);
    EXPECT_STREQ(text, "LEVEL-1");
}

TEST(EEPromDataOnSimulator, FailedFlashWriteIsReportedAndRetried)
{
    SimulatedMemory camera(SimMemoryKind::Flash, BuildFlash(Named("R")));
    auto data = CreateEEPromData(&camera.Device());
    ASSERT_NE(data, nullptr);
    camera.Fault(kReqWriteFlash);
    EXPECT_EQ(data->WriteFriendlyName("retry me"), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(data->Flush(), 0);
    auto again = CreateEEPromData(&camera.Device());
    ASSERT_NE(again, nullptr);
    char name[32] = {};
    ASSERT_EQ(again->ReadFriendlyName(name), 0);
    EXPECT_STREQ(name, "retry me");
}

// Flash clears bits only: a record written over the old one without its
// erase is the AND of both, which the record's checksum gives away.
TEST(EEPromDataOnSimulator, ARecordWrittenWithoutEraseIsRefusedOnLoad)
{
    const MemoryImage newer = BuildFlash(Named("Newer"));
    const std::vector<uint8_t> record(newer.begin() + kFlashSet.mainRecord,
                                      newer.begin() + kFlashSet.mainRecord + kMainRecordTransferBytes);
    for (const bool erase : {false, true}) {
        SCOPED_TRACE(erase ? "erased first" : "not erased");
        SimulatedMemory camera(SimMemoryKind::Flash, BuildFlash(Named("Older")));
        auto data = CreateEEPromData(&camera.Device());
        ASSERT_NE(data, nullptr);
        if (erase) {
            ASSERT_EQ(camera.Device().EraseFlash(kFlashSet.mainRecord, 0), 0);
        }
        ASSERT_EQ(camera.Device().WriteFlash(kFlashSet.mainRecord, kMainRecordTransferBytes, record.data()), 0);
        auto* flash = dynamic_cast<CFlashData*>(data.get());
        ASSERT_NE(flash, nullptr);
        EXPECT_EQ(flash->LoadMainRecord(kFlashSet.mainRecord), erase ? 0 : -1);
        auto again = CreateEEPromData(&camera.Device());
        EXPECT_EQ(again != nullptr, erase);
        if (again) {
            EXPECT_EQ(ProductOf(*again), "Newer product");
        }
    }
}

TEST(EEPromDataOnSimulator, EepromParamBlockIsOneRequestThenCached)
{
    SimulatedMemory camera(SimMemoryKind::Eeprom1, BuildEepromLayout1(Named("P")));
    auto data = CreateEEPromData(&camera.Device());
    ASSERT_NE(data, nullptr);
    camera.ClearRequests();
    DevicePropertyConfig block = {};
    ASSERT_EQ(data->ReadParamBlock(&block), 0);
    ASSERT_EQ(data->ReadParamBlock(&block), 0);
    int eepromReads = 0;
    for (const SimRequest& r : camera.Requests())
        eepromReads += r.code == kReqEeprom && r.direction == 0;
    EXPECT_GE(eepromReads, 1);
    camera.ClearRequests();
    ASSERT_EQ(data->ReadParamBlock(&block), 0);
    EXPECT_TRUE(camera.Requests().empty());
    EXPECT_EQ(block.modelCode, 0xAA000001u);
}

} // namespace

namespace {

TEST(EEPromDataOnSimulator, ConfiguredCamerasCarryTheirIdentityInMemory)
{
    for (const SimMemoryKind kind :
         {SimMemoryKind::Eeprom0, SimMemoryKind::Eeprom1, SimMemoryKind::Flash, SimMemoryKind::GigeFlash}) {
        SimulatorScope simulator;
        SimCameraConfig config;
        config.memory = kind;
        config.sensorId = 8;
        config.modelCode = 0xAA030001;
        config.serialNumber = "CFG-0042";
        config.friendlyName = "Configured";
        auto camera = simulator->AddCamera(config);
        camera->WithController([&](CSimController& c) {
            FillSimMemories(camera->Config(), c.Eeprom(), c.Flash());
            return 0;
        });
        SimUsbCamera device(camera->Path(), 1);
        auto data = CreateEEPromData(&device);
        ASSERT_NE(data, nullptr) << static_cast<int>(kind);
        char text[32] = {};
        ASSERT_EQ(data->ReadSN(text, 0), 0);
        EXPECT_EQ(std::string(text, strnlen(text, 32)), "CFG-0042");
        ASSERT_EQ(data->ReadFriendlyName(text), 0);
        EXPECT_STREQ(text, "Configured");
        uint32_t sensorId = 0;
        ASSERT_EQ(data->ReadSensorId(&sensorId), 0);
        EXPECT_EQ(sensorId, 8u);
        DevicePropertyConfig block = {};
        ASSERT_EQ(data->ReadParamBlock(&block), 0);
        EXPECT_EQ(block.modelCode, 0xAA030001u);
        EXPECT_EQ(block.valid, 1u);
    }
}

} // namespace
