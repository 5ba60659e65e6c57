/*
 * Runs a test body in a forked child that first drops root rights to group and user 65534, and
 * returns the body's exit status, or -1 when the child ends abnormally. The group is set before
 * the user because setgid fails once root is given up.
 */
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qbc::test {

namespace {

// Runs `body` in a child process after `become` (false: the child ends with 99).
int RunInChild(const std::function<bool()>& become, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!become()) _exit(99);
    _exit(body());
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

constexpr uid_t kNobody = 65534;

}  // namespace

int RunUnprivileged(const std::function<int()>& body) {
  // A process already without root runs the body unchanged.
  return RunInChild([] { return geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0); }, body);
}

int RunUnprivilegedInGroup(gid_t group, const std::function<int()>& body) {
  if (geteuid() != 0) return -1;
  return RunInChild(
      [group] { return setgroups(1, &group) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0; }, body);
}

}  // namespace qbc::test
