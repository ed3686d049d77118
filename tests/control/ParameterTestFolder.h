#pragma once
// A folder of its own under %TEMP% for the parameter-file tests, removed
// with everything in it afterwards, and small helpers for raw file bytes.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class ParameterTestFolder {
public:
    ParameterTestFolder()
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        // The folder sits inside a private root, so that what lands beside it
        // can be checked while other suites write into %TEMP%.
        m_root = std::string(temp) + "qmc_param_" + std::to_string(GetCurrentProcessId()) + "_" +
                 std::to_string(++s_counter);
        m_dir = m_root + "\\JXConfig";
        std::filesystem::create_directories(m_dir);
    }
    ~ParameterTestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    ParameterTestFolder(const ParameterTestFolder&) = delete;
    ParameterTestFolder& operator=(const ParameterTestFolder&) = delete;

    const std::string& Dir() const { return m_dir; }
    std::string Path(const std::string& name) const { return m_dir + "\\" + name; }

    // Names of the entries directly in the folder.
    std::vector<std::string> Entries() const { return EntriesOf(m_dir); }

    static std::vector<std::string> EntriesOf(const std::string& dir)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::string m_root;
    std::string m_dir;
    static inline int s_counter = 0;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(f);
    }
    return bytes;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
