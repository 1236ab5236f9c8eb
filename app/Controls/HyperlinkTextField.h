#pragma once

// A label that shows its text as a link to url: the theme's link colour, underlined, centred, the
// pointing-hand cursor; clicking it opens the link with the desktop's handler. Only a web page (http or
// https with a host) becomes a link; any other address leaves the text plain.

#include <QLabel>
#include <QUrl>

class HyperlinkTextField : public QLabel {
public:
    explicit HyperlinkTextField(QWidget* parent = nullptr);

    const QString& stringValue() const { return stringValue_; }
    // Shows text as it is (a link again after the next assignment of url).
    void setStringValue(const QString& text);

    const QString& url() const { return url_; }
    // Runs updateLink().
    void setUrl(const QString& url);

    // With a url that reads as an absolute URL: selectable, showing the link; otherwise nothing changes.
    void updateLink();
    // The label text of text linking to url, underlined in the theme's link colour.
    QString makeLinkString(const QString& text, const QUrl& url) const;

    bool showsLink() const { return showsLink_; }

private:
    QString stringValue_;
    QString url_;
    bool showsLink_ = false;
};
