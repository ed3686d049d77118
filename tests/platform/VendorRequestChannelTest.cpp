// Framing of vendor requests towards the driver, seen from a recording seam.
#include "QMCamera.h"
#include "platform/DriverInterface.h"
#include "platform/DriverSeam.h"
#include "platform/VendorRequestChannel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Records every DeviceIoControl and answers with a set number of bytes.
class RecordingSeam : public CDriverSeam {
public:
    // The input is a copy because the channel keeps one request buffer and uses it again: a stored
    // pointer would show the latest request in every record.
    struct Call {
        HANDLE handle;
        DWORD code;
        std::vector<uint8_t> input;
        DWORD outBytes;
        bool hadOutput;
    };
    std::vector<Call> calls;
    bool succeed = true;
    // May be set below or above the length asked for, to play a driver whose answer has the wrong
    // size.
    std::optional<DWORD> answerBytes; // default: all that was asked for
    uint8_t fill = 0xA5;

    std::vector<DeviceInterfaceEntry> ListInterfaces(const GUID&) override { return {}; }
    HANDLE CreateFileA(const char*, DWORD, DWORD, DWORD, DWORD) override { return INVALID_HANDLE_VALUE; }
    BOOL CloseHandle(HANDLE) override { return FALSE; }
    BOOL DeviceIoControl(HANDLE handle, DWORD code, const void* in, DWORD inBytes, void* out,
                         DWORD outBytes, DWORD* returned, OVERLAPPED*) override
    {
        const auto* bytes = static_cast<const uint8_t*>(in);
        calls.push_back({handle, code, std::vector<uint8_t>(bytes, bytes + inBytes), outBytes, out != nullptr});
        const DWORD answer = answerBytes.value_or(outBytes);
        // The smaller of the two lengths is filled, so an answerBytes above outBytes changes the
        // reported count without writing past the caller's buffer.
        if (out)
            std::memset(out, fill, std::min(answer, outBytes));
        *returned = answer;
        // The count has been stored by now even for a failure, so a failing call can still report
        // a full-length answer.
        return succeed;
    }
    BOOL ReadFile(HANDLE, void*, DWORD, DWORD*, OVERLAPPED*) override { return FALSE; }
    BOOL CancelIo(HANDLE) override { return FALSE; }
    BOOL CancelIoEx(HANDLE, OVERLAPPED*) override { return FALSE; }
    bool AssociateWithCompletionPort(HANDLE, HANDLE, ULONG_PTR, DWORD) override { return false; }
};

class VendorRequestChannelTest : public ::testing::Test {
protected:
    // m_Channel is built before this runs and is given no seam, so the recording works only if the
    // channel looks up the process-wide seam when it transfers.
    void SetUp() override { m_Previous = CDriverSeam::Install(m_Seam); }
    void TearDown() override { CDriverSeam::Install(m_Previous); }

    // Copied out because a byte vector promises no alignment for the struct. The at() throws if
    // that call was not made; the input must hold at least a whole header.
    VendorRequestHeader HeaderOf(std::size_t call) const
    {
        VendorRequestHeader header;
        std::memcpy(&header, m_Seam->calls.at(call).input.data(), sizeof(header));
        return header;
    }

    // A made-up value that is only passed along and compared, never opened or closed.
    const HANDLE m_Device = reinterpret_cast<HANDLE>(0x1234);
    std::shared_ptr<RecordingSeam> m_Seam = std::make_shared<RecordingSeam>();
    std::shared_ptr<CDriverSeam> m_Previous;
    CVendorRequestChannel m_Channel;
};

TEST_F(VendorRequestChannelTest, AReadSendsTheTenByteHeaderAndTakesTheAnswer)
{
    uint8_t answer[2] = {};
    // The write length of 7 and its data must be left out of a read: the header below ends in a
    // zero write length and no bytes follow it.
    EXPECT_EQ(m_Channel.Transfer(m_Device, 0xB9, 0x1122, 0x3344, 2, answer, 7, "ignored"), 0);
    ASSERT_EQ(m_Seam->calls.size(), 1u);
    const auto& call = m_Seam->calls[0];
    EXPECT_EQ(call.handle, m_Device);
    EXPECT_EQ(call.code, IOCTL_VENDOR_REQUEST);
    EXPECT_EQ(call.input.size(), 10u);
    EXPECT_EQ(call.outBytes, 2u);
    // Direction 0 and the request code come first, then four 16-bit numbers with the low byte in
    // front: 0x1122 becomes 22 11 and 0x3344 becomes 44 33, followed by read length 2 and write
    // length 0.
    const std::vector<uint8_t> header = {0, 0xB9, 0x22, 0x11, 0x44, 0x33, 2, 0, 0, 0};
    EXPECT_EQ(call.input, header);
    EXPECT_EQ(answer[0], 0xA5);
    EXPECT_EQ(answer[1], 0xA5);
}

