#include "imaging/IspThreadPool.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace qmc {
namespace {

constexpr char kThreadsVariable[] = "QMCAMERA_ISP_THREADS";

} // namespace

int IspThreadPool::ThreadsFor(unsigned processors, const char* variable)
{
    const int cores = std::max(1, static_cast<int>(processors));
    if (variable == nullptr || *variable == '\0')
        return cores;
    char* end = nullptr;
    const long wanted = std::strtol(variable, &end, 10);
    // Anything but a positive number leaves the processor count.
    if (*end != '\0' || wanted < 1)
        return cores;
    return static_cast<int>(std::min<long>(wanted, cores));
}

IspThreadPool& IspThreadPool::Shared()
{
    // Never destroyed: a worker cannot be joined while the module unloads,
    // and at process exit the threads are gone already.
    static IspThreadPool* pool =
        new IspThreadPool(ThreadsFor(std::thread::hardware_concurrency(), std::getenv(kThreadsVariable)));
    return *pool;
}

IspThreadPool::IspThreadPool(int threads) : mWorkers(threads - 1)
{
    for (int i = 0; i < mWorkers; ++i)
        std::thread(&IspThreadPool::WorkerLoop, this).detach();
}

int IspThreadPool::TakePart(Job& job)
{
    if (job.next >= job.count)
        return -1;
    const int part = job.next++;
    if (job.next == job.count && !mJobs.empty()) {
        auto it = std::find(mJobs.begin(), mJobs.end(), &job);
        if (it != mJobs.end())
            mJobs.erase(it);
    }
    return part;
}

void IspThreadPool::Finish(Job& job)
{
    std::lock_guard lock(mMutex);
    if (++job.finished == job.count)
        mDone.notify_all();
}

void IspThreadPool::WorkerLoop()
{
    for (;;) {
        Job* job = nullptr;
        int part = -1;
        {
            std::unique_lock lock(mMutex);
            mWork.wait(lock, [this] { return !mJobs.empty(); });
            job = mJobs.front();
            part = TakePart(*job);
        }
        if (part >= 0) {
            (*job->part)(part);
            Finish(*job);
        }
    }
}

void IspThreadPool::Run(int count, const std::function<void(int)>& part)
{
    if (count <= 0)
        return;
    Job job{&part, count};
    if (mWorkers > 0 && count > 1) {
        std::lock_guard lock(mMutex);
        mJobs.push_back(&job);
        mWork.notify_all();
    }
    for (;;) {
        int mine = -1;
        {
            std::lock_guard lock(mMutex);
            mine = TakePart(job);
        }
        if (mine < 0)
            break;
        part(mine);
        Finish(job);
    }
    std::unique_lock lock(mMutex);
    mDone.wait(lock, [&job] { return job.finished == job.count; });
}

} // namespace qmc
