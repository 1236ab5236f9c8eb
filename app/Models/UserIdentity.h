#pragma once

// The name and e-mail address of a person, as a commit names its author. Immutable; readers that decode
// many commits share one object per identity among all headers that name it.

#include <cstddef>
#include <utility>

#include <QHashFunctions>
#include <QString>

class UserIdentity {
public:
    UserIdentity(QString name, QString email)
        : name_(std::move(name))
        , email_(std::move(email)) {}

    const QString& name() const { return name_; }
    const QString& email() const { return email_; }

    // By value: two objects with the same name and e-mail are equal.
    friend bool operator==(const UserIdentity&, const UserIdentity&) = default;

private:
    QString name_;
    QString email_;
};

inline size_t qHash(const UserIdentity& identity, size_t seed = 0) {
    return qHashMulti(seed, identity.name(), identity.email());
}
