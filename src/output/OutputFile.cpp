/*
 * Owns one stdio stream from opening to closing. Writers call Close to learn whether the data got
 * out; the destructor only releases the stream on paths that gave up earlier.
 */
#include "output/OutputFile.h"

OutputFile::OutputFile(const char* path) : m_pFile(std::fopen(path, "wb")) {}

OutputFile::~OutputFile()
{
    if (m_pFile)
        std::fclose(m_pFile);
}

bool OutputFile::Write(const void* data, std::size_t bytes)
{
    // The stream's error flag is sticky, so one failed write fails the later ones too.
    if (!m_pFile || std::ferror(m_pFile))
        return false;
    return bytes == 0 || std::fwrite(data, 1, bytes, m_pFile) == bytes;
}

bool OutputFile::Close()
{
    if (!m_pFile)
        return false;
    std::FILE* file = m_pFile;
    // Cleared first, so neither a second Close nor the destructor closes the stream again.
    m_pFile = nullptr;
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    // Runs even after a failed flush, since the stream must be released either way.
    const bool closed = std::fclose(file) == 0;
    return flushed && closed;
}
