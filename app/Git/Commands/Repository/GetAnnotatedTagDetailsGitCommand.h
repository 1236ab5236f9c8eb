#pragma once

// Who created an annotated tag, when, and with which message, for the tag details window: structured, by
// resolving the tag with git and reading the tag object through the library; or as plain text through
// git's reference formatting, which the window shows when the structured read fails (a lightweight tag has
// no tag object).

#include <QString>

#include "Models/AnnotatedTagDetails.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace GetAnnotatedTagDetailsGitCommand {

// The tag object that fullReference (for example refs/tags/release-1) names.
GitResult<AnnotatedTagDetails> resolveSha(const GitModule& gitModule, const QString& fullReference);

// The tagger's name, e-mail and date, an empty line and the message, trimmed; the empty text when git fails.
QString execute(const GitModule& gitModule, const QString& fullReference);

} // namespace GetAnnotatedTagDetailsGitCommand
