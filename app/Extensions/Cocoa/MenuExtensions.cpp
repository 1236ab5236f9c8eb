#include "Extensions/Cocoa/MenuExtensions.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include "Services/Theme.h"

QWidgetAction* addHeaderItem(QMenu* menu, const QString& title) {
    auto* item = new QWidgetAction(menu);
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
    label->setGeometry(0, 0, 200, 20);
    label->setFixedSize(200, 20);
    label->setFocusPolicy(Qt::NoFocus);
    item->setDefaultWidget(label);
    // A row without an action: the menu neither highlights nor triggers a disabled item.
    item->setEnabled(false);
    menu->addAction(item);
    return item;
}
