#include "ide/app/commands/build_runner.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <optional>
#include <vector>

#include "compiler/base/state.h"
#include "ide/app/commands/document_manager.h"
#include "ide/app/windows/frm_doc.h"
#include "ide/app/windows/report_box.h"
#include "ide/pipeline/build_locks.h"
#include "ide/pipeline/isolated_build.h"

namespace qbc {

namespace {

// The report box, with the build's failures kept until what the build wrote has been
// taken: their message box runs an event loop of its own, in which the build is served
// again.
class HeldFailures : public ReportSink {
 public:
  // Starts from the box's text, so that an append stays an append.
  explicit HeldFailures(ReportSink& box) : box_(box) {
    SetText(box.Text());
    started_ = true;
  }
  void Failure(const std::string& description) override { failures.push_back(description); }
  std::vector<std::string> failures;

 protected:
  void Changed() override {
    if (!started_) return;
    if (Kept() == 0) {
      box_.SetText(Text());
    } else {
      box_.Append(std::string_view(Text()).substr(Kept()));
    }
  }

 private:
  ReportSink& box_;
  bool started_ = false;
};

}  // namespace

struct BuildRunner::Job {
  unsigned long serial = 0;  // tells this build from the ones before
  BuildPaths paths;
  std::string text;  // the document's text when Run was asked for
  BuildLocks locks;
  BuildStop stop;
  IsolatedBuild build;
  bool started = false;
  QElapsedTimer waitingSince;  // the first try for the locks
  bool failed = false;         // a failure of the build was reported
  // Watch build.Fd() and the time its last programs have. They go with deleteLater: the
  // build may end in a slot of one of them.
  QPointer<QSocketNotifier> notifier;
  QPointer<QTimer> patience;
  bool waiting = false;

  ~Job() {
    Unwatch();
    for (QObject* watcher : {static_cast<QObject*>(notifier), static_cast<QObject*>(patience)}) {
      if (!watcher) continue;
      watcher->disconnect();
      watcher->deleteLater();
    }
  }
  void Watch(const std::function<void()>& serve) {
    const int fd = build.Fd();
    if (notifier && notifier->socket() != fd) {
      notifier->disconnect();
      notifier->deleteLater();
      notifier = nullptr;
    }
    if (!notifier) {
      notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
      QObject::connect(notifier, &QSocketNotifier::activated, notifier, serve);
    }
    notifier->setEnabled(true);
    if (build.PatienceMs() < 0) return;
    if (!patience) {
      patience = new QTimer;
      patience->setSingleShot(true);
      QObject::connect(patience, &QTimer::timeout, patience, serve);
    }
    patience->start(build.PatienceMs());
  }
  void Unwatch() {
    if (notifier) notifier->setEnabled(false);
    if (patience) patience->stop();
  }
};

BuildRunner::BuildRunner(DocumentManager& documents, ReportBox& report, QString installDir,
                         std::function<void(std::function<void()> then)> wait, int lockWaitMs,
                         std::function<void(const QString&)> busy)
    : documents_(documents),
      report_(report),
      installDir_(std::move(installDir)),
      wait_(std::move(wait)),
      lockWaitMs_(lockWaitMs),
      busy_(std::move(busy)),
      state_(std::make_unique<CompilerState>()),
      lockPoll_(std::make_unique<QTimer>()) {
  lockPoll_->setInterval(50);
  QObject::connect(lockPoll_.get(), &QTimer::timeout, lockPoll_.get(), [this] { TryToStart(); });
}

BuildRunner::~BuildRunner() = default;

void BuildRunner::Run() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (running_ || !doc) return;
  const QString path = doc->Path();
  // Any document other than a Basic source goes to the assembler as saved.
  if (!path.right(3).toLower().endsWith(QLatin1String("bas")) && !documents_.Save(doc)) return;
  auto job = std::make_unique<Job>();
  job->paths = BuildPaths{QFile::encodeName(installDir_).toStdString(), QFile::encodeName(path).toStdString()};
  job->text = doc->Bytes().toStdString();
  job->serial = ++builds_;
  job->waitingSince.start();
  job_ = std::move(job);
  running_ = true;
  // The locks are asked for without waiting, again and again while another build holds
  // them: the window takes input meanwhile, and Stop gives up the wait.
  if (!TryToStart()) {
    Tell(BuildState::kWaiting);
    lockPoll_->start();
  }
  if (!running_) return;
  QEventLoop loop;
  runLoop_ = &loop;
  loop.exec();
}

