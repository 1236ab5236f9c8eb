#pragma once

// The user's GnuPG secret keys, for the signing key of the repository settings: gpg (found on PATH) runs
// once with its colon-separated listing, and every valid secret key with at least one user ID becomes a
// GpgKey, in listing order. Synchronous on the calling thread; changes nothing.

#include <optional>

#include <QList>
#include <QString>

#include "Models/GitResult.h"
#include "Models/GpgKey.h"

namespace GetGpgKeysCommand {

// The gpg program on PATH; none when there is none.
std::optional<QString> gpgExecutablePath();

// notFound without gpg; unknown when gpg cannot start or fails (logged); parseError for a "sec" record
// of fewer than 5 fields or a "uid" record of fewer than 10.
GitResult<QList<GpgKey>> execute();

// The keys of a listing as gpg prints it with "--list-secret-keys --with-colons".
GitResult<QList<GpgKey>> parse(const QString& listing);

} // namespace GetGpgKeysCommand
