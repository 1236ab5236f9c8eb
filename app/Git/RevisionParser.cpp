/*
 * Builds the pretty-format arguments for "git log" and turns the text that comes back into
 * revisions and changed files. The three layouts carry the same five entries in the same order, so
 * parseHeader serves them all: lines() or splitOneLineHeader() makes the list and the caller's
 * position moves through it. A change to the entries has to be made in kEntries, oneLineFormat()
 * and parseHeader together.
 */
#include "Git/RevisionParser.h"

#include <QDateTime>

#include "Extensions/Foundation/DataExtensions.h"
#include "Extensions/Foundation/DateExtensions.h"
#include "Git/ChangeListSupport.h"
#include "Git/GitQuotedPath.h"
#include "Platform/Log.h"
#include "Utils/LineBreaks.h"

namespace {

// "%s" gives the subject on a single line, so a record in this layout takes five lines however the
// message is broken.
const QString kEntries = QStringLiteral("%H%n%aN%n%aE%n%at%n%s");

} // namespace

QString RevisionParser::framedFormat() {
    return QStringLiteral("--pretty=format:") + QLatin1String(kHeaderStart) + QStringLiteral("%n") +
           kEntries + QStringLiteral("%n") + QLatin1String(kHeaderEnd);
}

QString RevisionParser::fiveLineFormat() {
    return QStringLiteral("--pretty=format:") + kEntries;
}

QString RevisionParser::oneLineSeparator() {
    return QStringLiteral(u"\u00B1.");
}

QString RevisionParser::oneLineFormat() {
    const QString separator = oneLineSeparator();
    return QStringLiteral("--pretty=format:%H") + separator + QStringLiteral("%aN") + separator +
           QStringLiteral("%aE") + separator + QStringLiteral("%at") + separator + QStringLiteral("%s");
}

QStringList RevisionParser::lines(const QByteArray& output) {
    QStringList decoded;
    // Output that ends with a line feed gives one more, empty entry at the end.
    for (const QByteArray& line : output.split('\n'))
        decoded.push_back(DataExtensions::decodeString(line).value_or(QString()));
    return decoded;
}

QStringList RevisionParser::splitOneLineHeader(const QString& line) {
    return line.split(oneLineSeparator());
}

QStringList RevisionParser::splitOneLineHeader(const QByteArray& line) {
    const QByteArray separator = oneLineSeparator().toUtf8();
    QStringList entries;
    qsizetype start = 0;
    for (;;) {
        const qsizetype found = line.indexOf(separator, start);
        // A length of -1 takes the rest of the line, so the last entry needs no separator after it
        // and a line without separators gives a single entry.
        const QByteArray entry = line.mid(start, found < 0 ? -1 : found - start);
        entries.push_back(DataExtensions::decodeString(entry).value_or(QString()));
        if (found < 0)
            return entries;
        // The separator's two characters are three bytes in UTF-8: in "a±.b" it is found at 1 and
        // the next entry starts at 4.
        start = found + separator.size();
    }
}

std::optional<std::pair<Sha, RevisionHeader>> RevisionParser::parseHeader(const QStringList& entries,
                                                                          qsizetype& position) {
    if (position >= entries.size())
        return std::nullopt;
    // The position moves on even when the id does not parse, so a caller that tries again looks at
    // the next entry and not at the same one.
    const QString& id = entries[position++];
    const std::optional<Sha> sha = Sha::fromHexString(id);
    if (!sha) {
        TARN_LOG_ERROR("Cannot parse sha in '{}'", id);
        return std::nullopt;
    }
    // Each entry is taken in turn, so that the position ends just past the last one looked at.
    const auto take = [&]() -> const QString* {
        return position < entries.size() ? &entries[position++] : nullptr;
    };
    const QString* name = take();
    const QString* email = name ? take() : nullptr;
    const QString* time = email ? take() : nullptr;
    if (!time)
        return std::nullopt;
    // Checked before the subject is taken: a bad date leaves the position four entries past the
    // start, on the subject, while a complete header moves it by five.
    const std::optional<QDateTime> authorDate = dateFromTimestampText(*time);
    if (!authorDate) {
        TARN_LOG_WARNING("Cannot parse author date in '{}'", *time);
        return std::nullopt;
    }
    const QString* subject = take();
    if (!subject)
        return std::nullopt;
    RevisionHeader header;
    header.author = std::make_shared<const UserIdentity>(*name, *email);
    header.authorDate = *authorDate;
    header.message = *subject;
    header.hasBody = false;
    return std::pair(*sha, std::move(header));
}

std::shared_ptr<const Revision> RevisionParser::parseRevision(const QStringList& entries, qsizetype& position,
                                                              const CommitStore& commitStore) {
    std::optional<std::pair<Sha, RevisionHeader>> header = parseHeader(entries, position);
    if (!header)
        return nullptr;
    return std::make_shared<const Revision>(header->first, commitStore.oidHandle(header->first),
                                            std::move(header->second));
}

std::shared_ptr<const ChangedFile> RevisionParser::readChangedFile(const QString& line,
                                                                   const std::vector<Submodule>& submodules) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() < 2) {
        TARN_LOG_ERROR("Cannot parse filepath in '{}'", line);
        return nullptr;
    }
    std::optional<QString> oldPath;
    QString path;
    // A rename such as "R100\told\tnew" has three fields, "M\tpath" two. Git quotes a path that
    // holds a tab and escapes the tab, so a raw one separates fields.
    if (fields.size() == 3) {
        oldPath = pathFromGitOutput(fields[1]);
        path = pathFromGitOutput(Strings::trimmingLineBreaks(fields[2]));
    } else {
        path = pathFromGitOutput(Strings::trimmingLineBreaks(fields[1]));
    }
    const ChangedFile::Status index = ChangedFile::parseStatus(fields[0]);
    // Has to come before the return, which moves the path away.
    const bool submodule = ChangeListSupport::isSubmodulePath(path, submodules);
    return std::make_shared<const ChangedFile>(std::move(oldPath), std::move(path), index,
                                               ChangedFile::Status::none, submodule);
}
