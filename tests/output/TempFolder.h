/*
 * Creates a directory under the system's temporary path on construction and deletes it on
 * destruction, so a test's files last as long as the object.
 */
#pragma once
// A folder of its own for each test, removed with everything in it.
#include <windows.h>

#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder()
    {
        static int counter = 0;
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        // The process id separates test programs running at once, and the counter separates
        // folders within one process.
        m_path = std::string(temp) + "qmc_out_" + std::to_string(GetCurrentProcessId()) + "_" +
                 std::to_string(++counter);
        CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~TempFolder()
    {
        // The files go first, because RemoveDirectoryA removes only an empty directory.
        for (const auto& name : Files())
            DeleteFileA((m_path + "\\" + name).c_str());
        RemoveDirectoryA(m_path.c_str());
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((m_path + "\\*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do {
            // Also skips the entries \".\" and \"..\".
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(found.cFileName);
        } while (FindNextFileA(find, &found));
        FindClose(find);
        return names;
    }

private:
    std::string m_path;
};
