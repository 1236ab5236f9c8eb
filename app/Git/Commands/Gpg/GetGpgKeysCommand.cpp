/*
 * Lists the user's secret keys by running gpg outside any repository and parsing its
 * colon-separated records. The parser is a small state machine: a "sec" record opens a key, the
 * "uid" records after it add identities, and the next "sec" or the end of the listing closes it.
 */
#include "Git/Commands/Gpg/GetGpgKeysCommand.h"

#include "Git/GitRequestFactory.h"
#include "Platform/DesktopApplications.h"
#include "Platform/Log.h"

namespace GetGpgKeysCommand {

std::optional<QString> gpgExecutablePath() {
    return DesktopApplications::findExecutable(QStringLiteral("gpg"));
}

GitResult<QList<GpgKey>> execute() {
    const std::optional<QString> gpg = gpgExecutablePath();
    if (!gpg)
        return gitFailure(ResultError::notFound());
    GitRequestOptions options;
    options.executable = *gpg;
    const GitRequest request = gitRequestOutsideRepository(
        {QStringLiteral("--list-secret-keys"), QStringLiteral("--with-colons")}, std::move(options));
    const GitResponse response = request.executeBt(false);
    // The caller gets only unknown; gpg's message goes to the log.
    if (!response) {
        TARN_LOG_ERROR("{}", response.error().message());
        return gitFailure(ResultError::unknown());
    }
    return parse(response->stdOut);
}

GitResult<QList<GpgKey>> parse(const QString& listing) {
    QList<GpgKey> keys;
    std::optional<QString> pendingKey;
    QStringList pendingIdentities;
    // Stores the open key only if it has an ID and at least one identity, then clears both, so
    // that nothing carries over to the next key.
    const auto close = [&] {
        if (pendingKey && !pendingIdentities.isEmpty())
            keys.push_back({*pendingKey, pendingIdentities.join(QStringLiteral(", "))});
        pendingKey.reset();
        pendingIdentities.clear();
    };
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(':'));
        const QString& type = fields.front();
        if (type == QLatin1String("sec")) {
            close();
            // Field 1 is the validity and field 4 the key ID, so five fields are the least that
            // can be read. An error here drops the keys already collected.
            if (fields.size() < 5)
                return gitFailure(ResultError::parseError(QStringLiteral("Cannot parse sec line: '") + line +
                                                          QStringLiteral("'.")));
            static const QStringList untrusted{"i", "d", "r", "e", "n"};
            // A skipped key leaves pendingKey empty. Its "uid" records are still gathered, but the
            // next close() discards them.
            if (untrusted.contains(fields[1]))
                TARN_LOG_WARNING("Skip untrusted key {} marked as {}", fields[4], fields[1]);
            else
                pendingKey = fields[4];
        } else if (type == QLatin1String("uid")) {
            if (fields.size() < 10)
                return gitFailure(ResultError::parseError(QStringLiteral("Cannot parse uid line: '") + line +
                                                          QStringLiteral("'.")));
            const QString& identity = fields[9];
            // "Ann <mail>" becomes "<mail>"; an identity without a bracket is kept whole.
            const qsizetype bracket = identity.indexOf(QLatin1Char('<'));
            pendingIdentities.push_back(bracket >= 0 ? identity.mid(bracket) : identity);
        } else if (type == QLatin1String("fpr")) {
            TARN_LOG_DEBUG("fpr line. doing nothing...");
        }
    }
    // No "sec" record follows the last key, so without this call it would be lost.
    close();
    return keys;
}

} // namespace GetGpgKeysCommand
