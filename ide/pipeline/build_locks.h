#pragma once
// The locks a build holds while it runs, each a file lock released when its holder ends in
// any way: its installation folder's (every build there writes the same tmp.tmp) and its
// document folder's (builds from other installations write the same .asm, .hex, .eep and
// .map there). A build takes them in that order.
#include <chrono>
#include <string>
#include <vector>

namespace qbc {

enum class LockResult {
  kHeld,        // this build holds the lock
  kBusy,        // another build kept it longer than the wait allows
  kCannotLock,  // no lock can be had here: the build goes on without one and says so
};

// One build at a time per installation folder. The lock is on "<installation
// folder>/.qbc.lock"; the file names the holder so that a waiting build can say who it is.
class InstallationLock {
 public:
  InstallationLock() = default;
  InstallationLock(const InstallationLock&) = delete;
  InstallationLock& operator=(const InstallationLock&) = delete;
  ~InstallationLock() { Release(); }

  // Waits at most `maxWait` for the lock. Held: the lock file names this process and
  // `document`. Busy: `said` tells who holds the lock. Cannot lock: `said` tells why (a
  // file system without file locks; a lock file that cannot be made, or that is no
  // regular file of its own: a link, whose target is never written, or a pipe).
  LockResult Acquire(const std::string& installDir, const std::string& document, std::chrono::milliseconds maxWait,
                     std::string& said);
  void Release();
  // The programs this process starts from now on hold the lock too: it is free only when
  // the last of them has ended. For a process that starts nothing but a build's programs.
  void HandDown();
  // The lock's descriptor (-1: not held), for a process that hands it down itself.
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// One build at a time per document folder, whatever installation it comes from. The lock is
// on the folder itself: nothing is written there for it.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { Release(); }

  // Waits at most `maxWait` for the lock of the folder that holds `document`. Cannot lock:
  // the folder cannot be opened (no read permission) or locked (a file system without
  // file locks), and `why` tells which.
  LockResult Acquire(const std::string& document, std::chrono::milliseconds maxWait, std::string& why);
  void Release();
  void HandDown();
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The folder of a document as FolderLock locks it ("." for a bare name).
std::string DocumentFolder(const std::string& document);

// What a build could not lock, and why ("" where it holds the lock). A build that holds no
// lock on its installation folder keeps its source copy to itself (another build may run
// there meanwhile); the report says so of each.
struct Unlocked {
  std::string installation;
  std::string folder;
};

// Both locks of a build, taken in their order.
class BuildLocks {
 public:
  enum class Kept {
    kNone,          // the build may start
    kInstallation,  // another build kept the installation folder: `holder` names it
    kFolder,        // a build from another installation kept the document's folder
  };
  // Waits at most `maxWait` for each lock. Where a lock cannot be had here the build goes
  // on without it, and `unlocked` gets why. A build that may not start holds no lock.
  Kept Acquire(const std::string& installDir, const std::string& document, std::chrono::milliseconds maxWait,
               Unlocked& unlocked, std::string& holder);
  void Release();
  // The locks' descriptors (-1 for one not held), for a process that hands them down itself.
  std::vector<int> Fds() const { return {installation_.Fd(), folder_.Fd()}; }
  void HandDown();

 private:
  InstallationLock installation_;
  FolderLock folder_;
};

}  // namespace qbc
