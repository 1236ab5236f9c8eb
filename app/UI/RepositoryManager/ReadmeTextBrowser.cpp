#include "UI/RepositoryManager/ReadmeTextBrowser.h"

#include <QDesktopServices>
#include <QImage>
#include <QTextDocument>

namespace {

// What every resource request gets: a picture must not be null, since a null one makes the text layout
// read the file named by the image itself, and a style sheet is empty.
QVariant emptyResource(int type) {
    if (type != QTextDocument::ImageResource)
        return QVariant(QString());
    QImage transparent(1, 1, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    return transparent;
}

// A document that loads nothing itself either: a plain document that gets no resource from its view reads
// local files on its own, so it answers every request with an empty resource.
class NoResourceDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl&) override { return emptyResource(type); }
};

} // namespace

ReadmeTextBrowser::ReadmeTextBrowser(QWidget* parent)
    : QTextBrowser(parent) {
    setObjectName(QStringLiteral("ReadmeTextBrowser"));
    setDocument(new NoResourceDocument(this));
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

QVariant ReadmeTextBrowser::loadResource(int type, const QUrl&) {
    return emptyResource(type);
}
