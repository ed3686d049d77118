#include "ClosedLoopFixture.h"

#include <cstdio>

TEST_F(ClosedLoopFixture, Explore)
{
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->Play(), 0);
    double ft = 0;
    camera->CameraGetFrameTime(&ft);
    std::printf("frametime %f res %ux%u fmt %x\n", ft, camera->CurResolution().width, camera->CurResolution().height,
                camera->Parameter().image.outputMediaType);
    ASSERT_EQ(camera->CameraSetExposureTime(100.0), 0);
    ASSERT_EQ(camera->SetAeState(true), 0);
    camera->SetAeTarget(128);
    camera->SetWbMode(true);
    DWORD t0 = GetTickCount();
    auto steps = Run(60);
    std::printf("took %lu ms for %zu\n", GetTickCount() - t0, steps.size());
    for (auto& s : steps)
        std::printf("lines %u gain %u y %d wb %u %u %u lt %f\n", s.lines, s.gain, s.brightness, s.wb[0], s.wb[1], s.wb[2], s.lineTimeUs);
}
