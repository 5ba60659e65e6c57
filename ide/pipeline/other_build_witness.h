#pragma once
// What a build that holds no lock on its document's folder can see of another build of the
// same document running meanwhile (from this installation or another): the .asm it
// assembles is replaced, or the other build's temporary files of the document's .asm, .hex,
// .eep or .map stand beside it. The other build also removes the .hex this build's
// assembler put in place, and its .asm may be read half by this build's assembler: such a
// failure is the other build's doing, not the assembler's.
#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <set>
#include <string>

namespace qbc {

class OtherBuildWitness {
 public:
  // Notes the assembler file the build assembles (`asmPath`: the document's .asm, or an
  // assembler document) and the temporary files of the document's files as they stand
  // before this build assembles.
  void Note(const std::string& asmPath);
  // Whether another build has written the document's files since Note so that this
  // build's result cannot stand. Where this build failed, the other build may have removed
  // its .hex a moment before it left its first trace: it is looked for again for up to
  // `patience`. Where it did not fail, what the other build wrote counts only when the
  // assembler file's text (its comment lines aside) is no longer the one noted: two builds
  // of one text make the same files, and the one that meets the other still builds.
  bool OtherBuildWrote(bool failed, std::chrono::milliseconds patience = std::chrono::milliseconds(300));
  // What the last question found.
  bool Found() const { return found_; }

 private:
  struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Identity& o) const;
  };
  static std::optional<Identity> IdentityOf(const std::string& path);
  static std::optional<std::string> TextOf(const std::string& path);
  std::set<std::string> Temporaries() const;
  bool SeenNow() const;

  std::string baseName_;
  std::string asmPath_;
  std::optional<Identity> asm_;
  std::optional<std::string> asmText_;
  std::set<std::string> temporaries_;
  bool noted_ = false;
  bool found_ = false;
};

}  // namespace qbc
