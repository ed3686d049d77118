/*
 * Binds the plain-code stages into one kernel table and runs whole frames through it, the two
 * entry points differing only in sample width.
 */
#include "imaging/BayerColorPipeline.h"

#include "imaging/BayerColorFrame.h"

namespace {

// The null last entry, demosaicPack, sends interior pairs through the planes: demosaic, then pack.
constexpr qmc::BayerColorKernels kPlainKernels{
    qmc::bayer::HotPixelsPlain, qmc::bayer::FrontEndPlain, qmc::bayer::SharpenPlain,
    qmc::bayer::DemosaicPlain, qmc::bayer::PackPlain, nullptr,
};

} // namespace

int ProcessBayer8(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                  uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB)
{
    return qmc::RunBayerColorPipeline(isp, inHead, in, outHead, out, gainR, gainG, gainB, false, false,
                                      kPlainKernels);
}

int ProcessBayer12(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                   uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB)
{
    // The flags are twelveBit, then vectorRules; with twelveBit set, a 640-pixel raw row spans
    // 1280 bytes.
    return qmc::RunBayerColorPipeline(isp, inHead, in, outHead, out, gainR, gainG, gainB, true, false,
                                      kPlainKernels);
}
