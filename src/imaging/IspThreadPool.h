#pragma once
// The worker threads that every camera's pipeline shares for row bands. A
// caller hands in a job of numbered parts and works on its own parts too,
// so a camera's frame always progresses even while the workers serve other
// cameras. Sized by the processor count, bounded by the environment variable
// QMCAMERA_ISP_THREADS (1: the caller's thread only). Made at first use and
// ended when the last camera closes, so that no worker is left waiting in
// the library's code once the application unloads it.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Mutexes.h"

namespace qmc {

class IspThreadPool {
public:
    // The shared pool, made at first use and again after EndShared. A holder
    // keeps it, and its workers, alive.
    static std::shared_ptr<IspThreadPool> Shared();
    // Lets go of the shared pool: its workers are told to end and are joined
    // by whoever holds it last (here, when no job runs). Call on an
    // application thread, never in the module's unload notification.
    static void EndShared();

    // Threads a job can run on, the workers and the caller, as configured;
    // no pool needs to exist for it.
    static int ConfiguredThreads();
    // The thread count from the processor count and the variable's text (null: not set).
    static int ThreadsFor(unsigned processors, const char* variable);

    explicit IspThreadPool(int threads);
    ~IspThreadPool(); // ends and joins the workers
    IspThreadPool(const IspThreadPool&) = delete;
    IspThreadPool& operator=(const IspThreadPool&) = delete;

    int Threads() const { return static_cast<int>(mWorkers.size()) + 1; }

    // Runs part(0) .. part(count - 1) on the workers and the calling thread;
    // returns when every part has finished.
    void Run(int count, const std::function<void(int)>& part);

private:
    struct Job {
        const std::function<void(int)>* part;
        int count;
        int next = 0;     // the first part nobody has taken
        int finished = 0;
    };

    void WorkerLoop();
    // Takes the next part of job, or -1 when all are taken (mMutex held).
    int TakePart(Job& job);
    void Finish(Job& job);

    std::vector<std::thread> mWorkers;
    qmc::Mutex mMutex; // made per pool, which comes and goes with the cameras
    std::condition_variable mWork;
    std::condition_variable mDone;
    std::deque<Job*> mJobs; // jobs with parts left to take
    bool mStop = false;
};

} // namespace qmc
