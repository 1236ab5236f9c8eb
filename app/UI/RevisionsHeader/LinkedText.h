#pragma once

// Puts one text into a read-only text view's document in one font and colour, with the given ranges as
// underlined links (issue-tracker links of a commit subject). An attributed text keeps its runs' own
// attributes (a subject's emphasised tag, its body mark) over that font and colour. Main thread only.

#include <vector>

#include <QColor>
#include <QFont>
#include <QString>

#include "Models/BugtrackerLinks.h"
#include "Platform/AttributedString.h"

class QTextBrowser;
class QTextEdit;

void setLinkedText(QTextEdit& view, const QString& text, const QFont& font, const QColor& color,
                   const std::vector<TextLink>& links);
void setLinkedText(QTextEdit& view, const AttributedString& text, const QFont& font, const QColor& color,
                   const std::vector<TextLink>& links);

// A click on a link of view opens it in the desktop's browser when it is a web address, and leaves the
// view's text as it is (a text browser would otherwise replace its text with the link's target).
void openLinksInBrowser(QTextBrowser& view);
