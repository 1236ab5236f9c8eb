#include "Controls/FilepathLabel.h"

#include <cmath>

#include <QEvent>
#include <QPainter>

#include "Services/Theme.h"

namespace {

// Appends path with its folder (up to and including the last "/") in folder and the rest in name.
void appendPath(AttributedString& result, const QString& path, const QTextCharFormat& folder,
                const QTextCharFormat& name) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        result.append(path.left(slash + 1), folder);
    result.append(path.mid(slash + 1), name);
}

} // namespace

FilepathLabel::FilepathLabel(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FilepathLabel::setFilepath(const QString& path) {
    filepath_ = path;
    updateText();
}

void FilepathLabel::setOldFilepath(const std::optional<QString>& path) {
    oldFilepath_ = path;
    updateText();
}

void FilepathLabel::updateText() {
    QTextCharFormat folder;
    folder.setFont(font());
    folder.setForeground(Theme::shared().secondaryLabelColor.resolve(this));
    QTextCharFormat name;
    name.setFont(font());
    name.setForeground(Theme::shared().labelColor.resolve(this));

    AttributedString result;
    // A rename shows where the file came from, whether or not its paths lie in folders.
    const bool renamed =
        oldFilepath_ && !oldFilepath_->isEmpty() && !filepath_.isEmpty() && *oldFilepath_ != filepath_;
    if (renamed) {
        appendPath(result, *oldFilepath_, folder, name);
        result.append(QStringLiteral(" \u2192 "), name);
    }
    if (!renamed && !filepath_.contains(QLatin1Char('/'))) {
        // A path without a folder shows plain.
        text_ = AttributedString(filepath_);
        attributed_ = false;
    } else {
        appendPath(result, filepath_, folder, name);
        text_ = result;
        attributed_ = true;
    }
    updateGeometry();
    update();
}

AttributedString FilepathLabel::displayedText() const {
    return text_.elided(font(), contentsRect().width(), Qt::ElideMiddle);
}

QSize FilepathLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return QSize(static_cast<int>(std::ceil(text_.width(font()))) + 2, metrics.height() + 2);
}

QSize FilepathLabel::minimumSizeHint() const {
    return QSize(0, fontMetrics().height() + 2);
}

void FilepathLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    text_.draw(painter, contentsRect(), font(), palette().color(QPalette::WindowText), Qt::AlignLeft,
               Qt::ElideMiddle);
}

void FilepathLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours and the font are taken when the text is rendered.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        updateText();
}
