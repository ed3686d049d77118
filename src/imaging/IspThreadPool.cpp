/*
 * Splits a job into numbered parts that the calling thread and the workers take from one counter
 * until none is left. Run queues a pointer to a job on its own stack, and both sides claim parts
 * through TakePart and report them through Finish. One mutex guards the queue, the stop flag and
 * the counters of each job, while the parts themselves run outside it. Run returns after the last
 * part has finished, which keeps the queued pointer valid.
 */
#include "imaging/IspThreadPool.h"

#include <algorithm>
#include <cstdlib>

namespace qmc {
namespace {

constexpr char kThreadsVariable[] = "QMCAMERA_ISP_THREADS";

} // namespace

int IspThreadPool::ThreadsFor(unsigned processors, const char* variable)
{
    // hardware_concurrency may report 0 when the count is unknown; that becomes one thread.
    const int cores = std::max(1, static_cast<int>(processors));
    if (variable == nullptr || *variable == '\0')
        return cores;
    char* end = nullptr;
    const long wanted = std::strtol(variable, &end, 10);
    // Anything but a positive number leaves the processor count.
    if (*end != '\0' || wanted < 1)
        return cores;
    // With 8 processors "4" gives 4, while "12" is cut to 8. Taking the minimum as long keeps a
    // huge value from overflowing the cast.
    return static_cast<int>(std::min<long>(wanted, cores));
}

namespace {

struct SharedPool {
    std::mutex mutex;
    std::shared_ptr<IspThreadPool> pool;
    // Unloaded with a camera still open: the workers cannot be joined while
    // the module unloads (no thread can end then), so the pool is left to
    // the process rather than joined into a hang.
    ~SharedPool()
    {
        if (pool)
            static_cast<void>(new std::shared_ptr<IspThreadPool>(std::move(pool)));
    }
};

SharedPool& TheSharedPool()
{
    static SharedPool shared;
    return shared;
}

} // namespace

int IspThreadPool::ConfiguredThreads()
{
    return ThreadsFor(std::thread::hardware_concurrency(), std::getenv(kThreadsVariable));
}

std::shared_ptr<IspThreadPool> IspThreadPool::Shared()
{
    SharedPool& shared = TheSharedPool();
    std::lock_guard lock(shared.mutex);
    if (!shared.pool)
        shared.pool = std::make_shared<IspThreadPool>(ConfiguredThreads());
    return shared.pool;
}

void IspThreadPool::EndShared()
{
    std::shared_ptr<IspThreadPool> ending;
    {
        SharedPool& shared = TheSharedPool();
        std::lock_guard lock(shared.mutex);
        // The move leaves the shared pointer null, so the next Shared call makes a new pool.
        ending = std::move(shared.pool);
    }
    // Joined here, outside the lock, unless a job still holds the pool.
}

IspThreadPool::IspThreadPool(int threads)
{
    // Counts from 1 because the caller is a thread too: 4 threads make 3 workers, 1 makes none.
    for (int i = 1; i < threads; ++i)
        mWorkers.emplace_back(&IspThreadPool::WorkerLoop, this);
}

IspThreadPool::~IspThreadPool()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Set under the lock, or a worker between testing its condition and going to sleep would
        // miss the wake-up.
        mStop = true;
    }
    mWork.notify_all();
    for (std::thread& worker : mWorkers)
        worker.join();
}

int IspThreadPool::TakePart(Job& job)
{
    if (job.next >= job.count)
        return -1;
    const int part = job.next++;
    // Taking the last part unqueues the job, though parts may still be running. A job that was
    // never queued is simply not found.
    if (job.next == job.count && !mJobs.empty()) {
        auto it = std::find(mJobs.begin(), mJobs.end(), &job);
        if (it != mJobs.end())
            mJobs.erase(it);
    }
    return part;
}

void IspThreadPool::Finish(Job& job)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // After this lock is released Run may return and the job be gone, so nothing may touch it
    // later. Concurrent Run calls share mDone, hence notify_all.
    if (++job.finished == job.count)
        mDone.notify_all();
}

void IspThreadPool::WorkerLoop()
{
    for (;;) {
        Job* job = nullptr;
        int part = -1;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWork.wait(lock, [this] { return mStop || !mJobs.empty(); });
            // Stopping alone does not end a worker: queued jobs are drained first.
            if (mJobs.empty())
                return; // told to stop, nothing left to help with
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
    if (!mWorkers.empty() && count > 1) {
        std::lock_guard<std::mutex> lock(mMutex);
        mJobs.push_back(&job);
        mWork.notify_all();
    }
    for (;;) {
        int mine = -1;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mine = TakePart(job);
        }
        if (mine < 0)
            break;
        part(mine);
        Finish(job);
    }
    std::unique_lock<std::mutex> lock(mMutex);
    // Workers may still be running parts they took after the caller found none left.
    mDone.wait(lock, [&job] { return job.finished == job.count; });
}

} // namespace qmc
