#pragma once

// Single-line text fields whose text takes the theme's text-field colour.

#include <QLineEdit>

class ThemedTextField : public QLineEdit {
public:
    explicit ThemedTextField(QWidget* parent = nullptr);
    explicit ThemedTextField(const QString& text, QWidget* parent = nullptr);
};

// The same for secrets: the text shows as dots.
class ThemedSecureTextField : public QLineEdit {
public:
    explicit ThemedSecureTextField(QWidget* parent = nullptr);
};
