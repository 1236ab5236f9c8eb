#include "Git/Commands/Rebase/GetRebaseTodoListCommand.h"

#include <QFile>

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

namespace {

// Line ends, and only line ends, removed at both ends.
QString trimmingLineEnds(QString text) {
    const auto isLineEnd = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isLineEnd(text[start]))
        ++start;
    while (end > start && isLineEnd(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

GitResult<GetRebaseTodoListCommand::Items>
GetRebaseTodoListCommand::execute(const GitModule& gitModule, const QString& todoListPath,
                                  const RepositoryReferences& references) const {
    QFile file(todoListPath);
    if (!file.open(QIODevice::ReadOnly))
        return gitFailure(ResultError::notFound());
    const QString text = QString::fromUtf8(file.readAll());
    std::vector<ParsedEntry> entries;
    std::vector<Sha> shas;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(iRCommentToken))
            continue;
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (line.startsWith(QLatin1Char('u')) && space >= 0) {
            entries.push_back(RefEntry{line.mid(space + 1)});
            continue;
        }
        const qsizetype separator = line.indexOf(tokenSeparator);
        if (line.size() <= 50 || separator < 0)
            continue;
        const QString taken = line.mid(separator + tokenSeparator.size(), 40);
        const std::optional<InteractiveRebaseCommand> command = interactiveRebaseCommand(line.left(1));
        if (!command)
            continue;
        const std::optional<Sha> sha = Sha::fromHexString(taken);
        if (!sha) {
            TARN_LOG_ERROR("Cannot parse sha in '{}'", taken);
            continue;
        }
        entries.push_back(CommitEntry{*command, *sha});
        shas.push_back(*sha);
    }
    return makeTodoListItems(gitModule, entries, shas, references);
}

std::map<Sha, RevisionInfo> GetRebaseTodoListCommand::loadRevisionInfos(const GitModule& gitModule,
                                                                        const std::vector<Sha>& shas) const {
    QStringList arguments = {
        QStringLiteral("log"), QStringLiteral("--no-show-signature"), QStringLiteral("--no-walk"),
        QStringLiteral("--pretty=format:%H") + tokenSeparator + QStringLiteral("%aN") + tokenSeparator +
            QStringLiteral("%aE") + tokenSeparator + QStringLiteral("%at") + tokenSeparator +
            QStringLiteral("%B") + lineSeparator};
    for (const Sha& sha : shas)
        arguments << sha.hexString();
    const GitRequest request = gitRequest(gitModule, arguments);
    const GitResponse response = request.execute(false);
    std::map<Sha, RevisionInfo> infos;
    if (!response)
        return infos;
    for (const QString& piece : response->stdOut.split(lineSeparator)) {
        if (piece.isEmpty())
            continue;
        if (std::optional<RevisionInfo> info = RevisionInfo::parse(trimmingLineEnds(piece)))
            infos.insert_or_assign(info->sha, std::move(*info));
    }
    return infos;
}

GetRebaseTodoListCommand::Items GetRebaseTodoListCommand::makeTodoListItems(
    const GitModule& gitModule, const std::vector<ParsedEntry>& entries, const std::vector<Sha>& shas,
    const RepositoryReferences& references) const {
    const std::map<Sha, RevisionInfo> infos = loadRevisionInfos(gitModule, shas);
    Items items;
    for (const ParsedEntry& entry : entries) {
        if (const auto* commit = std::get_if<CommitEntry>(&entry)) {
            const auto info = infos.find(commit->sha);
            if (info == infos.end())
                continue;
            items.push_back(std::make_shared<TodoListItem>(
                commit->command, info->second.sha, info->second.message, info->second.author,
                info->second.authorDate, std::vector<std::shared_ptr<const LocalBranch>>{}, std::nullopt,
                std::nullopt, SquashType::none));
            continue;
        }
        const auto& ref = std::get<RefEntry>(entry);
        if (items.empty())
            continue;
        for (const auto& branch : references.localBranches()) {
            if (branch->fullReference() == ref.refName) {
                items.back()->refs.push_back(branch);
                break;
            }
        }
    }
    return items;
}
