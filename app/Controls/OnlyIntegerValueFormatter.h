#pragma once

// A validator for fields that take a whole number: every edit must leave the field empty or holding one
// signed 64-bit decimal integer (an optional "+" or "-" and at least one digit, nothing else, no
// overflow). Any other edit is refused with the system beep. A lone sign is refused too, so a negative
// number arrives whole (pasted) or by typing the digits first.

#include <QValidator>

class OnlyIntegerValueFormatter : public QValidator {
public:
    explicit OnlyIntegerValueFormatter(QObject* parent = nullptr);

    // Whether partial may stand in the field.
    static bool isPartialStringValid(const QString& partial);

    State validate(QString& input, int& position) const override;

protected:
    // Signals a refused edit.
    virtual void beep() const;
};
