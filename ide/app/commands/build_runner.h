#pragma once
// "RUN   (Compile)": the active document through the build command that qbc runs as well
// (compile, assemble, report), with the report box showing every step and the wait before
// the assembler output is examined. One build at a time, each in a process of its own; the
// window stays alive while it runs (it repaints and takes input) and may stop it. The
// build is served from the window's events, whichever event loop runs them (a modal
// dialog's too): its report moves on and its end is taken there, once.
#include <QString>
#include <functional>
#include <memory>
#include <string>

class QEventLoop;
class QTimer;

namespace qbc {

class DocumentManager;
class ReportBox;
struct CompilerState;

// Where a Run stands, as the window shows it.
enum class BuildState {
  kWaiting,     // another build holds the installation or the document's folder
  kRunning,     // the build runs
  kSucceeded,   // it built the program
  kFailed,      // a compile or assembler error, code too big, or a failure of the build
  kStopped,     // the user stopped it, or gave up waiting before it started
  kNotStarted,  // the wait for another build was too long
};

class BuildRunner {
 public:
  // `wait` stands for the one-second pause that lets the window repaint before the
  // assembler's output is read: it calls its argument when the pause is over, the window
  // served meanwhile. A build shares the installation folder's tmp.tmp with every qbc run
  // there, and the document's folder with builds from other installations: it waits at
  // most `lockWaitMs` for each, the window served meanwhile, and `busy` tells the user
  // when it gave up.
  BuildRunner(DocumentManager& documents, ReportBox& report, QString installDir,
              std::function<void(std::function<void()> then)> wait, int lockWaitMs,
              std::function<void(const QString&)> busy);
  ~BuildRunner();

  // Builds the active document; returns when the build has ended, serving the window's
  // events meanwhile.
  void Run();
  // From the Run until its end, the wait for another build included.
  bool Running() const { return running_; }
  // Ends the running build's whole process group; the report says the build was stopped
  // and no .hex is left. A build that waits for another is not started. Nothing when no
  // build runs.
  void Stop();
  // Called as the Run goes from state to state.
  std::function<void(BuildState)> onState;

 private:
  struct Job;
  // Takes the locks of the build if they are free and starts it; gives up once the wait
  // is too long. False while it waits.
  bool TryToStart();
  // Takes what the build wrote and, once it has ended, its end.
  void Serve();
  // Puts a failure of the build at the end of the report box (unless it ends with it
  // already): the box ends with what ended the build, not with a step it had begun.
  void ReportFailure(const std::string& failure);
  void End(BuildState state);
  void Tell(BuildState state);

  DocumentManager& documents_;
  ReportBox& report_;
  QString installDir_;
  std::function<void(std::function<void()> then)> wait_;
  int lockWaitMs_;
  std::function<void(const QString&)> busy_;
  std::unique_ptr<CompilerState> state_;
  bool running_ = false;
  std::unique_ptr<Job> job_;  // the running build, or the one that waits to start
  unsigned long builds_ = 0;
  QEventLoop* runLoop_ = nullptr;  // where Run waits for the end
  std::unique_ptr<QTimer> lockPoll_;  // asks for the locks again while the build waits
};

}  // namespace qbc
