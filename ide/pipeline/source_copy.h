#pragma once
// The copy of the document's text that the compiler reads. A build reads it back through
// the descriptor it was written with, never by its name: under the name, another build may
// have put its own copy meanwhile, and the build would compile the other document.
#include <sys/stat.h>

#include <string>

namespace qbc {

class SourceCopy {
 public:
  SourceCopy() = default;
  SourceCopy(const SourceCopy&) = delete;
  SourceCopy& operator=(const SourceCopy&) = delete;
  ~SourceCopy() { Remove(); }

  // Writes `text` as the copy. Named: the copy is put in place under `path` (the
  // installation's tmp.tmp, where this build holds the installation's lock). Otherwise it
  // is written beside `path` and its name removed at once: no other build can read it or
  // write over it. False with `why` when it cannot be written.
  bool Write(const std::string& path, bool named, const std::string& text, std::string& why);
  // The copy open for reading (-1: none written).
  int Fd() const { return fd_; }
  // Closes the copy and removes its name, where the name still stands for this copy: a
  // file put there by another build is not this build's to remove.
  void Remove();

 private:
  int fd_ = -1;
  std::string path_;  // "" for a copy without a name
  struct stat written_ {};
};

}  // namespace qbc
