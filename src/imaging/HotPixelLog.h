#pragma once
// What hot-pixel removal overwrote in a raw frame, so that a row band that
// was cleaned on a guess about the rows above it can be put back as it was
// and cleaned again. Hot pixels are rare: the log stays short.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qmc {

class HotPixelLog {
public:
    static constexpr size_t kMaxBytes = 16;

    // Called before bytes [at, at + n) of the frame at base are overwritten.
    void Record(const uint8_t* base, const void* at, size_t n)
    {
        Entry e;
        e.offset = static_cast<size_t>(static_cast<const uint8_t*>(at) - base);
        e.count = static_cast<uint8_t>(n);
        std::memcpy(e.bytes, at, n);
        mEntries.push_back(e);
    }

    // Puts every recorded byte back, newest first, and forgets them.
    void Undo(uint8_t* base)
    {
        for (auto it = mEntries.rbegin(); it != mEntries.rend(); ++it)
            std::memcpy(base + it->offset, it->bytes, it->count);
        mEntries.clear();
    }

    void Clear() { mEntries.clear(); }
    bool Empty() const { return mEntries.empty(); }

private:
    struct Entry {
        size_t offset;
        uint8_t bytes[kMaxBytes];
        uint8_t count;
    };
    std::vector<Entry> mEntries;
};

} // namespace qmc
