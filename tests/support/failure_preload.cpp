// Preloaded into a program to take away what a process can run out of:
//   GLIFOZA_TEST_NO_THREADS=1             every pthread_create fails (EAGAIN)
//   GLIFOZA_TEST_MEMORY_UNTIL=N           the global operator new fails from its Nth call on
// The C library's malloc stays as it is, so the program's libraries (SDL, X11) keep working as far
// as they can: what is tried is the C++ code's way with a failure.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

long Setting(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::atol(value) : 0;
}

std::atomic<long> allocations{0};

void* Allocate(std::size_t n, std::size_t alignment) {
  static const long from = Setting("GLIFOZA_TEST_MEMORY_UNTIL");
  if (from > 0 && allocations.fetch_add(1) + 1 >= from) return nullptr;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(n ? n : 1);
  return posix_memalign(&p, alignment, n ? n : 1) == 0 ? p : nullptr;
}

}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n, 0)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = Allocate(n, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*body)(void*), void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  static const bool refused = Setting("GLIFOZA_TEST_NO_THREADS") != 0;
  if (refused) return EAGAIN;
  return real(thread, attributes, body, argument);
}
