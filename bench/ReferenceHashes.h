/*
 * Gives the Bayer benchmarks a fixed table to check output bytes against, looked up by frame
 * width, output media type, code path and settings. A benchmark runs the pipeline once outside the
 * timed part, hashes the result and compares it with the entry found here. The entries hold only
 * for the frame, settings and gains that BenchFrames.h and PipelineBench.h produce, so a change to
 * the noise seed, the ramp, a gain or a setting there calls for new entries.
 */
#pragma once
// Hashes of the benchmark frames' outputs (and of the raw frames that
// hot-pixel removal leaves) as the pipelines gave them before any speed-up:
// a faster pipeline must give the same bytes. 0: no reference.

#include <cstdint>

namespace bench {

struct ReferenceEntry {
    // Width alone stands for the frame size, which works while no two entries of bench::kSizes
    // share a width.
    uint32_t width;
    // The output media type given to the pipeline's Init; the input is 8-bit GRBG throughout.
    uint32_t type;
    // Part of the key because the plain and SSE4.1 paths give different bytes: at 1280, type
    // 0x02180014, neutral, the hashes begin 0x0875 and 0xda63.
    bool sse;
    bool allOn;
    // FNV-1a over the output bytes, whose result then seeds the hash over the raw frame; the
    // reverse order gives another value.
    uint64_t hash;
};

// BayerColorBench with "--hashes" prints lines in this layout, ready to paste in.
constexpr ReferenceEntry kReferenceHashes[] = {
    {1280, 0x02180014, false, false, 0x08752a3feab479a8ull},
    {1280, 0x02180014, false, true, 0x8b95b24190dd9be8ull},
    {1280, 0x02180014, true, false, 0xda63a6b1494ac904ull},
    {1280, 0x02180014, true, true, 0xa32bf3a290a36caeull},
    {1280, 0x02180015, false, false, 0xd7effb1317920484ull},
    {1280, 0x02180015, false, true, 0x6ec5fe047fb28154ull},
    {1280, 0x02180015, true, false, 0x0acb4ea858112e44ull},
    {1280, 0x02180015, true, true, 0x8cf2b208f37c4322ull},
    {1280, 0x02200014, false, false, 0x9a9e7bdbb533afcaull},
    {1280, 0x02200014, false, true, 0x18fe66c98af03e28ull},
    {1280, 0x02200014, true, false, 0x2b6c713d2004796eull},
    {1280, 0x02200014, true, true, 0x53cad6aa80f09506ull},
    {1280, 0x02200015, false, false, 0x0510a8568ae78186ull},
    {1280, 0x02200015, false, true, 0x7d6df700fb9433f4ull},
    {1280, 0x02200015, true, false, 0xb88be7ed3bed0cf6ull},
    {1280, 0x02200015, true, true, 0x5a52574e3d6f8d82ull},
    {1280, 0x01080000, false, false, 0x01c54b23fbddfa97ull},
    {1280, 0x01080000, false, true, 0x66ca2e971870f516ull},
    {1280, 0x01080000, true, false, 0x8e220d4f28089d30ull},
    {1280, 0x01080000, true, true, 0xbc0d161b43975980ull},
    {2592, 0x02180014, false, false, 0x8bfa0dffe9a6dcecull},
    {2592, 0x02180014, false, true, 0x2f4117af82a5c38cull},
    {2592, 0x02180014, true, false, 0x1b52f21e96d2f7ccull},
    {2592, 0x02180014, true, true, 0x55b9692fa563d209ull},
    {2592, 0x02180015, false, false, 0x74297bbcffd37c30ull},
    {2592, 0x02180015, false, true, 0xbe88f14d6fe5c578ull},
    {2592, 0x02180015, true, false, 0xf4d0532bd493cb5cull},
    {2592, 0x02180015, true, true, 0x9621b6cae1f164f9ull},
    {2592, 0x02200014, false, false, 0x0fdcf72a7022bea6ull},
    {2592, 0x02200014, false, true, 0xdc9d5f3b6dcd5fceull},
    {2592, 0x02200014, true, false, 0x8968f55329baa94cull},
    {2592, 0x02200014, true, true, 0xa0c77d644b67daffull},
    {2592, 0x02200015, false, false, 0x248b4574e0ad2f2aull},
    {2592, 0x02200015, false, true, 0xc2ff0f4193348842ull},
    {2592, 0x02200015, true, false, 0x0b99647ca364894cull},
    {2592, 0x02200015, true, true, 0xf47aee9290f531efull},
    {2592, 0x01080000, false, false, 0xae5198e678a0a4f1ull},
    {2592, 0x01080000, false, true, 0xace492f3047db9e9ull},
    {2592, 0x01080000, true, false, 0xc19c5a90372fdd3bull},
    {2592, 0x01080000, true, true, 0x3128dc3cb098e527ull},
    {4608, 0x02180014, false, false, 0xb631759143791f98ull},
    {4608, 0x02180014, false, true, 0x3ec0bad55c98b5bdull},
    {4608, 0x02180014, true, false, 0x7023b08a48d98952ull},
    {4608, 0x02180014, true, true, 0x40f86bc0006314bdull},
    {4608, 0x02180015, false, false, 0x877d00e668808d20ull},
    {4608, 0x02180015, false, true, 0x483bb02bafc4da99ull},
    {4608, 0x02180015, true, false, 0x273a9643b836fafaull},
    {4608, 0x02180015, true, true, 0x7f3ed51680b19771ull},
    {4608, 0x02200014, false, false, 0xdc6aa67d83e06cfeull},
    {4608, 0x02200014, false, true, 0xb1e5c595698e4aa9ull},
    {4608, 0x02200014, true, false, 0x19f5ff18a83bd8acull},
    {4608, 0x02200014, true, true, 0xf80785df39f56079ull},
    {4608, 0x02200015, false, false, 0xff9e9a8ede846066ull},
    {4608, 0x02200015, false, true, 0x4a24e683e72c22cdull},
    {4608, 0x02200015, true, false, 0x5a22ee266deda814ull},
    {4608, 0x02200015, true, true, 0x1315a6ae456542ddull},
    {4608, 0x01080000, false, false, 0x49c4498400f7b425ull},
    {4608, 0x01080000, false, true, 0x824b2307277cd23full},
    {4608, 0x01080000, true, false, 0x7bfa20dea7a58c76ull},
    {4608, 0x01080000, true, true, 0x92fe44bc668d22baull},
};

// Callers count 0 as a pass, so a new size or format runs without failing until its entry is
// added.
inline uint64_t ReferenceHash(uint32_t width, uint32_t type, bool sse, bool allOn)
{
    // A linear scan where the first match wins, so a duplicate key further down would have no
    // effect.
    for (const ReferenceEntry& e : kReferenceHashes)
        if (e.width == width && e.type == type && e.sse == sse && e.allOn == allOn)
            return e.hash;
    return 0;
}

} // namespace bench
