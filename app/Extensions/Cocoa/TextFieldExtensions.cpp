/*
 * Lets a label become narrower than its text and paints a shortened copy through an event filter.
 * The mode lives in a dynamic property of the label: configureTruncation writes it, the filter
 * reads it at each paint, and its presence shows that a filter is already installed.
 */
#include "Extensions/Cocoa/TextFieldExtensions.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace {

constexpr const char* kTruncationProperty = "tarnTruncationMode";

// Paints a label's text shortened, in place of the label's own painting.
class LabelTruncation : public QObject {
public:
    // The label is the parent, so the filter is deleted with it.
    explicit LabelTruncation(QLabel* label)
        : QObject(label) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label || event->type() != QEvent::Paint)
            return false;
        // Elided text is a single plain line, so labels showing markup, a frame, a picture or
        // wrapped text keep their own painting.
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())) ||
            label->frameShape() != QFrame::NoFrame || !label->pixmap().isNull() || label->wordWrap())
            return false;
        const auto mode = static_cast<Qt::TextElideMode>(label->property(kTruncationProperty).toInt());
        QPainter painter(label);
        // With a margin of 4, contents 100 wide leave 92 for the text.
        const QRect rect = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        const QString shown = label->fontMetrics().elidedText(label->text(), mode, rect.width());
        label->style()->drawItemText(&painter, rect,
                                     QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                                     label->palette(), label->isEnabled(), shown, label->foregroundRole());
        // True ends the event here; otherwise the label would paint its full text over the short
        // one.
        return true;
    }
};

} // namespace

void configureTruncation(QLabel* label, Qt::TextElideMode lineBreakMode) {
    if (!label)
        return;
    QSizePolicy policy = label->sizePolicy();
    // A minimum width of its own replaces the text's width as the least the layout gives the label.
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    label->setSizePolicy(policy);
    label->setMinimumWidth(1);
    // Read before the property is set below, since afterwards it is valid in any case. A second
    // call then changes the mode without adding another filter.
    const bool installed = label->property(kTruncationProperty).isValid();
    label->setProperty(kTruncationProperty, static_cast<int>(lineBreakMode));
    if (!installed)
        label->installEventFilter(new LabelTruncation(label));
    label->update();
}

Qt::TextElideMode truncationMode(const QLabel* label) {
    const QVariant mode = label ? label->property(kTruncationProperty) : QVariant();
    return mode.isValid() ? static_cast<Qt::TextElideMode>(mode.toInt()) : Qt::ElideNone;
}
