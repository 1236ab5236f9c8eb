#pragma once

// An alert shown as a sheet: the application icon (or another named image), a message text, an
// informative text and its buttons in a row at the bottom right, the first one on the right. Choosing a
// button ends the sheet with response 1000 for the first button, 1001 for the second and so on; the
// first button is the sheet's success, every other one its cancel. Return chooses the default button,
// Escape a button titled "Cancel".
//
// The confirmation alerts of commands give the action first and "Cancel" second; only the first acts.
// An alert whose action throws something away is destructive: its default button is "Cancel", so that
// Return never destroys; other alerts default to their first button.

#include <memory>

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>

#include "Controllers/SheetFramework/TarnSheetController.h"

class AlertSheetController : public TarnSheetController {
    Q_OBJECT
public:
    static constexpr int firstButtonReturn = 1000;

    enum class Kind { plain, destructive };

    AlertSheetController(QString messageText, QString informativeText, QStringList buttonTitles,
                         QString iconName = QStringLiteral("icon_128x128"));
    // A confirmation of an action that throws something away.
    static std::shared_ptr<AlertSheetController> destructive(QString messageText, QString informativeText,
                                                             QStringList buttonTitles);

    const QString& messageText() const { return messageText_; }
    const QString& informativeText() const { return informativeText_; }
    const QStringList& buttonTitles() const { return buttonTitles_; }
    const QString& iconName() const { return iconName_; }
    Kind kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = kind; }
    // The index of the button that Return chooses: "Cancel" for a destructive alert that has one, else
    // the first.
    int defaultButtonIndex() const;

    // The button for a title's index; none before the window has loaded or past the last.
    QPushButton* button(int index) const;
    // The response of the chosen button; 0 until one was chosen.
    int response() const { return response_; }
    // Ends the sheet as if the button at index had been chosen.
    void chooseButton(int index);

    void submit() override;
    void cancel() override;

protected:
    QWidget* loadWindow() override;
    // Places view (a field the alert asks for) under the texts, as wide as they are; after loadWindow().
    void addAccessoryView(QWidget* view);

private:
    QPointer<QVBoxLayout> texts_;
    QString messageText_;
    QString informativeText_;
    QStringList buttonTitles_;
    QString iconName_;
    Kind kind_ = Kind::plain;
    QList<QPointer<QPushButton>> buttons_;
    int response_ = 0;
};
