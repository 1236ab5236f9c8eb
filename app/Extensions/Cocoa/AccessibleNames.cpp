#include "Extensions/Cocoa/AccessibleNames.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace {

// A tooltip's first line, plain: its title, and the key that some tooltips name after a tab ("Hide commit
// details\tCtrl+Shift+D", as a menu item shows its key).
struct TooltipText {
    QString title;
    QString key;
};

TooltipText tooltipText(const QWidget& widget) {
    QString line = widget.toolTip().section(QLatin1Char('\n'), 0, 0);
    if (Qt::mightBeRichText(line))
        line = QTextDocumentFragment::fromHtml(line).toPlainText();
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {line.trimmed(), {}};
    return {line.left(tab).trimmed(), line.mid(tab + 1).trimmed()};
}

// The names and descriptions this file gave, kept on the widget, so that a tooltip that changes (a toggle's
// "Hide …" becoming "Show …") renames the control, while a name or description set where the control is
// made stays.
constexpr const char* kGivenNameProperty = "tarnGivenAccessibleName";
constexpr const char* kGivenDescriptionProperty = "tarnGivenAccessibleDescription";

QString placeholder(const QWidget& widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget))
        return line->placeholderText();
    if (const auto* text = qobject_cast<const QTextEdit*>(&widget))
        return text->placeholderText();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&widget))
        return text->placeholderText();
    return {};
}

// The text of the label whose buddy widget is, without its mnemonic and colon.
QString labelText(const QWidget& widget) {
    const QWidget* parent = widget.parentWidget();
    if (!parent)
        return {};
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == &widget) {
            QString text = label->text().remove(QLatin1Char('&')).trimmed();
            if (text.endsWith(QLatin1Char(':')))
                text.chop(1);
            return text;
        }
    }
    return {};
}

// A scroll bar shows no text: it is named by its direction, after the area it scrolls when that has a name.
QString scrollBarName(const QScrollBar& bar) {
    const QString direction = bar.orientation() == Qt::Horizontal ? QStringLiteral("Horizontal Scroll Bar")
                                                                  : QStringLiteral("Vertical Scroll Bar");
    for (const QWidget* parent = bar.parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(parent)) {
            const QString area = parent->accessibleName().trimmed();
            return area.isEmpty() ? direction : area + QLatin1Char(' ') + direction;
        }
        if (parent->isWindow())
            break;
    }
    return direction;
}

// Whether text says something in words: a letter or a digit, not only symbols.
bool isWorded(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool isControl(const QWidget& widget) {
    return widget.focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(&widget);
}

class Namer final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::Show || event->type() == QEvent::ToolTipChange) &&
            watched->isWidgetType())
            AccessibleNames::name(*static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

namespace AccessibleNames {

void install() {
    static Namer* namer = nullptr;
    if (namer)
        return;
    namer = new Namer(qApp);
    qApp->installEventFilter(namer);
}

void name(QWidget& widget) {
    if (widget.isWindow())
        return;
    if (auto* bar = qobject_cast<QScrollBar*>(&widget)) {
        if (bar->accessibleName().isEmpty())
            bar->setAccessibleName(scrollBarName(*bar));
        return;
    }
    if (!isControl(widget))
        return;
    const TooltipText tooltip = tooltipText(widget);
    // The key is no part of the control's name; the description tells it, as a menu item tells its key.
    const QString description = tooltip.key.isEmpty() || tooltip.title.isEmpty()
                                    ? tooltip.title
                                    : tooltip.title + QStringLiteral(" (") + tooltip.key + QLatin1Char(')');
    const bool descriptionGiven =
        widget.accessibleDescription() == widget.property(kGivenDescriptionProperty).toString();
    if ((widget.accessibleDescription().isEmpty() || descriptionGiven) && !description.isEmpty()) {
        widget.setAccessibleDescription(description);
        widget.setProperty(kGivenDescriptionProperty, description);
    }
    const QString givenName = widget.property(kGivenNameProperty).toString();
    if (!widget.accessibleName().isEmpty() && widget.accessibleName() != givenName)
        return;
    if (widget.accessibleName().isEmpty()) {
        // What the control shows of itself (a button's text) is what assistive technology reads already,
        // unless it is a glyph ("¶", "↑"): a screen reader would spell the symbol, not say what it does.
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
            accessible && isWorded(accessible->text(QAccessible::Name)))
            return;
    }
    for (const QString& candidate : {labelText(widget), placeholder(widget), tooltip.title}) {
        if (!candidate.trimmed().isEmpty()) {
            widget.setAccessibleName(candidate.trimmed());
            widget.setProperty(kGivenNameProperty, candidate.trimmed());
            return;
        }
    }
}

QLabel* labelFor(QWidget& field, const QString& text) {
    auto* label = new QLabel(text, field.parentWidget());
    label->setBuddy(&field);
    return label;
}

} // namespace AccessibleNames