TEST_F(VendorRequestChannelTest, AWriteCarriesItsDataBehindTheHeader)
{
    const uint8_t data[3] = {7, 8, 9};
    EXPECT_EQ(m_Channel.Transfer(m_Device, 0xA9, 0x0100, 0, 0, nullptr, 3, data), 0);
    // Direction 1 marks a write, and its length of 3 is in bytes 8 and 9. The data starts at byte
    // 10, which makes 13 bytes in one buffer.
    const std::vector<uint8_t> input = {1, 0xA9, 0x00, 0x01, 0, 0, 0, 0, 3, 0, 7, 8, 9};
    EXPECT_EQ(m_Seam->calls.at(0).input, input);
    EXPECT_EQ(m_Seam->calls.at(0).outBytes, 0u);
    EXPECT_FALSE(m_Seam->calls.at(0).hadOutput);
}

TEST_F(VendorRequestChannelTest, TheRequestBufferGrowsToExactlyTheLargestRequest)
{
    EXPECT_EQ(m_Channel.Capacity(), 1024u);
    // With the 10-byte header this makes 1034 bytes, just over the 1024 the buffer starts with, so
    // it has to grow.
    std::vector<uint8_t> data(1024, 0x11);
    EXPECT_EQ(m_Channel.Transfer(m_Device, 0xE4, 0, 0, 0, nullptr, 1024, data.data()), 0);
    EXPECT_EQ(m_Seam->calls.at(0).input.size(), 1034u);
    EXPECT_EQ(m_Channel.Capacity(), 1034u);
    EXPECT_EQ(HeaderOf(0).writeLength, 1024u);
    EXPECT_EQ(m_Channel.Transfer(m_Device, 0xE4, 0, 0, 0, nullptr, 10, data.data()), 0);
    EXPECT_EQ(m_Channel.Capacity(), 1034u);
    // The buffer keeps its larger size, but only the 10 + 10 bytes of this request are sent.
    EXPECT_EQ(m_Seam->calls.at(1).input.size(), 20u);
}

TEST_F(VendorRequestChannelTest, AFailedCallOrAnAnswerOfAnotherLengthIsATransferFailure)
{
    struct Case {
        bool succeed;
        std::optional<DWORD> answerBytes;
        uint16_t readLength;
        int result;
    };
    // Without answerBytes the seam reports the full length, so in the first two rows the failed
    // call alone decides. The next two succeed but come up short: 1 byte of 2, and 0 of 3.
    const Case cases[] = {
        {false, std::nullopt, 2, CAMERA_STATUS_TRANSFER_FAILED},
        {false, std::nullopt, 0, CAMERA_STATUS_TRANSFER_FAILED},
        {true, 1, 2, CAMERA_STATUS_TRANSFER_FAILED},
        {true, 0, 3, CAMERA_STATUS_TRANSFER_FAILED},
        {true, 3, 3, CAMERA_STATUS_SUCCESS},
        {true, 0, 0, CAMERA_STATUS_SUCCESS}, // a write answers nothing
    };
    for (const Case& c : cases) {
        m_Seam->succeed = c.succeed;
        m_Seam->answerBytes = c.answerBytes;
        uint8_t answer[4] = {};
        const uint8_t data = 1;
        // A read length of 0 makes this a write of the one data byte; otherwise it is a read and
        // the data is not used.
        EXPECT_EQ(m_Channel.Transfer(m_Device, 0xD7, 0, 0, c.readLength, answer, 1, &data), c.result)
            << c.succeed << " " << c.answerBytes.value_or(99) << " " << c.readLength;
    }
}

TEST_F(VendorRequestChannelTest, MissingBuffersAreRefusedBeforeTheDriver)
{
    // First a read with nowhere to put the answer, then a write of 4 bytes with no data. The
    // status equals that of a failed driver call, so only the empty record shows that the driver
    // was not reached.
    EXPECT_EQ(m_Channel.Transfer(m_Device, 0xB9, 0, 0, 2, nullptr, 0, nullptr), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(m_Channel.Transfer(m_Device, 0xA9, 0, 0, 0, nullptr, 4, nullptr), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_TRUE(m_Seam->calls.empty());
}

} // namespace
