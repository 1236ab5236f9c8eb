#include "Controls/HyperlinkTextField.h"

#include "Services/Theme.h"

HyperlinkTextField::HyperlinkTextField(QWidget* parent)
    : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
}

void HyperlinkTextField::setStringValue(const QString& text) {
    stringValue_ = text;
    showsLink_ = false;
    setTextFormat(Qt::PlainText);
    setText(text);
}

void HyperlinkTextField::setUrl(const QString& url) {
    url_ = url;
    updateLink();
}

void HyperlinkTextField::updateLink() {
    const QUrl parsed(url_, QUrl::StrictMode);
    // Only a web page opens: an address a server handed over (a profile page) could name a local file or
    // a program's scheme.
    const bool webPage =
        parsed.scheme() == QLatin1String("https") || parsed.scheme() == QLatin1String("http");
    if (url_.isEmpty() || !parsed.isValid() || !webPage || parsed.host().isEmpty())
        return;
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setOpenExternalLinks(true);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::RichText);
    setText(makeLinkString(stringValue_, parsed));
    showsLink_ = true;
}

QString HyperlinkTextField::makeLinkString(const QString& text, const QUrl& url) const {
    const QString color = Theme::shared().hyperlinkTextColor.resolve(this).name(QColor::HexRgb);
    // The label draws rich text in its own font.
    return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline;\">%3</a>")
        .arg(QString::fromUtf8(url.toEncoded()).toHtmlEscaped(), color, text.toHtmlEscaped());
}
