#include "UI/RepositoryManager/ReadmeTextBrowser.h"

#include <QDesktopServices>

ReadmeTextBrowser::ReadmeTextBrowser(QWidget* parent)
    : QTextBrowser(parent) {
    setObjectName(QStringLiteral("ReadmeTextBrowser"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setSearchPaths({});
    setReadOnly(true);
    openLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (isOpenableLink(url) && openLink)
            openLink(url);
    });
}

void ReadmeTextBrowser::showReadme(const QString& html) {
    // A new document: nothing of the previous README's resources is kept.
    clear();
    setHtml(html);
}

void ReadmeTextBrowser::showNoReadme() {
    clear();
    setPlainText(QStringLiteral("No readme.md"));
}

bool ReadmeTextBrowser::isOpenableLink(const QUrl& url) {
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

QVariant ReadmeTextBrowser::loadResource(int, const QUrl&) {
    return {};
}
