// A preloadable library that notes which programs start a thread: the first pthread_create
// of a process creates the file $QB_THREAD_PROBE_DIR/<program name>, then hands over to the
// C library's own. CI preloads it into the release test run and checks the names against
// the list of programs that run under ThreadSanitizer, so a program that starts a thread
// (its own, a worker job's, a transfer's or a loopback server's) cannot miss that run.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

void noteThisProgram() {
  const char* dir = std::getenv("QB_THREAD_PROBE_DIR");
  if (dir == nullptr || *dir == '\0') return;
  std::string path = std::string(dir) + "/" + program_invocation_short_name;
  int saved = errno;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
  errno = saved;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                              void* (*start)(void*), void* arg) {
  static const CreateFn real = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
  static std::atomic<bool> noted{false};
  if (!noted.exchange(true)) noteThisProgram();
  if (real == nullptr) return EAGAIN;
  return real(thread, attr, start, arg);
}
