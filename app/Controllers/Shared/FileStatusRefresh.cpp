/*
 * Reads the git status of a few paths in a queued job and merges the answer into the tab's status.
 * execute gathers what the job needs on the main thread, the job runs git and calls merged, which
 * passes the staged and the unstaged list through compareStatus, and a last step back on the main
 * thread hands the new status to the hooks. If the tab's status was replaced in the meantime, that
 * last step merges a second time, into the newer one.
 */
#include "Controllers/Shared/FileStatusRefresh.h"

#include <QSet>

#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/GitModule.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "Platform/MainThread.h"

namespace {

// The switch has no default, so a compiler can warn when a new change type has no letter.
// T::unknown leaves it by break and shares the '?' with values outside the enum.
QChar changeLetter(ChangedFile::ChangeType type) {
    using T = ChangedFile::ChangeType;
    switch (type) {
    case T::modified:
        return QLatin1Char('M');
    case T::added:
        return QLatin1Char('A');
    case T::deleted:
        return QLatin1Char('D');
    case T::ignored:
        return QLatin1Char('I');
    case T::renamed:
        return QLatin1Char('R');
    case T::copied:
        return QLatin1Char('C');
    case T::unmerged:
        return QLatin1Char('U');
    case T::typeChanged:
        return QLatin1Char('T');
    case T::unknown:
        break;
    }
    return QLatin1Char('?');
}

// Whether path is one of requested or lies below one of them: a read of a folder's path answers for
// everything inside it, so an entry below a folder that is gone (moved out of the working tree, say) goes
// with it.
bool isCovered(const QString& path, const QSet<QString>& requested) {
    if (requested.contains(path))
        return true;
    // Climbs through the parent folders: for a/b/c.txt it looks up a/b, then a. The test slash > 0
    // ends the walk when no slash is left or only a leading one, and keeps the next start position
    // from becoming -1, which Qt takes as the last character.
    for (qsizetype slash = path.lastIndexOf(QLatin1Char('/')); slash > 0;
         slash = path.lastIndexOf(QLatin1Char('/'), slash - 1))
        if (requested.contains(path.left(slash)))
            return true;
    return false;
}

// The two lists are merged apart because one path can have both a staged and an unstaged entry.
// The repository state is carried over from base, as the read covers files only.
std::shared_ptr<const RepositoryStatus> merged(const RepositoryStatus& base, const QStringList& paths,
                                               const GetChangedFilesGitCommand::ChangedFilesCollection& fresh,
                                               JobMonitor& trace) {
    auto staged = FileStatusRefresh::compareStatus(base.staged(), paths, fresh.staged, trace);
    auto unstaged = FileStatusRefresh::compareStatus(base.unstaged(), paths, fresh.unstaged, trace);
    // Counted before the lists are moved into the new status, since a moved-from list can no
    // longer be relied on.
    const int64_t count = ChangedFile::changedFilesCount(staged, unstaged);
    return std::make_shared<const RepositoryStatus>(base.repositoryState(), std::move(staged),
                                                    std::move(unstaged), count);
}

} // namespace

QString FileStatusRefresh::traceLine(const ChangedFile& file) {
    const QChar letter = changeLetter(file.changeType());
    if (file.staged())
        return QLatin1Char(' ') + letter + QLatin1Char(' ') + file.path();
    return letter + QStringLiteral("  ") + file.path();
}

