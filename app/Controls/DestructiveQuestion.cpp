/*
 * Builds a message box, waits in it until the user answers, and tells whether the action's button
 * was the one clicked.
 */
#include "Controls/DestructiveQuestion.h"

#include <QMessageBox>
#include <QPushButton>

#include "Platform/NamedImage.h"

bool askDestructiveQuestion(QWidget* parent, const QString& message, const QString& informative,
                            const QString& actionTitle) {
    QMessageBox box(QMessageBox::Question, QString(), message, QMessageBox::NoButton, parent);
    box.setIconPixmap(NamedImage::image(QStringLiteral("icon_128x128")).pixmap(64, 64));
    box.setInformativeText(informative);
    QPushButton* action = box.addButton(actionTitle, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    // Escape and closing the box count as Cancel, so the function returns false for them as well.
    box.setEscapeButton(cancel);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    return box.clickedButton() == action;
}
