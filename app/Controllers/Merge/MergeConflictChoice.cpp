/*
 * Maps the chosen sides to one offer by testing for exactly one side, then for both with neither
 * deleted, and otherwise falling through to a disabled button.
 */
#include "Controllers/Merge/MergeConflictChoice.h"

MergeConflictChoice MergeConflictChoice::make(bool localChosen, bool remoteChosen, bool localDeleted,
                                              bool remoteDeleted, const QString& localName,
                                              const QString& remoteName) {
    const QString local = localName.isEmpty() ? QStringLiteral("Local") : localName;
    const QString remote = remoteName.isEmpty() ? QStringLiteral("Remote") : remoteName;
    // With the name "main" and the file present the title is "Choose 'main'". If that side deleted
    // the file, the name is not used.
    if (localChosen && !remoteChosen)
        return {localDeleted ? QStringLiteral("Delete file") : QStringLiteral("Choose '%1'").arg(local), true,
                false, Action::takeLocal};
    if (remoteChosen && !localChosen)
        return {remoteDeleted ? QStringLiteral("Delete file") : QStringLiteral("Choose '%1'").arg(remote),
                true, false, Action::takeRemote};
    if (localChosen && remoteChosen && !localDeleted && !remoteDeleted)
        return {QStringLiteral("Merge in Tarn"), true, true, Action::merge};
    // Reached when neither side is chosen, and also when both are but one of them deleted the
    // file, as there are not two versions to merge.
    return {QStringLiteral("Select version to resolve with"), false, false, Action::none};
}
