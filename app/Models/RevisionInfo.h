#pragma once

// The summary of one commit read from a line of git log output: id, author, author date and message.

#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>

#include "Models/Sha.h"
#include "Models/UserIdentity.h"

struct RevisionInfo {
    Sha sha;
    std::shared_ptr<const UserIdentity> author;
    QDateTime authorDate;
    QString message;

    // The separator of the fields in a line.
    static inline const QString separator = QStringLiteral("#!_");

    // A line of five fields joined by "#!_": the 40-digit lower-case id, the author's name and e-mail, the
    // author time in seconds since 1970 (decimal, optionally signed) and the message; further fields are
    // ignored. A line that does not parse gives none and logs why at error level.
    static std::optional<RevisionInfo> parse(const QString& line);
};