// Walks both sorted lists once, side by side, and writes each step to the trace. With old a, b, c,
// requested paths b and d, and fresh d: a is kept, b is dropped as covered but not reported, c is
// kept, and d is added by the closing loop, giving a, c, d. Unsorted input would break the
// pairing.
FileStatusRefresh::Files FileStatusRefresh::compareStatus(const Files& old, const QStringList& paths,
                                                          const Files& fresh, JobMonitor& trace) {
    QString text = QStringLiteral("Old:\n");
    for (const auto& file : old)
        text += traceLine(*file) + QLatin1Char('\n');
    text += QStringLiteral("\nRequest:\n");
    for (const QString& path : paths)
        text += path + QLatin1Char('\n');
    text += QStringLiteral("\nResponse:\n");
    for (const auto& file : fresh)
        text += traceLine(*file) + QLatin1Char('\n');
    text += QStringLiteral("\nRefreshed:\n");

    const QSet<QString> requested(paths.begin(), paths.end());
    Files result;
    size_t i = 0;
    size_t j = 0;
    while (i < old.size()) {
        // Once fresh is used up, the remaining old entries count as smaller, so fresh[j] is not
        // read past its end.
        const auto order =
            j < fresh.size() ? ChangedFile::compare(*old[i], *fresh[j]) : std::strong_ordering::less;
        if (j >= fresh.size() || order < 0) {
            // An old entry with no counterpart in fresh has lost its change if its path was asked
            // for. If it was not, the read says nothing about it and it stays.
            if (isCovered(old[i]->path(), requested))
                text += QStringLiteral("- ") + traceLine(*old[i]) + QLatin1Char('\n');
            else
                result.push_back(old[i]);
            ++i;
        } else if (order == 0) {
            // Entries that compare equal keep the old object, so its pointer stays the same for
            // whoever holds it.
            result.push_back(old[i]);
            ++i;
            ++j;
        } else {
            text += QStringLiteral("+ ") + traceLine(*fresh[j]) + QLatin1Char('\n');
            result.push_back(fresh[j]);
            ++j;
        }
    }
    for (; j < fresh.size(); ++j) {
        text += QStringLiteral("+ ") + traceLine(*fresh[j]) + QLatin1Char('\n');
        result.push_back(fresh[j]);
    }
    text += QStringLiteral("\nResult:\n");
    for (const auto& file : result)
        text += traceLine(*file) + QLatin1Char('\n');
    trace.appendOutput(text);
    return result;
}

FileStatusRefresh::FileStatusRefresh(Model model, Hooks hooks)
    : model_(model)
    , hooks_(std::move(hooks)) {}

void FileStatusRefresh::execute(const QStringList& paths) const {
    if (!model_.gitModule || !model_.repositoryData || !model_.repositoryStatus || paths.isEmpty())
        return;
    const std::shared_ptr<JobQueue> queue = hooks_.jobQueue();
    if (!queue)
        return;
    // The tab's parts are used only on the main thread and only while lifetime holds the tab.
    const std::weak_ptr<const void> lifetime = model_.lifetime();
    // Plain addresses of this object's members. The job only passes them on; they are followed on
    // the main thread after lifetime has been locked.
    const Model* model = &model_;
    const Hooks* hooks = &hooks_;
    // Held weakly, so a waiting job does not keep a replaced snapshot or status alive. If either
    // is gone when the job starts, it ends without a result or an error.
    std::weak_ptr<const RepositoryData> weakData = model_.repositoryData;
    std::weak_ptr<const RepositoryStatus> weakStatus = model_.repositoryStatus;
    auto gitModule = model_.gitModule;
    // Asked here so that the job does not call a hook from its own thread; it works with the value
    // at scheduling time.
    const bool showIgnoredFiles = hooks_.showIgnoredFiles();

    queue->schedule(Job::create(
        QStringLiteral("Refresh changed files"), Job::Flags{},
        [lifetime, model, hooks, weakData, weakStatus, gitModule, paths,
         showIgnoredFiles](JobMonitor& monitor) {
            const auto data = weakData.lock();
            const auto status = weakStatus.lock();
            if (!data || !status)
                return;
            auto fresh = GetChangedFilesGitCommand{}.execute(*gitModule, paths, data->submodules()->items(),
                                                             showIgnoredFiles);
            GitResult<std::shared_ptr<const RepositoryStatus>> result = gitFailure(ResultError::unknown());
            if (fresh)
                result = merged(*status, paths, **fresh, monitor);
            else
                result = gitFailure(fresh.error());
            // fresh travels along with result because a newer status needs the merge done again.
            // The monitor is held by a shared pointer, as this step can run after the job's
            // function has returned.
            runOnMain(
                [lifetime, model, hooks, status, paths, fresh, result, monitor = monitor.shared_from_this()] {
                    const auto tab = lifetime.lock();
                    if (!tab)
                        return;
                    // Past this return fresh is known to hold a value, which the second merge
                    // depends on. After a failure a full read of the status is requested instead.
                    if (!result) {
                        hooks->showErrorSheet(result.error());
                        hooks->refresh(Subdomain::repositoryStatusAndChangedFiles, false);
                        return;
                    }
                    // A status applied since this job started is newer than the one merged into: the fresh
                    // paths go into that one instead, so that its other entries are not set back.
                    const auto& current = model->repositoryStatus;
                    // Compares objects, not contents. The captured status keeps the old object
                    // alive, so a newer one cannot turn up at the same address.
                    if (current && current != status)
                        hooks->updateRepositoryStatus(merged(*current, paths, **fresh, *monitor));
                    else
                        hooks->updateRepositoryStatus(*result);
                });
        }));
}
