#pragma once

// The text box control of the custom-command dialogs: one text field that fills the box.

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class GenericTextBox : public QWidget {
public:
    explicit GenericTextBox(QWidget* parent = nullptr);

    QLineEdit* textField() const { return textField_; }
    // The y of the text's first baseline in this box, so that dialog rows align their labels with it.
    int firstBaseline() const;

    QSize sizeHint() const override;

protected:
    virtual void setupTextField();

    QPointer<QLineEdit> textField_;
};

// Builds the text field of a text box: 12-point system font, no background of its own.
QLineEdit* makeTextBoxField(QWidget* parent);
// The first baseline of field's text, in the coordinates of field's parent.
int textFieldFirstBaseline(const QLineEdit* field);
