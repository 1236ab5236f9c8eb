/*
 * Builds a view's document in two passes, first the text run by run and then the link formats over
 * it, and routes clicks on those links to the desktop.
 */
#include "UI/RevisionsHeader/LinkedText.h"

#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include "Platform/DesktopOpen.h"

void setLinkedText(QTextEdit& view, const QString& text, const QFont& font, const QColor& color,
                   const std::vector<TextLink>& links) {
    setLinkedText(view, AttributedString(text), font, color, links);
}

void setLinkedText(QTextEdit& view, const AttributedString& text, const QFont& font, const QColor& color,
                   const std::vector<TextLink>& links) {
    view.clear();
    view.document()->setDefaultFont(font);
    QTextCharFormat plain;
    plain.setForeground(color);
    QTextCursor cursor(view.document());
    for (const AttributedString::Run& run : text.runs()) {
        QTextCharFormat format = plain;
        // The run's attributes are merged last, so they win over the shared colour.
        format.merge(run.format);
        cursor.insertText(text.string().mid(run.start, run.length), format);
    }
    const int length = static_cast<int>(text.length());
    for (const TextLink& link : links) {
        // Links past the shown text (a shortened subject) are left out.
        if (link.start < 0 || link.start + link.length > length)
            continue;
        // A link with start 4 and length 3 selects positions 4 to 7, the end being exclusive.
        QTextCursor linked(view.document());
        linked.setPosition(static_cast<int>(link.start));
        linked.setPosition(static_cast<int>(link.start + link.length), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorHref(link.url);
        format.setFontUnderline(true);
        // Merging, unlike setting, keeps the colour and emphasis that the text already has.
        linked.mergeCharFormat(format);
    }
}

void openLinksInBrowser(QTextBrowser& view) {
    // anchorClicked is still emitted with this off, so the handler below decides what a click
    // does. A target that openableWebUrl rejects does nothing.
    view.setOpenLinks(false);
    QObject::connect(&view, &QTextBrowser::anchorClicked, &view, [](const QUrl& link) {
        if (const std::optional<QUrl> url = openableWebUrl(link.toString()))
            DesktopOpen::openUrl(*url);
    });
}
