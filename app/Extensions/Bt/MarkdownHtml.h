#pragma once

// Markdown to HTML through the repository library (CommonMark; raw HTML in the text comes out escaped and
// links of unsafe schemes are dropped), for the README view and the AI review's answer. Any thread.

#include <QString>

#include "Models/GitResult.h"

// The library's failure, or a parse error when it gave no text.
GitResult<QString> renderMarkdownToHtml(const QString& markdown);
