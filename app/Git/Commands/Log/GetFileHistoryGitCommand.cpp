#include "Git/Commands/Log/GetFileHistoryGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Git/PatchParser.h"
#include "Git/RevisionParser.h"
#include "Models/GitArguments.h"

namespace Reader = GetFileHistoryGitCommand;

namespace {

const QLatin1String kHeaderStart(RevisionParser::kHeaderStart);
const QLatin1String kHeaderEnd(RevisionParser::kHeaderEnd);

} // namespace

GitResult<Reader::History> Reader::execute(const GitModule& gitModule,
                                           const std::vector<Submodule>& submodules, const QString& path,
                                           const std::optional<Sha>& start, const CommitStore& commitStore) {
    // Paths come quoted where they hold other bytes than printable ASCII (`GitQuotedPath.h`).
    QStringList arguments{QStringLiteral("-c"), QStringLiteral("core.quotepath=true"), QStringLiteral("log"),
                          QStringLiteral("--no-show-signature"), QStringLiteral("--oneline"),
                          QStringLiteral("--name-status"), QStringLiteral("--follow"),
                          RevisionParser::fiveLineFormat(),
                          // Without it --follow drops every merge, even one that changed the file.
                          QStringLiteral("--diff-merges=first-parent")};
    if (start)
        arguments.push_back(start->hexString());
    // --follow takes exactly one path, matched literally.
    const GitRequest request = gitRequest(gitModule, withLiteralPaths(arguments, {path}));
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult<History>();

    return parseHistory(response->stdOut, submodules, commitStore);
}

Reader::History Reader::parseHistory(const QString& output, const std::vector<Submodule>& submodules,
                                     const CommitStore& commitStore) {
    const QStringList lines = output.split(QLatin1Char('\n'));
    const qsizetype count = lines.size();
    History history;
    for (qsizetype i = 0; i < count;) {
        qsizetype position = i;
        std::shared_ptr<const Revision> revision =
            RevisionParser::parseRevision(lines, position, commitStore);
        if (!revision) {
            ++i;
            continue;
        }
        std::vector<std::shared_ptr<const ChangedFile>> files;
        i = position;
        if (i < count && !lines[i].isEmpty()) {
            for (;; ++i) {
                if (auto file = RevisionParser::readChangedFile(lines[i], submodules))
                    files.push_back(std::move(file));
                if (i + 1 >= count || lines[i + 1].isEmpty()) {
                    ++i;
                    break;
                }
            }
        }
        history.push_back(std::make_shared<const RevisionWithFiles>(std::move(revision), std::move(files)));
        ++i;
    }
    return history;
}

GitResult<std::pair<Reader::History, QStringList>>
Reader::executeWithHeaders(const GitModule& gitModule, const QString& path, int64_t firstLine,
                           int64_t lastLine, const std::optional<Sha>& start,
                           const CommitStore& commitStore) {
    QStringList arguments{
        QStringLiteral("-c"), QStringLiteral("core.quotepath=true"), QStringLiteral("log"),
        QStringLiteral("--no-show-signature"),
        // The patches are parsed with the parser's prefixes and without colour codes, whatever the user's
        // diff settings say (git may still write "a/" and "b/" in their headers: withParserPrefixes).
        QStringLiteral("--no-color"), QStringLiteral("--src-prefix=") + PatchParser::srcPrefix,
        QStringLiteral("--dst-prefix=") + PatchParser::dstPrefix, RevisionParser::framedFormat(),
        QStringLiteral("-L"),
        QString::number(firstLine) + QLatin1Char(',') + QString::number(lastLine) + QLatin1Char(':') + path};
    if (start)
        arguments.push_back(start->hexString());
    const GitRequest request = gitRequest(gitModule, arguments);
    const GitResponse response = request.executeBt(false);
    if (!response)
        return response.error().toResult<std::pair<History, QStringList>>();

    return parseWithHeaders(response->stdOut, commitStore);
}

