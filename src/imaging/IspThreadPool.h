#pragma once
// The worker threads that every camera's pipeline shares for row bands. A
// caller hands in a job of numbered parts and works on its own parts too,
// so a camera's frame always progresses even while the workers serve other
// cameras. Sized by the processor count, bounded by the environment variable
// QMCAMERA_ISP_THREADS (1: the caller's thread only); made at first use and
// kept for the life of the process.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace qmc {

class IspThreadPool {
public:
    static IspThreadPool& Shared();

    // Threads a job can run on: the workers and the caller.
    int Threads() const { return mWorkers + 1; }

    // Runs part(0) .. part(count - 1) on the workers and the calling thread;
    // returns when every part has finished.
    void Run(int count, const std::function<void(int)>& part);

    // The thread count from the processor count and the variable's text (null: not set).
    static int ThreadsFor(unsigned processors, const char* variable);

private:
    struct Job {
        const std::function<void(int)>* part;
        int count;
        int next = 0;     // the first part nobody has taken
        int finished = 0;
    };

    explicit IspThreadPool(int threads);
    void WorkerLoop();
    // Takes the next part of job, or -1 when all are taken (mMutex held).
    int TakePart(Job& job);
    void Finish(Job& job);

    int mWorkers = 0;
    std::mutex mMutex;
    std::condition_variable mWork;
    std::condition_variable mDone;
    std::deque<Job*> mJobs; // jobs with parts left to take
};

} // namespace qmc
