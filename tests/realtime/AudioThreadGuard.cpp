#include "tests/realtime/AudioThreadGuard.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// Static TLS of the executable: reading it allocates nothing and locks nothing.
thread_local bool tGuarded = false;
thread_local AudioThreadGuard::Counts tCounts;

inline void Allocated() {
  if (tGuarded) ++tCounts.allocations;
}
inline void Locked() {
  if (tGuarded) ++tCounts.locks;
}

// The next definition of name (libc's); looked up on first use.
template <class F>
F Next(F& cache, const char* name) {
  if (!cache) cache = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
  return cache;
}

}  // namespace

namespace AudioThreadGuard {

void Raise() {
  tCounts = {};
  tGuarded = true;
}

Counts Lower() {
  tGuarded = false;
  return tCounts;
}

}  // namespace AudioThreadGuard

// The build hides symbols by default; these must be seen from the plug-in.
#define INTERPOSED __attribute__((visibility("default")))

extern "C" {

INTERPOSED void* malloc(size_t size) {
  Allocated();
  return __libc_malloc(size);
}
INTERPOSED void* calloc(size_t count, size_t size) {
  Allocated();
  return __libc_calloc(count, size);
}
INTERPOSED void* realloc(void* p, size_t size) {
  Allocated();
  return __libc_realloc(p, size);
}
INTERPOSED void* aligned_alloc(size_t alignment, size_t size) {
  Allocated();
  return __libc_memalign(alignment, size);
}
INTERPOSED void* memalign(size_t alignment, size_t size) {
  Allocated();
  return __libc_memalign(alignment, size);
}
INTERPOSED int posix_memalign(void** out, size_t alignment, size_t size) {
  Allocated();
  void* p = __libc_memalign(alignment, size);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}

using MutexFn = int (*)(pthread_mutex_t*);
using RwFn = int (*)(pthread_rwlock_t*);
using CondFn = int (*)(pthread_cond_t*, pthread_mutex_t*);
using CondTimedFn = int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
using SemFn = int (*)(sem_t*);

INTERPOSED int pthread_mutex_lock(pthread_mutex_t* m) {
  static MutexFn next;
  Locked();
  return Next(next, "pthread_mutex_lock")(m);
}
INTERPOSED int pthread_mutex_trylock(pthread_mutex_t* m) {
  static MutexFn next;
  Locked();
  return Next(next, "pthread_mutex_trylock")(m);
}
INTERPOSED int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
  static RwFn next;
  Locked();
  return Next(next, "pthread_rwlock_rdlock")(l);
}
INTERPOSED int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
  static RwFn next;
  Locked();
  return Next(next, "pthread_rwlock_wrlock")(l);
}
INTERPOSED int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
  static CondFn next;
  Locked();
  return Next(next, "pthread_cond_wait")(c, m);
}
INTERPOSED int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t) {
  static CondTimedFn next;
  Locked();
  return Next(next, "pthread_cond_timedwait")(c, m, t);
}
INTERPOSED int sem_wait(sem_t* s) {
  static SemFn next;
  Locked();
  return Next(next, "sem_wait")(s);
}

}  // extern "C"
