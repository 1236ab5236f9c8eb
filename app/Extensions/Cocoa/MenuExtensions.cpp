/*
 * Builds menu section headers as widget actions, with one shared helper for the look of their
 * labels. The row with a help button tags that button with an object name, and headerHelpButton
 * finds it again by the same name, so the two strings must stay equal.
 */
#include "Extensions/Cocoa/MenuExtensions.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QWidgetAction>

#include "Services/Theme.h"

namespace {

// The label is made without a parent: the widget action or the row's layout takes it over
// afterwards. menu only supplies the palette for the colour.
QLabel* headerLabel(QMenu* menu, const QString& title) {
    auto* label = new QLabel(title);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAutoFillBackground(false);
    label->setFrameShape(QFrame::NoFrame);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(12);
    font.setWeight(QFont::Normal);
    label->setFont(font);
    QPalette palette = label->palette();
    // The same colour in every state: the row is disabled so that it can never be chosen.
    palette.setColor(QPalette::All, QPalette::WindowText,
                     Theme::shared().tertiaryLabelColor.resolve(menu->palette()));
    label->setPalette(palette);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

} // namespace

QString literalMenuTitle(QString text) {
    // "R&D" becomes "R&&D", which a menu draws as "R&D".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QWidgetAction* addHeaderItem(QMenu* menu, const QString& title) {
    auto* item = new QWidgetAction(menu);
    QLabel* label = headerLabel(menu, title);
    label->setGeometry(0, 0, 200, 20);
    label->setFixedSize(200, 20);
    item->setDefaultWidget(label);
    // A row without an action: the menu neither highlights nor triggers a disabled item.
    item->setEnabled(false);
    menu->addAction(item);
    return item;
}

// This action stays enabled, unlike the one in addHeaderItem: disabling a widget action also
// disables its widget, and with it the help button.
QWidgetAction* addHeaderItemWithHelpButton(QMenu* menu, const QString& title, std::function<void()> help) {
    auto* item = new QWidgetAction(menu);
    auto* row = new QWidget;
    row->setFixedSize(400, 20);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 20, 0);
    layout->setSpacing(0);
    // The stretch gives the label what the margins and the button leave: 400 - 12 - 20 - 16 = 352.
    layout->addWidget(headerLabel(menu, title), 1);
    auto* button = new QToolButton(row);
    button->setObjectName(QStringLiteral("helpButton"));
    button->setAutoRaise(true);
    button->setFixedSize(16, 16);
    button->setIconSize(QSize(16, 16));
    button->setIcon(QApplication::style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    button->setToolTip(QStringLiteral("Help"));
    // The menu is closed before help runs, so that help does not open its window under an open
    // menu. An empty help just closes the menu.
    QObject::connect(button, &QToolButton::clicked, button, [menu, help = std::move(help)] {
        menu->close();
        if (help)
            help();
    });
    layout->addWidget(button, 0, Qt::AlignTop);
    item->setDefaultWidget(row);
    menu->addAction(item);
    return item;
}

QToolButton* headerHelpButton(QWidgetAction* header) {
    QWidget* row = header ? header->defaultWidget() : nullptr;
    return row ? row->findChild<QToolButton*>(QStringLiteral("helpButton")) : nullptr;
}
