#include "Git/Commands/Log/RevisionSearchGitCommand.h"

#include <mutex>

#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/RevisionParser.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"

namespace Search = RevisionSearchGitCommand;

namespace {

constexpr QChar kFieldSeparator(u'\0');
constexpr qsizetype kHeaderFields = 5;

QString headerFormat() {
    return QStringLiteral("--pretty=format:%H%x00%aN%x00%aE%x00%at%x00%s");
}

// A commit's changed files, then the one summary line that git writes after them for every commit with a
// change ("3 files changed, ..."). git writes nothing else after a commit's files until the next commit
// comes along, which in a long search may be many seconds later; the summary ends the commit at once.
// (git leaves the summary out next to --name-status, so the files come as raw lines.)
QStringList fileListArguments() {
    return {QStringLiteral("--raw"), QStringLiteral("--shortstat")};
}

// The name-status part of a raw line (":100644 100644 1a2b3c4 5d6e7f8 M\tpath"): the status with its
// paths, after the two modes and the two ids. Other lines are returned whole.
QString nameStatusPart(const QString& line) {
    if (!line.startsWith(QLatin1Char(':')))
        return line;
    qsizetype position = 0;
    for (int field = 0; field < 4 && position >= 0; ++field)
        position = line.indexOf(QLatin1Char(' '), position + 1);
    return position < 0 ? QString() : line.mid(position + 1);
}

bool listsFiles(RevisionSearchType type) {
    return type == RevisionSearchType::diffContent || type == RevisionSearchType::diffPath;
}

// A header line: the id, name, e-mail and time, then the subject, which gets whatever follows the fourth
// separator.
std::shared_ptr<const Revision> parseHeaderLine(const QString& line, const CommitStore& commitStore) {
    QStringList fields = line.split(kFieldSeparator);
    if (fields.size() < kHeaderFields)
        return nullptr;
    if (fields.size() > kHeaderFields) {
        const QString subject = fields.mid(kHeaderFields - 1).join(kFieldSeparator);
        fields = fields.mid(0, kHeaderFields - 1);
        fields.push_back(subject);
    }
    qsizetype position = 0;
    return RevisionParser::parseRevision(fields, position, commitStore);
}

} // namespace

QStringList Search::arguments(const RevisionSearchQuery& query) {
    // Paths come quoted where they hold other bytes than printable ASCII, and are read back as their bytes.
    QStringList arguments{QStringLiteral("-c"),
                          QStringLiteral("core.quotepath=true"),
                          QStringLiteral("log"),
                          QStringLiteral("--no-show-signature"),
                          QStringLiteral("--max-count=") + QString::number(kMaxCount),
                          headerFormat()};
    switch (query.type) {
    case RevisionSearchType::message:
        arguments << QStringLiteral("--grep=") + query.searchString << QStringLiteral("--regexp-ignore-case");
        break;
    case RevisionSearchType::author:
        arguments << QStringLiteral("--author=") + query.searchString
                  << QStringLiteral("--regexp-ignore-case");
        break;
    case RevisionSearchType::diffContent: {
        QString pattern = query.searchString;
        pattern.replace(QLatin1Char('['), QStringLiteral("\\["))
            .replace(QLatin1Char(']'), QStringLiteral("\\]"));
        arguments << fileListArguments() << QStringLiteral("-G") << pattern;
        break;
    }
    case RevisionSearchType::diffPath:
        arguments << fileListArguments();
        break;
    }
    if (query.scope == RevisionSearchScope::repository)
        arguments << QStringLiteral("HEAD") << QStringLiteral("--branches") << QStringLiteral("--remotes")
                  << QStringLiteral("--tags");
    arguments << QStringLiteral("--");
    if (query.type == RevisionSearchType::diffPath)
        arguments << QStringLiteral(":(icase)") + query.searchString;
    return arguments;
}

Search::OutputReader::OutputReader(bool withFiles, const std::vector<Submodule>& submodules,
                                   const CommitStore& commitStore, MatchCallback matchCallback)
    : withFiles_(withFiles)
    , submodules_(submodules)
    , commitStore_(commitStore)
    , matchCallback_(std::move(matchCallback)) {}

void Search::OutputReader::readLine(const QString& line) {
    if (line.isEmpty()) {
        reportPending();
        return;
    }
    // Only header lines hold NUL; a name-status line never does, whatever its path.
    if (line.contains(kFieldSeparator)) {
        reportPending();
        pending_ = parseHeaderLine(line, commitStore_);
        if (!withFiles_)
            reportPending();
        return;
    }
    if (!pending_)
        return;
    // The summary line after the files, the only line that starts with a space: the commit is complete.
    if (line.startsWith(QLatin1Char(' '))) {
        reportPending();
        return;
    }
    if (auto file = RevisionParser::readChangedFile(nameStatusPart(line), submodules_))
        files_.push_back(std::move(file));
}

void Search::OutputReader::finish() {
    reportPending();
}

void Search::OutputReader::reportPending() {
    if (pending_)
        matchCallback_(std::make_shared<const RevisionWithFiles>(std::move(pending_), std::move(files_)));
    pending_.reset();
    files_.clear();
}

GitResult<> Search::execute(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                            const RevisionSearchQuery& query, const MatchCallback& matchCallback,
                            const CommitStore& commitStore, JobMonitor& monitor) {
    const bool canceledAlready = monitor.state() == JobMonitorState::canceled;
    if (canceledAlready)
        return gitFailure(ResultError::canceled());
    const bool withFiles = listsFiles(query.type);
    OutputReader reader(withFiles, submodules, commitStore,
                        [&](const std::shared_ptr<const RevisionWithFiles>& found) {
                            if (monitor.state() != JobMonitorState::canceled)
                                matchCallback(found);
                        });
    // Pieces arrive split at carriage returns too; a subject may hold one, so a line is only complete at
    // its line feed.
    QString partial;
    const LineHandler stdoutHandler = [&](const QString& piece) {
        if (monitor.state() == JobMonitorState::canceled)
            return;
        partial += piece;
        if (!partial.endsWith(QLatin1Char('\n')))
            return;
        partial.chop(1);
        reader.readLine(partial);
        partial.clear();
    };
    std::mutex stderrLock;
    QString stderrText;
    const LineHandler stderrHandler = [&](const QString& line) {
        const std::lock_guard lock(stderrLock);
        TARN_LOG_WARNING("History search: git wrote '{}'", line.trimmed());
        stderrText += line;
    };
    const GitRequest request = gitRequest(gitModule, arguments(query));
    const ExecuteWithCallbackResponse response =
        request.executeWithCallback(EnvPairs(), envPathModeFromDefaults(UserDefaults::standard()),
                                    stdoutHandler, stderrHandler, &monitor);
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    if (!response) {
        // git's own words (an invalid pattern, an unknown revision) tell the user more than its exit code.
        if (response.error().is(GitResponseError::Kind::errorExitCode) && !stderrText.isEmpty())
            return gitFailure(ResultError::gitUnknownError(QString(), stderrText.trimmed()));
        return response.error().toResult();
    }
    // git ends its output without a line feed.
    if (!partial.isEmpty())
        reader.readLine(partial);
    reader.finish();
    return {};
}
