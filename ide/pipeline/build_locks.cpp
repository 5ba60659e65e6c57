#include "ide/pipeline/build_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "toolchain/child_ties.h"

namespace qbc {

namespace {

std::string ReadHolder(int fd) {
  std::string text;
  char buf[512];
  ssize_t n = pread(fd, buf, sizeof buf, 0);
  if (n > 0) text.assign(buf, static_cast<std::size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
  return text.empty() ? "an unknown process" : text;
}

void WriteHolder(int fd, const std::string& document) {
  const std::string text = "process " + std::to_string(getpid()) + ", building " + document + "\n";
  if (ftruncate(fd, 0) != 0) return;  // the name is a courtesy: the lock holds without it
  if (pwrite(fd, text.data(), text.size(), 0) < 0) return;
}

// Takes the lock on `fd`, waiting at most `maxWait` for another holder to let go.
LockResult LockWithin(int fd, std::chrono::milliseconds maxWait, std::string& why) {
  const auto deadline = std::chrono::steady_clock::now() + maxWait;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::kHeld;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      why = std::strerror(errno);
      return LockResult::kCannotLock;
    }
    if (std::chrono::steady_clock::now() >= deadline) return LockResult::kBusy;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

constexpr const char* kLockName = ".qbc.lock";

// What is wrong with `st` as the lock file ("" for nothing): it must be a regular file of
// its own, since the holder's name is written into it.
std::string NotALockFile(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return std::string(kLockName) + " is a symbolic link";
  if (!S_ISREG(st.st_mode)) return std::string(kLockName) + " is not a regular file";
  if (st.st_nlink != 1) return std::string(kLockName) + " has other names (a hard link)";
  return "";
}

// Opens the lock file of `installDir`, made where it is missing; -1 with `why` where it
// cannot be opened or is no lock file. A link is never followed, and nothing but a
// regular file is opened (opening a device or a pipe may do something of its own).
int OpenLockFile(const std::string& installDir, std::string& why) {
  const std::string path = installDir + "/" + kLockName;
  struct stat named {};
  const bool existed = lstat(path.c_str(), &named) == 0;
  if (existed && !(why = NotALockFile(named)).empty()) return -1;
  constexpr int kFlags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = open(path.c_str(), O_RDWR | kFlags, 0644);
  // A lock file this user may not write (made by another user of the installation) still
  // locks: only the holder's name is not written.
  if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_RDONLY | kFlags, 0644);
  if (fd < 0) {
    why = errno == ELOOP ? std::string(kLockName) + " is a symbolic link" : std::string(std::strerror(errno));
    return -1;
  }
  struct stat opened {};
  if (fstat(fd, &opened) != 0) {
    why = std::strerror(errno);
  } else if ((why = NotALockFile(opened)).empty() && existed &&
             (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)) {
    why = std::string(kLockName) + " was replaced while it was opened";
  }
  if (!why.empty()) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

LockResult InstallationLock::Acquire(const std::string& installDir, const std::string& document,
                                     std::chrono::milliseconds maxWait, std::string& said) {
  Release();
  said.clear();
  const int fd = OpenLockFile(installDir, said);
  if (fd < 0) return LockResult::kCannotLock;
  const LockResult got = LockWithin(fd, maxWait, said);
  if (got == LockResult::kHeld) {
    fd_ = fd;
    WriteHolder(fd_, document);
    return got;
  }
  if (got == LockResult::kBusy) said = ReadHolder(fd);
  close(fd);
  return got;
}

void InstallationLock::HandDown() { qbc::HandDown(fd_); }

void InstallationLock::Release() {
  if (fd_ < 0) return;
  if (ftruncate(fd_, 0) != 0) {
    // the next holder overwrites the name anyway
  }
  close(fd_);
  fd_ = -1;
}

std::string DocumentFolder(const std::string& document) {
  const std::size_t slash = document.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : document.substr(0, slash);
}

LockResult FolderLock::Acquire(const std::string& document, std::chrono::milliseconds maxWait, std::string& why) {
  Release();
  why.clear();
  const int fd = open(DocumentFolder(document).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return LockResult::kCannotLock;
  }
  const LockResult got = LockWithin(fd, maxWait, why);
  if (got == LockResult::kHeld) {
    fd_ = fd;
    return got;
  }
  close(fd);
  return got;
}

void FolderLock::HandDown() { qbc::HandDown(fd_); }

void FolderLock::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

BuildLocks::Kept BuildLocks::Acquire(const std::string& installDir, const std::string& document,
                                     std::chrono::milliseconds maxWait, Unlocked& unlocked, std::string& holder) {
  unlocked = {};
  std::string said;
  switch (installation_.Acquire(installDir, document, maxWait, said)) {
    case LockResult::kHeld:
      break;
    case LockResult::kBusy:
      holder = said;
      return Kept::kInstallation;
    case LockResult::kCannotLock:
      unlocked.installation = said;
      break;
  }
  switch (folder_.Acquire(document, maxWait, said)) {
    case LockResult::kHeld:
      break;
    case LockResult::kBusy:
      installation_.Release();
      return Kept::kFolder;
    case LockResult::kCannotLock:
      unlocked.folder = said;
      break;
  }
  return Kept::kNone;
}

void BuildLocks::Release() {
  folder_.Release();
  installation_.Release();
}

void BuildLocks::HandDown() {
  installation_.HandDown();
  folder_.HandDown();
}

}  // namespace qbc
