#include "Git/Commands/RepositoryStatus/RepositoryStateFiles.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "Platform/Log.h"

namespace {

// The whole file as text, or the system error of the failed read.
std::optional<QString> readText(const QString& path, std::error_code* error = nullptr) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QFileInfo::exists(path) ? std::make_error_code(std::errc::permission_denied)
                                             : std::make_error_code(std::errc::no_such_file_or_directory);
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

QDateTime committerDate(const ReferenceStorage& refs, qsizetype index) {
    const auto& dates = refs.committerDates();
    if (!dates.empty() && index >= 0 && static_cast<size_t>(index) < dates.size())
        return dates[static_cast<size_t>(index)];
    return QDateTime::currentDateTime();
}

ReferencePointer plainReference(OidHandle handle, const QString& fullName, const ReferenceStorage& refs,
                                qsizetype index) {
    return std::make_shared<const Reference>(handle, fullName, shortReferenceName(fullName),
                                             committerDate(refs, index));
}

ReferencePointer detachedReference(OidHandle handle, const Sha& sha) {
    return std::make_shared<const Reference>(handle, QString{}, sha.shortHexString(),
                                             QDateTime::currentDateTime());
}

// The instruction lines of git's rebase lists: pick, reword, edit, squash, fixup and drop.
QStringList instructionLines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.trimmed().split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('^')) || line.size() < 45)
            continue;
        if (QStringLiteral("presfd").contains(line[0]))
            lines << line;
    }
    return lines;
}

} // namespace

QString shortReferenceName(const QString& fullName) {
    for (const QLatin1String prefix :
         {QLatin1String("refs/heads/"), QLatin1String("refs/remotes/"), QLatin1String("refs/tags/")}) {
        if (fullName.startsWith(prefix))
            return fullName.mid(prefix.size());
    }
    return fullName;
}

std::optional<Sha> readShaFromFile(const QString& path) {
    const std::optional<QString> text = readText(path);
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (std::optional<Sha> sha = Sha::fromHexString(trimmed))
        return sha;
    TARN_LOG_ERROR("Cannot parse SHA in '{}'", trimmed);
    return std::nullopt;
}

std::optional<int64_t> readIntFromFile(const QString& path) {
    const std::optional<QString> text = readText(path);
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.startsWith(QLatin1Char('+')))
        trimmed.remove(0, 1);
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('+')))
        return std::nullopt;
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return static_cast<int64_t>(value);
}

std::optional<int64_t> getRebaseTodoCount(const QString& path) {
    const std::optional<QString> text = readText(path);
    if (!text)
        return std::nullopt;
    return static_cast<int64_t>(instructionLines(*text).size());
}

std::vector<Sha> getRebaseTodoList(const QString& path) {
    std::vector<Sha> shas;
    const std::optional<QString> text = readText(path);
    if (!text)
        return shas;
    for (const QString& line : instructionLines(*text)) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space < 0)
            continue;
        const QString taken = line.mid(space + 1, 40);
        if (const std::optional<Sha> sha = Sha::fromHexString(taken))
            shas.push_back(*sha);
        else
            TARN_LOG_ERROR("Cannot parse sha in '{}'", taken);
    }
    return shas;
}

int64_t getSequencerPendingCount(const QString& path) {
    const std::optional<QString> text = readText(path);
    if (!text)
        return 0;
    int64_t lines = 0;
    for (const QString& line : text->split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
            ++lines;
    }
    return std::max<int64_t>(lines - 1, 0);
}

ReferencePointer findReferenceBySha(const Sha& sha, const ReferenceStorage& refs,
                                    const CommitStore& commitStore) {
    const OidHandle handle = commitStore.oidHandle(sha);
    const QStringList& names = refs.refs();
    const auto& handles = refs.oidHandles();
    for (qsizetype i = 0; i < names.size() && static_cast<size_t>(i) < handles.size(); ++i) {
        if (handles[static_cast<size_t>(i)] != handle || !names[i].startsWith(QLatin1String("refs/")))
            continue;
        if (shortReferenceName(names[i]).startsWith(QLatin1String("backup/")))
            continue;
        return plainReference(handle, names[i], refs, i);
    }
    return detachedReference(handle, sha);
}

GitResult<ReferencePointer> findReferenceByShaFile(const QString& path, const ReferenceStorage& refs,
                                                   const CommitStore& commitStore) {
    std::error_code error;
    const std::optional<QString> text = readText(path, &error);
    if (!text) {
        const std::system_error failure(error, path.toStdString());
        TARN_LOG_ERROR("{}", failure.what());
        return gitFailure(ResultError::exception(std::make_exception_ptr(failure)));
    }
    const QString trimmed = text->trimmed();
    const std::optional<Sha> sha = Sha::fromHexString(trimmed);
    if (!sha)
        return gitFailure(
            ResultError::parseError(QStringLiteral("Failed to parse SHA in '%1'").arg(trimmed)));
    return findReferenceBySha(*sha, refs, commitStore);
}

