/*
 * Round-trips a tone curve through one temporary file and checks the rules of the file form:
 * samples stored low byte first, fewer than 8192 bytes refused with the table kept, bytes beyond
 * 8192 ignored. The fixture owns the path and removes the file after each test, so the
 * missing-file test can rely on nothing being there. Hand-made files go from CurveBytes through
 * WriteBytes to that path, where ReadLutFile then opens them.
 */
#include "imaging/LutFile.h"

#include "IspFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class LutFileTest : public ::testing::Test {
protected:
    std::string path = (std::filesystem::temp_directory_path() / "isp_lut_test.JXLut").string();

    void TearDown() override { std::remove(path.c_str()); }

    void WriteBytes(const std::vector<uint8_t>& bytes)
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        ASSERT_EQ(bytes.size(), std::fwrite(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }

    static std::vector<uint8_t> CurveBytes(size_t bytes)
    {
        // One sample more than bytes / 2 lets an odd size be cut from whole words: 8191 gives 4096
        // samples, 8192 bytes, trimmed by one.
        std::vector<uint16_t> samples(bytes / 2 + 1);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<uint16_t>((i * 7) & kLutMaxLevel);
        std::vector<uint8_t> out = Words(samples);
        out.resize(bytes);
        return out;
    }
};

TEST_F(LutFileTest, WrittenCurveReadsBackLittleEndian)
{
    IspLut t{};
    for (int i = 0; i < kLutEntries; ++i)
        t[i] = static_cast<uint16_t>(kLutMaxLevel - i);
    ASSERT_EQ(0, WriteLutFile(path.c_str(), t));
    EXPECT_EQ(static_cast<uintmax_t>(kLutFileBytes), std::filesystem::file_size(path));

    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    uint8_t first[2] = {};
    ASSERT_EQ(2u, std::fread(first, 1, 2, f));
    std::fclose(f);
    EXPECT_EQ(0xFF, first[0]); // 4095 = 0x0FFF, low byte first
    EXPECT_EQ(0x0F, first[1]);

    IspLut back{};
    ASSERT_EQ(0, ReadLutFile(path.c_str(), back));
    EXPECT_EQ(t, back);
}

TEST_F(LutFileTest, FileOf8192BytesIsAccepted)
{
    WriteBytes(CurveBytes(8192));
    IspLut t{};
    ASSERT_EQ(0, ReadLutFile(path.c_str(), t));
    EXPECT_EQ(7, t[1]);
    EXPECT_EQ((4095 * 7) & kLutMaxLevel, t[4095]);
}

TEST_F(LutFileTest, ShorterFileIsRefusedAndTableKept)
{
    WriteBytes(CurveBytes(8191));
    IspLut t{};
    // Marks the table so that a partly loaded curve would show at either end.
    t.fill(5);
    EXPECT_EQ(CAMERA_STATUS_FAILED, ReadLutFile(path.c_str(), t));
    EXPECT_EQ(5, t[0]);
    EXPECT_EQ(5, t[4095]);
}

TEST_F(LutFileTest, LongerFileGivesItsFirst8192Bytes)
{
    std::vector<uint8_t> bytes = CurveBytes(8192);
    bytes.resize(8300, 0xEE);
    WriteBytes(bytes);
    IspLut t{};
    ASSERT_EQ(0, ReadLutFile(path.c_str(), t));
    // 4095 * 7 = 28665, masked to 4089; taking the last 8192 bytes instead would put 0xEEEE here.
    EXPECT_EQ((4095 * 7) & kLutMaxLevel, t[4095]);
}

TEST_F(LutFileTest, MissingFileOrPathFails)
{
    IspLut t{};
    EXPECT_EQ(CAMERA_STATUS_FAILED, ReadLutFile(path.c_str(), t));
    EXPECT_EQ(CAMERA_STATUS_FAILED, ReadLutFile(nullptr, t));
    EXPECT_EQ(CAMERA_STATUS_FAILED, WriteLutFile(nullptr, t));
}

} // namespace
