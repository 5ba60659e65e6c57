#include "ide/pipeline/source_copy.h"

#include <unistd.h>

#include "compiler/base/whole_file.h"

namespace qbc {

bool SourceCopy::Write(const std::string& path, bool named, const std::string& text, std::string& why) {
  Remove();
  WholeFileWriter writer;
  // A link in the copy's place is replaced: what it names is nobody's copy.
  if (!writer.Open(path, why, Links::kReplace)) return false;
  fd_ = named ? writer.CommitKept(text, why) : writer.WriteAside(text, why);
  if (fd_ < 0) return false;
  if (named && fstat(fd_, &written_) == 0) path_ = path;
  return true;
}

void SourceCopy::Remove() {
  if (fd_ < 0) return;
  struct stat now {};
  if (!path_.empty() && lstat(path_.c_str(), &now) == 0 && now.st_dev == written_.st_dev &&
      now.st_ino == written_.st_ino)
    unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace qbc
