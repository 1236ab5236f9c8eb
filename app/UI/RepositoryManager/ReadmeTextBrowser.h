#pragma once

// The README view of the repository browser's details pane: HTML that the repository library rendered
// from the repository's Markdown, shown read-only. A README is the repository's own text and is not
// trusted: no resource it names (an image, a style sheet) is ever loaded, from disk or from the network,
// and a link is followed only when the user clicks it and only to a web page or a mail address (http,
// https, mailto), which opens in the desktop's default application; the view itself never navigates.

#include <functional>

#include <QTextBrowser>
#include <QUrl>

class ReadmeTextBrowser : public QTextBrowser {
public:
    explicit ReadmeTextBrowser(QWidget* parent = nullptr);

    // Shows html (the library's rendering), or the plain text "No readme.md" when there is none.
    void showReadme(const QString& html);
    void showNoReadme();

    // Whether a clicked link may be opened: http, https and mailto only.
    static bool isOpenableLink(const QUrl& url);

    // Opens a clicked link; the desktop's default handler unless replaced (tests).
    std::function<void(const QUrl&)> openLink;

protected:
    // Loads nothing: every resource of the document is empty (its document answers the same way).
    QVariant loadResource(int type, const QUrl& name) override;
};