GitResult<ReferencePointer> findReferenceByName(const QString& name, const ReferenceStorage& refs,
                                                const CommitStore& commitStore) {
    const QStringList& names = refs.refs();
    const auto& handles = refs.oidHandles();
    const qsizetype symref = refs.symrefs().indexOf(name);
    if (symref >= 0 && symref < refs.symrefTargets().size()) {
        const QString& target = refs.symrefTargets()[symref];
        const qsizetype index = names.indexOf(target);
        if (index >= 0 && static_cast<size_t>(index) < handles.size())
            return plainReference(handles[static_cast<size_t>(index)], target, refs, index);
    }
    const qsizetype index = names.indexOf(name);
    if (index >= 0 && static_cast<size_t>(index) < handles.size())
        return findReferenceByOidHandle(handles[static_cast<size_t>(index)], refs, commitStore);
    return gitFailure(ResultError::parseError(QStringLiteral("'%1' not found in references").arg(name)));
}

ReferencePointer findReferenceByOidHandle(OidHandle oidHandle, const ReferenceStorage& refs,
                                          const CommitStore& commitStore) {
    const QStringList& names = refs.refs();
    const auto& handles = refs.oidHandles();
    for (qsizetype i = 0; i < names.size() && static_cast<size_t>(i) < handles.size(); ++i) {
        if (handles[static_cast<size_t>(i)] == oidHandle && names[i].startsWith(QLatin1String("refs/")))
            return plainReference(oidHandle, names[i], refs, i);
    }
    return detachedReference(oidHandle, commitStore.sha(oidHandle));
}

std::optional<Sha> readShaOfReference(const QString& name, const ReferenceStorage& refs,
                                      const CommitStore& commitStore) {
    const qsizetype index = refs.refs().indexOf(name);
    if (index < 0 || static_cast<size_t>(index) >= refs.oidHandles().size())
        return std::nullopt;
    return commitStore.sha(refs.oidHandles()[static_cast<size_t>(index)]);
}

GitResult<ReferencePointer> findHeadReference(const ReferenceStorage& refs, const CommitStore& commitStore) {
    const QString head = QStringLiteral("HEAD");
    if (!refs.symrefs().contains(head)) {
        const qsizetype index = refs.refs().indexOf(head);
        if (index >= 0 && static_cast<size_t>(index) < refs.oidHandles().size())
            return detachedCommitReference(refs.oidHandles()[static_cast<size_t>(index)], commitStore);
    }
    return findReferenceByName(head, refs, commitStore);
}

ReferencePointer detachedCommitReference(OidHandle oidHandle, const CommitStore& commitStore) {
    return detachedReference(oidHandle, commitStore.sha(oidHandle));
}

std::optional<QString> readRebaseHeadName(const QString& path) {
    const std::optional<QString> text = readText(path);
    if (!text)
        return std::nullopt;
    return text->trimmed();
}

std::optional<ReferencePointer> findRebasedBranch(const QString& headNamePath, OidHandle origHead,
                                                  const ReferenceStorage& refs,
                                                  const CommitStore& commitStore) {
    const std::optional<QString> name = readRebaseHeadName(headNamePath);
    if (!name)
        return std::nullopt;
    if (!name->startsWith(QLatin1String("refs/heads/")))
        return detachedCommitReference(origHead, commitStore);
    const qsizetype index = refs.refs().indexOf(*name);
    if (index >= 0 && static_cast<size_t>(index) < refs.oidHandles().size())
        return plainReference(refs.oidHandles()[static_cast<size_t>(index)], *name, refs, index);
    return plainReference(origHead, *name, refs, -1);
}

ReferencePointer findMergedReference(const QString& mergeMessagePath, const Sha& sha,
                                     const ReferenceStorage& refs, const CommitStore& commitStore) {
    // The first line git writes for "git merge", before the user edits it: "Merge branch 'side' into
    // main", "Merge branches 'a' and 'b'", "Merge remote-tracking branch 'origin/x'", "Merge tag 'v1'",
    // "Merge commit '1a2b3c'".
    static const QRegularExpression named(
        QStringLiteral("^Merge (branch|branches|remote-tracking branch|remote-tracking "
                       "branches|tag|tags|commit) '([^']+)'"));
    const OidHandle handle = commitStore.oidHandle(sha);
    if (const std::optional<QString> text = readText(mergeMessagePath)) {
        const QRegularExpressionMatch match = named.match(text->section(QLatin1Char('\n'), 0, 0));
        if (match.hasMatch()) {
            const QString kind = match.captured(1);
            if (kind == QLatin1String("commit"))
                return detachedReference(handle, sha);
            const QString prefix = kind.startsWith(QLatin1String("remote-tracking"))
                                       ? QStringLiteral("refs/remotes/")
                                   : kind.startsWith(QLatin1String("tag")) ? QStringLiteral("refs/tags/")
                                                                           : QStringLiteral("refs/heads/");
            const QString fullName = prefix + match.captured(2);
            const qsizetype index = refs.refs().indexOf(fullName);
            if (index >= 0 && static_cast<size_t>(index) < refs.oidHandles().size() &&
                refs.oidHandles()[static_cast<size_t>(index)] == handle)
                return plainReference(handle, fullName, refs, index);
        }
    }
    return findReferenceBySha(sha, refs, commitStore);
}

bool isFileNotFoundError(const GitResult<RepositoryState>& result) {
    if (result || !result.error().is(ResultError::Kind::exception) || !result.error().exceptionPointer())
        return false;
    try {
        std::rethrow_exception(result.error().exceptionPointer());
    } catch (const std::system_error& error) {
        return error.code() == std::errc::no_such_file_or_directory;
    } catch (...) {
        return false;
    }
}
