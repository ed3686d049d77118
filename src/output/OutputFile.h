#pragma once
// A file opened for writing ("wb") whose every write and whose close are
// checked, so that a full disk or a lost share is reported instead of
// leaving a short file behind a success.

#include <cstddef>
#include <cstdio>

class OutputFile {
public:
    explicit OutputFile(const char* path);
    // Takes over a stream opened elsewhere (tests hand in streams that refuse writes).
    explicit OutputFile(std::FILE* adopted) : m_pFile(adopted) {}
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const { return m_pFile != nullptr; }
    std::FILE* Stream() const { return m_pFile; }

    // False on a short write or when the stream already failed.
    bool Write(const void* data, std::size_t bytes);
    // Flushes and closes; false when either failed or nothing was open.
    bool Close();

private:
    std::FILE* m_pFile;
};
