#include "Git/ConflictStop.h"

#include <QStringList>

namespace {

using Operation = ConflictStop::Operation;

bool has(const QString& output, const char* phrase) {
    return output.contains(QLatin1String(phrase));
}

// The command line git's hints name tells the operation best; its other messages where it gives none.
Operation operationOf(const QString& output) {
    if (has(output, "rebase --continue") || has(output, "Rebasing ("))
        return Operation::rebase;
    if (has(output, "cherry-pick --continue"))
        return Operation::cherryPick;
    if (has(output, "revert --continue") || has(output, "could not revert"))
        return Operation::revert;
    if (has(output, "am --continue") || has(output, "Patch failed at"))
        return Operation::patches;
    if (has(output, "The stash entry is kept"))
        return Operation::stash;
    if (has(output, "Automatic merge failed"))
        return Operation::merge;
    return Operation::unknown;
}

QString withoutHints(const QString& output) {
    QStringList kept;
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1String("hint:")))
            kept.push_back(line);
    return kept.join(QLatin1Char('\n')).trimmed();
}

} // namespace

std::optional<ConflictStop> ConflictStop::read(const ResultError& error) {
    QString output;
    if (error.is(ResultError::Kind::gitUnknownError))
        output = combinedOutput(error.stdOut(), error.stdErr());
    else if (error.is(ResultError::Kind::gitCallbackUnknownError))
        output = error.fullOutput();
    else
        return std::nullopt;
    if (!has(output, "CONFLICT (") && !has(output, "Automatic merge failed") &&
        !has(output, "Resolve all conflicts manually"))
        return std::nullopt;
    ConflictStop stop;
    stop.operation = operationOf(output);
    stop.gitOutput = withoutHints(output);
    const QString resolve = QStringLiteral("Resolve the conflicted files in the local changes, then ");
    switch (stop.operation) {
    case Operation::merge:
        stop.title = QStringLiteral("The merge stopped on conflicts");
        stop.advice = resolve + QStringLiteral("commit the merge, or abort it.");
        break;
    case Operation::rebase:
        stop.title = QStringLiteral("The rebase stopped on conflicts");
        stop.advice = resolve + QStringLiteral("continue the rebase. You can also skip the commit, or abort "
                                               "the rebase.");
        break;
    case Operation::cherryPick:
        stop.title = QStringLiteral("The cherry-pick stopped on conflicts");
        stop.advice = resolve + QStringLiteral("commit the picked changes, or abort the cherry-pick.");
        break;
    case Operation::revert:
        stop.title = QStringLiteral("The revert stopped on conflicts");
        stop.advice = resolve + QStringLiteral("commit the revert, or abort it.");
        break;
    case Operation::patches:
        stop.title = QStringLiteral("Applying the patches stopped on conflicts");
        stop.advice = resolve + QStringLiteral("continue, or abort applying the patches.");
        break;
    case Operation::stash:
        stop.title = QStringLiteral("The stash was applied with conflicts");
        stop.advice = QStringLiteral("The stash is kept. Resolve the conflicted files in the local changes.");
        break;
    case Operation::unknown:
        stop.title = QStringLiteral("git stopped on conflicts");
        stop.advice = QStringLiteral("Resolve the conflicted files in the local changes.");
        break;
    }
    return stop;
}
