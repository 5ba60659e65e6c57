// Preloaded (LD_PRELOAD) into a build, it stands in for a file system without file locks,
// as an NFS or SMB folder without lock support is: every flock fails with ENOLCK.
//
// With QBC_TEST_COPY_GATE=PATH in the environment it also holds the build at its first
// read of the source copy (an open of "tmp.tmp" for reading, or a read of a file whose
// name is tmp.tmp or a temporary name of it): it makes PATH.reached, then waits until
// PATH exists. A test runs another build in between, as a slow first read would let it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

int flock(int fd, int operation) {
  (void)fd;
  (void)operation;
  errno = ENOLCK;
  return -1;
}

// Returns what the next definition of `name` (libc's, or a sanitizer's that calls libc's)
// gives for the arguments.
#define CALL_NEXT(Type, name, ...)                  \
  do {                                              \
    Type next_;                                     \
    void* found_ = dlsym(RTLD_NEXT, #name);         \
    memcpy(&next_, &found_, sizeof found_);         \
    return next_(__VA_ARGS__);                      \
  } while (0)

// The mode argument of an open call: there only when a file may be made.
#define MODE_ARGUMENT(flags, mode)                  \
  mode_t mode = 0;                                  \
  if ((flags) & (O_CREAT | O_TMPFILE)) {            \
    va_list args_;                                  \
    va_start(args_, flags);                         \
    mode = va_arg(args_, mode_t);                   \
    va_end(args_);                                  \
  }

typedef int (*OpenFn)(const char*, int, ...);
typedef int (*OpenAtFn)(int, const char*, int, ...);
typedef ssize_t (*ReadFn)(int, void*, size_t);
typedef ssize_t (*PreadFn)(int, void*, size_t, off_t);
typedef ssize_t (*Pread64Fn)(int, void*, size_t, off64_t);

static int gatePassed;

static const char* BaseName(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

static int IsCopyName(const char* name) {
  return strcmp(name, "tmp.tmp") == 0 || strncmp(name, "tmp.tmp ", 8) == 0 || strncmp(name, ".tmp.tmp.", 9) == 0;
}

static void WaitAtGate(void) {
  gatePassed = 1;
  const char* gate = getenv("QBC_TEST_COPY_GATE");
  char reached[4096];
  snprintf(reached, sizeof reached, "%s.reached", gate);
  // Through this shim's own open: with the gate passed it goes straight on.
  const int fd = open(reached, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
  const struct timespec tick = {0, 10 * 1000 * 1000};
  for (int i = 0; i < 12000 && access(gate, F_OK) != 0; ++i) nanosleep(&tick, NULL);
}

static int Gated(void) {
  const char* gate = getenv("QBC_TEST_COPY_GATE");
  return !gatePassed && gate != NULL && *gate != '\0';
}

static void GateOpen(const char* path, int flags) {
  if (Gated() && path != NULL && (flags & O_ACCMODE) == O_RDONLY && IsCopyName(BaseName(path))) WaitAtGate();
}

static void GateRead(int fd) {
  if (!Gated()) return;
  char link[64];
  char target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return;
  target[n] = '\0';
  if (IsCopyName(BaseName(target))) WaitAtGate();
}

int open(const char* path, int flags, ...) {
  MODE_ARGUMENT(flags, mode)
  GateOpen(path, flags);
  CALL_NEXT(OpenFn, open, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  MODE_ARGUMENT(flags, mode)
  GateOpen(path, flags);
  CALL_NEXT(OpenFn, open64, path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  MODE_ARGUMENT(flags, mode)
  GateOpen(path, flags);
  CALL_NEXT(OpenAtFn, openat, dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  MODE_ARGUMENT(flags, mode)
  GateOpen(path, flags);
  CALL_NEXT(OpenAtFn, openat64, dir, path, flags, mode);
}

ssize_t read(int fd, void* buf, size_t count) {
  GateRead(fd);
  CALL_NEXT(ReadFn, read, fd, buf, count);
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
  GateRead(fd);
  CALL_NEXT(PreadFn, pread, fd, buf, count, offset);
}

ssize_t pread64(int fd, void* buf, size_t count, off64_t offset) {
  GateRead(fd);
  CALL_NEXT(Pread64Fn, pread64, fd, buf, count, offset);
}
