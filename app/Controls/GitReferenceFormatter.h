#pragma once

// Rewrites the characters that cannot stand in a reference name while the name is typed: a space becomes
// the user's space character ("spaceCharacter": "underscore" gives "_", anything else "-"), "://" becomes
// "/", ":" and a line feed become "-". The object value is the text as typed. attach() makes a line edit
// show every edit rewritten, so that every field in which a new reference name is typed applies it.
// Main thread for attach(); the text functions are pure but for reading the setting.

#include <optional>

#include <QString>
#include <QVariant>

class QLineEdit;
class UserDefaults;

class GitReferenceFormatter {
public:
    // The store "spaceCharacter" is read from on every call; the application's when none is given.
    explicit GitReferenceFormatter(UserDefaults* defaults = nullptr)
        : defaults_(defaults) {}

    // The formatted text of a text object; none for anything else (an invalid variant included).
    std::optional<QString> stringForObjectValue(const QVariant& objectValue) const;
    // The typed text, unchanged; never an error.
    QVariant objectValue(const QString& string) const { return string; }

    QString format(const QString& text) const;

    // Rewrites field's text after every edit of the user, keeping the insertion point where it was
    // relative to the end of the text. The formatter must outlive nothing: the connection copies it.
    void attach(QLineEdit& field) const;

private:
    UserDefaults* defaults_;
};
