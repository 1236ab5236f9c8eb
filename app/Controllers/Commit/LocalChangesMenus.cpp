/*
 * Makes the wording of the discard questions, the staging job names and the stash item from counts
 * and paths alone, so singular and plural are settled here and callers pass plain numbers.
 */
#include "Controllers/Commit/LocalChangesMenus.h"

#include "Utils/FileNameBytes.h"

namespace LocalChangesTexts {

LocalChangesConfirmation discardFiles(const QStringList& restored, const QStringList& deleted) {
    const qsizetype count = restored.size() + deleted.size();
    const QString lost = QStringLiteral("All uncommitted changes will be lost.");
    LocalChangesConfirmation question{
        QStringLiteral("Do you want to discard all your changes in the selected files?"),
        lost,
        {count == 1 ? QStringLiteral("Discard") : QStringLiteral("Discard Changes in %1 Files").arg(count),
         QStringLiteral("Cancel")}};
    // With a count of 1 exactly one of the lists has an entry, so front is read from that one and
    // not from an empty list.
    if (count == 1) {
        const QString name =
            QLatin1Char('\'') +
            FileNameBytes::displayed(deleted.isEmpty() ? restored.front() : deleted.front()) +
            QLatin1Char('\'');
        if (deleted.isEmpty()) {
            question.message = QStringLiteral("Do you want to discard all your changes in %1?").arg(name);
        } else {
            question.message = QStringLiteral("Do you want to discard the untracked file %1?").arg(name);
            question.informativeText = QStringLiteral("The file will be deleted; git has no copy of it.");
        }
    } else if (!deleted.isEmpty()) {
        const QString files =
            deleted.size() == 1
                ? QStringLiteral("1 untracked file will be deleted; git has no copy of it.")
                : QStringLiteral("%1 untracked files will be deleted; git has no copy of them.")
                      .arg(deleted.size());
        // Two restored files and one deleted give a button for 3 files and "All uncommitted
        // changes will be lost, and 1 untracked file will be deleted; git has no copy of it."; two
        // deleted files alone give a text that begins "The 2 untracked files will be deleted".
        question.informativeText = restored.isEmpty()
                                       ? QStringLiteral("The ") + files
                                       : QStringLiteral("All uncommitted changes will be lost, and ") + files;
    }
    return question;
}

LocalChangesConfirmation discardLines(int count) {
    return {QStringLiteral("Do you want to discard the changes in the selected lines?"),
            QStringLiteral("You can't undo this action."),
            {count >= 2 ? QStringLiteral("Discard %1 Lines").arg(count) : QStringLiteral("Discard Line"),
             QStringLiteral("Cancel")}};
}

QString stageJobName(bool unstage, qsizetype count) {
    return (unstage ? QStringLiteral("Unstage ") : QStringLiteral("Stage ")) + QString::number(count) +
           (count < 2 ? QStringLiteral(" File") : QStringLiteral(" Files"));
}

// Singular for exactly 1, so 0 gives "Stash 0 Files…", unlike stageJobName, where 0 takes the
// singular.
QString stashTitle(qsizetype count) {
    return QStringLiteral("Stash ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" File\u2026") : QStringLiteral(" Files\u2026"));
}

} // namespace LocalChangesTexts
