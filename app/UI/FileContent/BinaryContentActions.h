#pragma once

// What the binary views do beside showing: fetch an LFS object through git's smudge filter as a job of the
// view's own queue (for each pane, one at a time and only for the file it shows), save a version to a file
// the user picks, and tell the user when either fails. The panel and the error presenter are hooks so that
// tests answer them; both default to Qt dialogs. Main thread, except the git run of a smudge.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/LfsPointer.h"

class BinaryContentView;
class QWidget;

namespace BinaryContentActions {

inline constexpr const char* smudgeJobName = "Smudge LFS image";
// Logged, shown in the status and prominent.
inline constexpr Job::Flags smudgeJobFlags{7};

using Progress = std::function<void(std::optional<double> percent)>;
using Completion = std::function<void(const GitResult<QByteArray>& bytes)>;
// Schedules git's smudge of pointer. progress and completion run on the main thread and never after the
// job was cancelled; callers guard their own lifetime in them.
std::shared_ptr<Job> scheduleSmudge(JobQueue& queue, std::shared_ptr<const GitModule> gitModule,
                                    const LfsPointer& pointer, Progress progress, Completion completion);

// The smudge of one pane (a BinaryContentView that a view reuses from file to file): at most one load or
// save at a time, its progress in the pane. Once the pane has moved on to another file (nextFile), a load
// of the previous one stops, as its bytes would be taken for the new file's, and a save goes on writing
// the file the user chose without touching the pane again. A job still running when it goes is canceled.
class PaneSmudge {
public:
    // current: the pane still shows the file the smudge was started for; it has been told of the end.
    using Done = std::function<void(const GitResult<QByteArray>& bytes, bool current)>;

    PaneSmudge();
    ~PaneSmudge();
    PaneSmudge(const PaneSmudge&) = delete;
    PaneSmudge& operator=(const PaneSmudge&) = delete;

    // Cancels the running job and schedules the smudge of pointer with progress in pane. done runs on the
    // main thread unless the job was canceled; it guards its own owner's lifetime.
    void start(JobQueue& queue, std::shared_ptr<const GitModule> gitModule, const LfsPointer& pointer,
               BinaryContentView& pane, bool saving, Done done);
    void cancel();
    void nextFile();
    // The job of the file shown while it runs; a canceled one stays until the next start or file.
    const std::shared_ptr<Job>& job() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Writes data to path whole or not at all; the error names the path.
GitResult<> writeFile(const QString& path, const QByteArray& data);

// The folder a save panel opens in: the first folder of the repository list that the user scans, else
// the home folder.
QString saveDirectory(const QStringList& sourceDirs);

// Asks for the file to save a version in; none when the user cancels. parent may be null.
using SavePanel =
    std::function<std::optional<QString>(QWidget* parent, const QString& directory, const QString& name)>;
SavePanel& savePanel();
// Shows error to the user over parent's window.
using ErrorPresenter = std::function<void(QWidget* parent, const ResultError& error)>;
ErrorPresenter& errorPresenter();

} // namespace BinaryContentActions
