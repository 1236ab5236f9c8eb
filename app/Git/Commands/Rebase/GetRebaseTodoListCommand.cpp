/*
 * Reads the instruction file in two passes. The first sorts each line into a commit, a branch
 * update or a line to keep, and collects the commit ids. The second, makeTodoListItems, fetches
 * the details of all those ids at once and walks the entries in file order, hanging kept lines and
 * branches on the row above them. The order of the entries must therefore stay the order of the
 * file.
 */
#include "Git/Commands/Rebase/GetRebaseTodoListCommand.h"

#include <QFile>

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"
#include "Utils/LineBreaks.h"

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
        // Tested before the length check below, which a short reference line would fail: "u
        // refs/heads/topic" yields the name "refs/heads/topic".
        if (line.startsWith(QLatin1Char('u')) && space >= 0) {
            entries.push_back(RefEntry{line.mid(space + 1)});
            continue;
        }
        // A commit line looks like "p 1a2b3c4 #!_" and then the full id. Only its first letter
        // selects the command, so the list must come with git's abbreviated commands. Short
        // instructions such as "b" or "x make" fail the length test and are kept as they are.
        const qsizetype separator = line.indexOf(tokenSeparator);
        const std::optional<InteractiveRebaseCommand> command = interactiveRebaseCommand(line.left(1));
        if (line.size() <= 50 || separator < 0 || !command) {
            entries.push_back(KeptEntry{line});
            continue;
        }
        const QString taken = line.mid(separator + tokenSeparator.size(), 40);
        const std::optional<Sha> sha = Sha::fromHexString(taken);
        if (!sha) {
            TARN_LOG_ERROR("Cannot parse sha in '{}'", taken);
            entries.push_back(KeptEntry{line});
            continue;
        }
        QString fixupOption;
        // In "f -C 1a2b3c4 ..." the second word is the option; in a plain "f 1a2b3c4 ..." it is
        // the id, and the option stays empty.
        if (*command == InteractiveRebaseCommand::fixup) {
            const QString option = line.section(QLatin1Char(' '), 1, 1);
            if (option == QLatin1String("-C") || option == QLatin1String("-c"))
                fixupOption = option;
        }
        // The original line goes along, so that the commit can still be written back if its
        // details turn out to be unreadable.
        entries.push_back(CommitEntry{*command, *sha, line, fixupOption});
        shas.push_back(*sha);
    }
    Items items = makeTodoListItems(gitModule, entries, shas, references);
    // Written back, a list without rows would drop every commit of git's list.
    if (items.empty() && !shas.empty())
        return gitFailure(
            ResultError::parseError(QStringLiteral("The commits of the rebase cannot be read")));
    return items;
}

std::map<Sha, RevisionInfo> GetRebaseTodoListCommand::loadRevisionInfos(const GitModule& gitModule,
                                                                        const std::vector<Sha>& shas) const {
    // A message (%B) spans several lines, so a line feed cannot end a record; lineSeparator does.
    // "--no-walk" limits the output to the named commits, without their ancestors.
    QStringList arguments = {
        QStringLiteral("log"), QStringLiteral("--no-show-signature"), QStringLiteral("--no-walk"),
        // One commit that cannot be read must not cost the others their rows.
        QStringLiteral("--ignore-missing"),
        QStringLiteral("--pretty=format:%H") + tokenSeparator + QStringLiteral("%aN") + tokenSeparator +
            QStringLiteral("%aE") + tokenSeparator + QStringLiteral("%at") + tokenSeparator +
            QStringLiteral("%B") + lineSeparator};
    for (const Sha& sha : shas)
        arguments << sha.hexString();
    const GitRequest request = gitRequest(gitModule, arguments);
    const GitResponse response = request.execute(false);
    std::map<Sha, RevisionInfo> infos;
    // With no details every commit line becomes a kept line, no row is made, and execute reports a
    // parse error.
    if (!response)
        return infos;
    for (const QString& piece : response->stdOut.split(lineSeparator)) {
        if (piece.isEmpty())
            continue;
        // git puts a line feed between records, so each piece after the first begins with one; it
        // has to go before the id is parsed.
        if (std::optional<RevisionInfo> info = RevisionInfo::parse(Strings::trimmingLineBreaks(piece)))
            infos.insert_or_assign(info->sha, std::move(*info));
    }
    return infos;
}

GetRebaseTodoListCommand::Items GetRebaseTodoListCommand::makeTodoListItems(
    const GitModule& gitModule, const std::vector<ParsedEntry>& entries, const std::vector<Sha>& shas,
    const RepositoryReferences& references) const {
    const std::map<Sha, RevisionInfo> infos = loadRevisionInfos(gitModule, shas);
    Items items;
    std::vector<QString> keptBeforeFirst;
    // Lines ahead of the first row have no row to hang on yet and wait in keptBeforeFirst. For
    // kept A, commit B, kept C, row B ends up with A before it and C after it.
    const auto keep = [&](const QString& line) {
        if (items.empty())
            keptBeforeFirst.push_back(line);
        else
            items.back()->keptLinesAfter.push_back(line);
    };
    for (const ParsedEntry& entry : entries) {
        if (const auto* kept = std::get_if<KeptEntry>(&entry)) {
            keep(kept->line);
            continue;
        }
        if (const auto* commit = std::get_if<CommitEntry>(&entry)) {
            const auto info = infos.find(commit->sha);
            if (info == infos.end()) {
                // git would take a missing line as a drop.
                keep(commit->line);
                continue;
            }
            items.push_back(std::make_shared<TodoListItem>(
                commit->command, info->second.sha, info->second.message, info->second.author,
                info->second.authorDate, std::vector<std::shared_ptr<const LocalBranch>>{}, std::nullopt,
                std::nullopt, SquashType::none));
            items.back()->fixupOption = commit->fixupOption;
            // True just once, right after the first row was added, so the waiting lines are moved
            // a single time.
            if (items.size() == 1)
                items.back()->keptLinesBefore = std::move(keptBeforeFirst);
            continue;
        }
        const auto& ref = std::get<RefEntry>(entry);
        if (items.empty())
            continue;
        // git writes a reference line after the commit the branch will point at, so the branch
        // belongs to the last row made.
        for (const auto& branch : references.localBranches()) {
            if (branch->fullReference() == ref.refName) {
                items.back()->refs.push_back(branch);
                break;
            }
        }
    }
    return items;
}
