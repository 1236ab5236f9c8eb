/*
 * Hands each field to followThemeColor() with the same theme colour. The secure field is not a
 * ThemedTextField, so it makes that call itself, after switching to password echo.
 */
#include "Controls/ThemedTextField.h"

#include "Extensions/Cocoa/ThemeTextColor.h"
#include "Services/Theme.h"

ThemedTextField::ThemedTextField(QWidget* parent)
    : ThemedTextField(QString(), parent) {}

ThemedTextField::ThemedTextField(const QString& text, QWidget* parent)
    : QLineEdit(text, parent) {
    followThemeColor(this, Theme::shared().textFieldTextColor);
}

ThemedSecureTextField::ThemedSecureTextField(QWidget* parent)
    : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    followThemeColor(this, Theme::shared().textFieldTextColor);
}
