#pragma once

// Joining the parts of a commit message.

#include <QString>

namespace StringHelper {

// text, two line feeds and paragraph; text unchanged when paragraph is empty (the separator is added
// also when text is empty).
QString appendParagraph(const QString& paragraph, const QString& text);

} // namespace StringHelper
