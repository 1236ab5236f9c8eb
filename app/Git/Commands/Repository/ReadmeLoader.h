#pragma once

// The repository's "README.md" as HTML for the repository browser's details pane.

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

// The longest README, in user-perceived characters, that is rendered as Markdown.
inline constexpr qsizetype kReadmeCharacterLimit = 102400;

// notFound when "README.md" in the working tree cannot be read or decoded, is no regular file (a FIFO, a
// device), or is a link to a file outside the working tree. Only the file's beginning is read. The library
// renders the text with raw HTML escaped; a longer text is cut to the limit and shown escaped as preformatted
// text, never passed on as HTML.
GitResult<QString> loadReadme(const GitModule& gitModule);
