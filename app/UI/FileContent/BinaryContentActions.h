#pragma once

// What the binary views do beside showing: fetch an LFS object through git's smudge filter as a job of the
// view's own queue, save a version to a file the user picks, and tell the user when either fails. The
// panel and the error presenter are hooks so that tests answer them; both default to Qt dialogs. Main
// thread, except the git run of a smudge.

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
