/*
 * Destroys the pthread mutex behind a standard mutex; it must be unlocked by then.
 */
#include "platform/Mutexes.h"

#include <pthread.h>

namespace qmc {

void DestroyNativeMutex(void* handle)
{
    pthread_mutex_destroy(static_cast<pthread_mutex_t*>(handle));
}

} // namespace qmc
