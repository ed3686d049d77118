#pragma once
// std::mutex and std::recursive_mutex that give their system object back.
// The thread library behind the standard types allocates that object at the
// first lock and frees it only when the mutex is destroyed explicitly, which
// the standard types never do: every object with a used mutex left a block
// behind. Members of objects made per camera, stream or device use these.
#include <mutex>

namespace qmc {

void DestroyNativeMutex(void* handle);

template <class Standard>
class OwnedMutex : public Standard {
public:
    OwnedMutex() = default;
    ~OwnedMutex() { DestroyNativeMutex(this->native_handle()); }
    OwnedMutex(const OwnedMutex&) = delete;
    OwnedMutex& operator=(const OwnedMutex&) = delete;
};

using Mutex = OwnedMutex<std::mutex>;
using RecursiveMutex = OwnedMutex<std::recursive_mutex>;

} // namespace qmc
