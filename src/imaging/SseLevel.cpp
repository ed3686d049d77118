#include "imaging/SseLevel.h"

#include <cpuid.h>

namespace {

constexpr unsigned kCpuidFeatures = 1;
constexpr unsigned kEdxSse = 1u << 25;
constexpr unsigned kEdxSse2 = 1u << 26;
constexpr unsigned kEcxSse3 = 1u << 0;
constexpr unsigned kEcxSse41 = 1u << 19;
constexpr unsigned kEcxSse42 = 1u << 20;

} // namespace

int DetectSseLevel()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(kCpuidFeatures, &eax, &ebx, &ecx, &edx))
        return 0;
    // Each level needs every lower one.
    if (!(edx & kEdxSse))
        return 0;
    if (!(edx & kEdxSse2))
        return 1;
    if (!(ecx & kEcxSse3))
        return 2;
    if (!(ecx & kEcxSse41))
        return 3;
    if (!(ecx & kEcxSse42))
        return 5;
    return 6;
}
