/*
 * Sorts a failed checkout's standard error by its wording, the index lock first, and keeps the
 * text in the error.
 */
#include "Git/Commands/Repository/CheckoutOutcome.h"

#include "Models/GitResponseError.h"

ResultError checkoutFailure(const QString& stderrText) {
    if (isIndexLockedMessage(stderrText))
        return ResultError::repositoryIsLocked(stderrText);
    // Matches only at the very start of the text; with other output before it, the failure counts
    // as unknown.
    if (stderrText.startsWith(QStringLiteral(
            "error: Your local changes to the following files would be overwritten by checkout:")))
        return ResultError::checkoutLocalChangesWouldBeOverwritten(stderrText);
    return ResultError::gitUnknownError(QString(), stderrText);
}
