/*
 * Cuts at the first separator only, so "On main: fix: typo" becomes "fix: typo".
 */
#include "Models/StashMessage.h"

QString stashDisplayMessage(const QString& message) {
    if (message.startsWith(QLatin1String("WIP")))
        return message;
    const qsizetype separator = message.indexOf(QLatin1String(": "));
    return separator < 0 ? message : message.mid(separator + 2);
}
