#pragma once

// The user's settings store by raw key, for the store's own tests and for tests that write a value the way
// an earlier version or a hand-edited file left it. Only Platform/ and the tests include this header
// (LayersTest checks): the application reads and writes declared settings only (Platform/Settings.h).

#include "Platform/UserDefaults.h"

class UserDefaultsByKey {
public:
    explicit UserDefaultsByKey(const UserDefaults& defaults)
        : defaults_(const_cast<UserDefaults&>(defaults)) {}

    void registerDefaults(const QVariantMap& defaults) { defaults_.registerDefaults(defaults); }
    QVariant objectForKey(const QString& key) const { return defaults_.objectForKey(key); }
    bool hasValueForKey(const QString& key) const { return defaults_.hasValueForKey(key); }
    bool boolForKey(const QString& key) const { return defaults_.boolForKey(key); }
    qint64 integerForKey(const QString& key) const { return defaults_.integerForKey(key); }
    double doubleForKey(const QString& key) const { return defaults_.doubleForKey(key); }
    std::optional<QString> stringForKey(const QString& key) const { return defaults_.stringForKey(key); }
    std::optional<QDateTime> dateForKey(const QString& key) const { return defaults_.dateForKey(key); }
    std::optional<QVariantList> arrayForKey(const QString& key) const { return defaults_.arrayForKey(key); }
    std::optional<QStringList> stringArrayForKey(const QString& key) const {
        return defaults_.stringArrayForKey(key);
    }
    std::optional<QVariantMap> dictionaryForKey(const QString& key) const {
        return defaults_.dictionaryForKey(key);
    }
    bool set(const QString& key, const QVariant& value) { return defaults_.set(key, value); }
    void removeObjectForKey(const QString& key) { defaults_.removeObjectForKey(key); }

private:
    UserDefaults& defaults_;
};

// defaults by raw key: byKey(defaults).set("contextSize", 7).
inline UserDefaultsByKey byKey(const UserDefaults& defaults) {
    return UserDefaultsByKey(defaults);
}