bool BuildRunner::TryToStart() {
  if (!job_ || job_->started) return true;
  Job& job = *job_;
  std::string holder;
  // Where no lock can be had the build goes on, kept apart from other builds as far as it
  // can be, and its report says so.
  const BuildLocks::Kept kept =
      job.locks.Acquire(job.paths.installDir, job.paths.documentPath, std::chrono::milliseconds(0), job.paths.unlocked,
                        holder);
  if (kept != BuildLocks::Kept::kNone) {
    if (job.waitingSince.elapsed() < lockWaitMs_) return false;
    const QString said =
        kept == BuildLocks::Kept::kInstallation
            ? QStringLiteral("The installation folder ") + installDir_ + QStringLiteral(" is in use by another build (") +
                  QString::fromStdString(holder) + QStringLiteral(")")
            : QStringLiteral("The folder ") + QFile::decodeName(DocumentFolder(job.paths.documentPath).c_str()) +
                  QStringLiteral(" is in use by a build from another installation");
    End(BuildState::kNotStarted);
    if (busy_) busy_(said);
    return true;
  }
  lockPoll_->stop();
  job.started = true;
  Tell(BuildState::kRunning);
  // In a process of its own: no fault of a build can take the editors' text with it. The
  // locks stay held while any process of the build lives, the environment's own hold aside.
  job.build.Start(BuildCommandBody(*state_, job.paths, job.text), &job.stop, job.locks.Fds());
  Serve();
  return true;
}

void BuildRunner::Serve() {
  if (!job_ || !job_->started || job_->waiting) return;
  Job& job = *job_;
  HeldFailures sink(report_.Sink());
  // Nothing of the build is served again while this serve takes it.
  job.Unwatch();
  std::optional<BuildState> ended;
  switch (job.build.Serve(sink)) {
    case IsolatedBuild::Step::kGoOn:
      job.Watch([this] { Serve(); });
      break;
    case IsolatedBuild::Step::kWait:
      job.waiting = true;
      wait_([this, serial = job.serial] {
        if (!job_ || job_->serial != serial || !job_->waiting) return;
        job_->waiting = false;
        Serve();
      });
      break;
    case IsolatedBuild::Step::kEnded: {
      BuildOutcome outcome;
      std::string stopped;
      const int result = job.build.Result(outcome, stopped);
      const int errors = EndOfIsolatedBuild(job.paths, result, stopped, job.stop.Requested(), sink);
      if (job.stop.Requested())
        ended = BuildState::kStopped;
      else if (BuildFailed(errors, outcome, job.failed || !sink.failures.empty()))
        ended = BuildState::kFailed;
      else
        ended = BuildState::kSucceeded;
      break;
    }
  }
  for (const std::string& failure : sink.failures) ReportFailure(failure);
  if (ended) End(*ended);
  // Each failure in a box of its own, which runs an event loop of its own: the build may
  // be served again meanwhile.
  for (const std::string& failure : sink.failures) report_.Sink().Failure(failure);
}

void BuildRunner::ReportFailure(const std::string& failure) {
  if (job_) job_->failed = true;
  const std::string& text = report_.Sink().Text();
  const std::string line = failure + "\r\n";
  if (text.size() >= line.size() && text.compare(text.size() - line.size(), line.size(), line) == 0) return;
  report_.Sink().Append((text.empty() || text.back() == '\n' ? "" : "\r\n") + line);
}

void BuildRunner::End(BuildState state) {
  lockPoll_->stop();
  // The locks go with the job, the notifier later: its signal may be the one that runs.
  job_.reset();
  running_ = false;
  if (runLoop_) runLoop_->quit();
  runLoop_ = nullptr;
  Tell(state);
}

void BuildRunner::Tell(BuildState state) {
  if (onState) onState(state);
}

void BuildRunner::Stop() {
  if (!job_) return;
  // A build that waits for another has started nothing: it is not started.
  if (!job_->started) {
    End(BuildState::kStopped);
    return;
  }
  job_->stop.Request();
  // A build in its wait ends now, not when the wait is over.
  if (job_->waiting) {
    job_->waiting = false;
    Serve();
  }
}

}  // namespace qbc
