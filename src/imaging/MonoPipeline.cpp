/*
 * Runs a frame through the plain row kernels, the 8-bit and 12-bit entries differing only in the
 * twelveBit flag.
 */
#include "imaging/MonoPipeline.h"

#include "imaging/MonoFrame.h"

namespace {

constexpr qmc::MonoKernels kPlainKernels{
    qmc::mono::HotPixelsPlain, qmc::mono::FrontEndPlain, qmc::bayer::SharpenPlain,
    qmc::mono::ContrastPlain,  qmc::bayer::PackPlain,
};

} // namespace

int ProcessMono8(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead, uint8_t* out)
{
    // With vectorRules false, RoundedRow is false for every row, so contrast goes through
    // ContrastTruncated throughout.
    return qmc::RunMonoPipeline(isp, inHead, in, outHead, out, false, false, kPlainKernels);
}

int ProcessMono12(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead, uint8_t* out)
{
    return qmc::RunMonoPipeline(isp, inHead, in, outHead, out, true, false, kPlainKernels);
}
