/*
 * Runs git blame in porcelain form and turns its output into chunks, each linking a range of lines
 * to a Revision. execute starts git and splits the output; parse walks through it with one running
 * index and calls parseRevisionHeader where a commit appears for the first time. That method moves
 * the index on to the entry's content line, which parse then steps over. Chunks of the same commit
 * share one Revision object.
 */
#include "Git/Commands/Blob/GetBlameGitCommand.h"

#include <QDateTime>
#include <QHash>

#include "Extensions/Foundation/DateExtensions.h"
#include "Git/GitRequestFactory.h"
#include "Models/Sha.h"
#include "Platform/Log.h"

namespace {

// A signed decimal integer, nothing else.
std::optional<int64_t> decimal(QStringView text) {
    qsizetype first = 0;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')))
        first = 1;
    // Catches both an empty text and a lone sign, so text.front() below has a character to read.
    if (first == text.size())
        return std::nullopt;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // Digits alone do not guarantee a value: 9223372036854775808 is too large for 64 bits, clears
    // ok and gives nullopt.
    const qlonglong value = (text.front() == QLatin1Char('+') ? text.mid(1) : text).toLongLong(&ok);
    return ok ? std::optional<int64_t>(value) : std::nullopt;
}

// characters is a set, not a prefix or suffix: "<<ab>" with "<>" gives "ab". A text made only of
// such characters gives an empty string.
QString trimmed(const QString& text, const QString& characters) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && characters.contains(text[begin]))
        ++begin;
    while (end > begin && characters.contains(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

GitResult<std::vector<BlameChunk>> GetBlameGitCommand::execute(const GitModule& gitModule,
                                                               const QString& filepath,
                                                               const std::optional<QString>& revision,
                                                               const CommitStore& commitStore) const {
    QStringList arguments{QStringLiteral("blame"), QStringLiteral("--porcelain")};
    // Without a revision git blames the file as it is in the working tree.
    if (revision)
        arguments.push_back(*revision);
    arguments << QStringLiteral("--") << filepath;
    const GitRequest request = gitRequest(gitModule, arguments);
    const GitResponse response = request.execute(false);
    if (!response) {
        const GitResponseError& error = response.error();
        // A path or revision that git does not know gives an empty blame instead of an error;
        // other failures are passed on.
        if (error.is(GitResponseError::Kind::unknownError) &&
            (error.stdErr().startsWith(QLatin1String("fatal: no such path")) ||
             error.stdErr().contains(QLatin1String("fatal: bad revision"))))
            return std::vector<BlameChunk>{};
        return error.toResult<std::vector<BlameChunk>>();
    }
    // Content lines start with a tab even when the file's line is empty, so skipping empty parts
    // loses none of them.
    return parse(response->stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts), commitStore);
}

GitResult<std::vector<BlameChunk>> GetBlameGitCommand::parse(const QStringList& lines,
                                                             const CommitStore& commitStore) const {
    std::vector<BlameChunk> chunks;
    QHash<QString, std::shared_ptr<const Revision>> revisions;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString line = lines[i];
        const QStringList fields = line.split(QLatin1Char(' '));
        const auto lineNumber = fields.size() >= 3 ? decimal(fields[2]) : std::nullopt;
        if (!lineNumber)
            return gitFailure(
                ResultError::parseError(QStringLiteral("Can't parse blame header line: '%1'.").arg(line)));
        // An unknown hash gives a null pointer, which marks the commit's first appearance.
        std::shared_ptr<const Revision> revision = revisions.value(fields[0]);
        if (revision) {
            // Git writes a commit's details only once. Later entries have just the header,
            // sometimes a filename line, and the content, so i ends on the content line here too.
            ++i;
            if (i < lines.size() && lines[i].startsWith(QLatin1String("filename ")))
                ++i;
        } else {
            // Advances i to the content line on success. The exact cause of a failure is logged
            // there, while the caller gets a general error.
            auto read = parseRevisionHeader(lines, i, commitStore);
            if (!read)
                return gitFailure(ResultError::parseError(QStringLiteral("Cannot parse blame.")));
            revision = *read;
            revisions.insert(fields[0], revision);
        }
        // Only the first line of a group has the fourth field. The group's other lines, such as
        // "<hash> 13 11", are covered by its chunk and add none.
        if (fields.size() >= 4) {
            if (const auto count = decimal(fields[3]))
                chunks.emplace_back(*lineNumber, *count, revision);
        }
        // Steps over the content line to the next header; both branches above must have left i on
        // it.
        ++i;
    }
    return chunks;
}

std::optional<std::shared_ptr<const Revision>>
GetBlameGitCommand::parseRevisionHeader(const QStringList& lines, qsizetype& start,
                                        const CommitStore& commitStore) const {
    std::optional<Sha> sha;
    QString name;
    QString email;
    QDateTime authorDate = epochDate();
    QString summary;
    const auto rest = [&](const QString& line, QLatin1String prefix) -> std::optional<QString> {
        if (!line.startsWith(prefix)) {
            TARN_LOG_ERROR("Unexpected blame prefix in line: '{}'", line);
            return std::nullopt;
        }
        return line.mid(prefix.size());
    };
    for (qsizetype index = start; index < lines.size(); ++index) {
        const QString& line = lines[index];
        // Git writes these details in a fixed order, so the distance from the header tells which
        // one a line holds. The continue statements go on with the for loop and so skip the tab
        // check below.
        switch (index - start) {
        case 0: {
            const QString first = line.section(QLatin1Char(' '), 0, 0);
            sha = Sha::fromHexString(first);
            if (!sha) {
                TARN_LOG_ERROR("Can not parse sha in '{}'", first);
                return std::nullopt;
            }
            continue;
        }
        case 1: {
            auto value = rest(line, QLatin1String("author "));
            if (!value)
                return std::nullopt;
            name = *value;
            continue;
        }
        case 2: {
            auto value = rest(line, QLatin1String("author-mail "));
            if (!value)
                return std::nullopt;
            email = trimmed(*value, trimInEmail_);
            continue;
        }
        case 3: {
            auto value = rest(line, QLatin1String("author-time "));
            if (!value)
                return std::nullopt;
            // Git always writes a number here; anything else leaves the date at 1970.
            if (const auto date = dateFromTimestampText(*value))
                authorDate = *date;
            continue;
        }
        case 9: {
            auto value = rest(line, QLatin1String("summary "));
            if (!value)
                return std::nullopt;
            summary = *value;
            continue;
        }
        default:
            break;
        }
        // Details that are not used, including optional ones after the summary, are passed over
        // until the tab that starts the content line.
        if (!line.startsWith(QLatin1Char('\t')))
            continue;
        // Changed only on success, so a failed parse leaves the caller's index on the header.
        start = index;
        // sha has a value here, because position 0 either set it or returned.
        const OidHandle handle = commitStore.oidHandle(*sha);
        RevisionHeader header{
            std::make_shared<const UserIdentity>(name, email), authorDate, summary, false, {}};
        return std::make_shared<const Revision>(*sha, handle, std::move(header));
    }
    // Output that ends before a content line was found leads here.
    TARN_LOG_ERROR("Error in parsing blame. Can't reach here.");
    return std::nullopt;
}
