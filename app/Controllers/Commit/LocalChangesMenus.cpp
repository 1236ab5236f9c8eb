#include "Controllers/Commit/LocalChangesMenus.h"

namespace LocalChangesTexts {

LocalChangesConfirmation discardFiles(int count) {
    return {
        QStringLiteral("Do you want to discard all your changes in the selected files?"),
        QStringLiteral("All uncommitted changes will be lost."),
        {count == 1 ? QStringLiteral("Discard") : QStringLiteral("Discard Changes in %1 Files").arg(count),
         QStringLiteral("Cancel")}};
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

QString stashTitle(qsizetype count) {
    return QStringLiteral("Stash ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" File\u2026") : QStringLiteral(" Files\u2026"));
}

} // namespace LocalChangesTexts
