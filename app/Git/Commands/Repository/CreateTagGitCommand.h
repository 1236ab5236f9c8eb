#pragma once

// Makes an annotated tag: "tag <name> <target> [--sign --local-user=<key>] --annotate -m <message>", with
// the bundled signing program configured first when a key is set.

#include <optional>

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct CreateTagGitCommand {
    struct Tag {
        QString name;
        // A commit id or a full reference; a tag's full reference is followed by "^{}".
        QString target;
        // None gives an empty message.
        std::optional<QString> message;
        std::optional<QString> signingKey;
    };

    // git's arguments for the tag (signing configuration first when a key is set).
    static QStringList arguments(const Tag& tag, const QString& gpgProgram);
    // Canceling the job ends git.
    static GitResult<> execute(const GitModule& gitModule, const Tag& tag, JobMonitor& monitor);
};