QString Reader::withParserPrefixes(const QString& patch) {
    const QString title = QStringLiteral("diff --git a/");
    const QString oldLine = QStringLiteral("--- a/");
    const QString newLine = QStringLiteral("+++ b/");
    QStringList lines = patch.split(QLatin1Char('\n'));
    // The title line of the file header being read; none from the header's first hunk on.
    std::optional<qsizetype> titleAt;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString& line = lines[i];
        if (line.startsWith(QLatin1String("diff --git "))) {
            titleAt = i;
        } else if (!titleAt) {
            continue;
        } else if (line.startsWith(QLatin1String("@@"))) {
            titleAt.reset();
        } else if (line.startsWith(oldLine)) {
            line = QStringLiteral("--- ") + PatchParser::srcPrefix + line.mid(oldLine.size());
        } else if (line.startsWith(newLine)) {
            const QString newPath = line.mid(newLine.size());
            line = QStringLiteral("+++ ") + PatchParser::dstPrefix + newPath;
            QString& titleLine = lines[*titleAt];
            const QString titleEnd = QStringLiteral(" b/") + newPath;
            if (titleLine.startsWith(title) && titleLine.endsWith(titleEnd) &&
                titleLine.size() >= title.size() + titleEnd.size())
                titleLine = QStringLiteral("diff --git ") + PatchParser::srcPrefix +
                            titleLine.mid(title.size(), titleLine.size() - title.size() - titleEnd.size()) +
                            QLatin1Char(' ') + PatchParser::dstPrefix + newPath;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

GitResult<std::pair<Reader::History, QStringList>> Reader::parseWithHeaders(const QString& output,
                                                                            const CommitStore& commitStore) {
    const QString startMarker = kHeaderStart + QLatin1Char('\n');
    const QString nextMarker = QLatin1Char('\n') + kHeaderStart + QLatin1Char('\n');
    History history;
    QStringList diffs;
    qsizetype found = output.indexOf(startMarker);
    if (found < 0)
        return std::pair(history, diffs);
    qsizetype position = found + startMarker.size();
    while (position < output.size()) {
        // The end line, followed by a line feed or by the end of the output.
        qsizetype headerEnd = position;
        qsizetype afterEnd = -1;
        while ((headerEnd = output.indexOf(kHeaderEnd, headerEnd)) >= 0) {
            const qsizetype markerEnd = headerEnd + kHeaderEnd.size();
            if (markerEnd == output.size() || output[markerEnd] == QLatin1Char('\n')) {
                afterEnd = std::min(markerEnd + 1, output.size());
                break;
            }
            headerEnd = markerEnd;
        }
        // A start line without an end line: nothing more can be read.
        if (afterEnd < 0)
            break;
        const QString header = output.mid(position, headerEnd - position);
        // One line an entry, an empty one too (an empty subject or e-mail); the last ends before the end
        // line.
        const QStringList headerLines =
            (header.endsWith(QLatin1Char('\n')) ? header.chopped(1) : header).split(QLatin1Char('\n'));
        qsizetype index = 0;
        std::shared_ptr<const Revision> revision =
            RevisionParser::parseRevision(headerLines, index, commitStore);
        if (!revision)
            return gitFailure(ResultError::parseError(QStringLiteral("Failed to parse revision in '") +
                                                      header + QLatin1Char('\'')));
        history.push_back(std::make_shared<const RevisionWithFiles>(
            std::move(revision), std::vector<std::shared_ptr<const ChangedFile>>()));
        const qsizetype next = output.indexOf(nextMarker, afterEnd);
        if (next < 0) {
            diffs.push_back(output.mid(afterEnd));
            break;
        }
        diffs.push_back(output.mid(afterEnd, next - afterEnd));
        position = next + nextMarker.size();
    }
    return std::pair(std::move(history), std::move(diffs));
}
