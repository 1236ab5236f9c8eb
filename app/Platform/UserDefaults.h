#pragma once

// The user's settings: a typed store of booleans, integers, doubles, strings, dates, arrays and
// dictionaries, each kept as its own type, in one JSON file ("Tarn/defaults.json" under the user's config
// folder). Registered defaults live in memory only and answer for keys the user never set. Safe to read
// and write from any thread; changes are written to the file in the background, whole and atomically.
// A setting that declares a notice (Platform/Setting.h) posts it on the store's own change centre when
// set() or reset() changes it, and its readers follow it with observe(), so that only a change of this
// store reaches them.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include "Platform/NotificationCenter.h"
#include "Platform/Setting.h"

class UserDefaults {
public:
    // A store kept in the file at filePath, read now when it exists. A file that is not a JSON object is
    // moved aside as filePath + ".damaged" (so that the next write does not destroy it) and the store
    // starts empty.
    explicit UserDefaults(QString filePath);
    // Writes what is still pending.
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The application's store: the one that the composition of the application was given (which main
    // makes from standardFilePath()), else the one in standardFilePath(). Parts that are handed a store
    // read that one; every other read goes through here, so that all of them read the same store.
    static UserDefaults& standard();
    static QString standardFilePath();

    // Makes standard() answer with another store while it lives: the composition installs the store it
    // was given, and a test its own, so that nothing it runs reads or changes the user's settings. Scopes
    // nest; each gives back the store that answered before it.
    class ScopedStandard {
    public:
        explicit ScopedStandard(UserDefaults& defaults);
        ~ScopedStandard();
        ScopedStandard(const ScopedStandard&) = delete;
        ScopedStandard& operator=(const ScopedStandard&) = delete;

    private:
        UserDefaults* previous_;
    };

    QString filePath() const { return filePath_; }

    // Registers the built-in defaults of Settings::registeredSettings() (in memory only; values the user
    // stored win), each only where no default is registered for its key yet.
    void registerSettingDefaults();

    // A declared setting (Platform/Settings.h): the user's value, else a registered default, else the
    // declared default; numbers are brought into the setting's range (Setting<qint64>::fromStored). The usual
    // conversions between numbers, booleans and their texts apply; a stored value that does not convert reads
    // as false or 0.
    bool value(const Settings::Setting<bool>& setting) const;
    qint64 value(const Settings::Setting<qint64>& setting) const;
    QString value(const Settings::Setting<QString>& setting) const;
    // An enum setting: the value its stored number stands for, else the declared default.
    template <typename E> E value(const Settings::EnumSetting<E>& setting) const {
        return hasValueForKey(setting.key) ? setting.fromStored(integerForKey(setting.key))
                                           : setting.defaultValue;
    }
    // A setting without a default: absent when nothing is stored, or when the stored value is not of the
    // setting's type (a string array only when every element is a string).
    template <typename T> std::optional<T> value(const Settings::OptionalSetting<T>& setting) const;
    // Whether the store itself answers for the setting: a value of any type is stored, or a default is
    // registered (a declared default alone does not count).
    template <typename Declared> bool contains(const Declared& setting) const {
        return hasValueForKey(setting.key);
    }

    // Stores the user's value of a setting and posts its notice, if it declares one.
    template <typename T>
    void set(const Settings::Setting<T>& setting, const std::type_identity_t<T>& value) {
        setAndNotify(setting.key, QVariant::fromValue(value), setting.notice);
    }
    template <typename T>
    void set(const Settings::OptionalSetting<T>& setting, const std::type_identity_t<T>& value) {
        setAndNotify(setting.key, QVariant::fromValue(value), setting.notice);
    }
    template <typename E> void set(const Settings::EnumSetting<E>& setting, std::type_identity_t<E> value) {
        setAndNotify(setting.key, QVariant::fromValue(setting.toStored(value)), setting.notice);
    }
    // Removes the user's value: the setting reads as its default, or as absent, again; posts its notice.
    template <typename Declared> void reset(const Declared& setting) {
        removeObjectForKey(setting.key);
        notify(setting.notice, QVariant());
    }

    // Calls handler (on the main thread unless delivery says otherwise) each time this store changes the
    // setting, or another setting that shares its notice, until the token is reset or destroyed. The
    // notice's object is the stored value (invalid after reset). A setting without a notice is never
    // announced: declare one on it first.
    template <typename Declared>
    [[nodiscard]] ObserverToken
    observe(const Declared& setting, NotificationCenter::Handler handler,
            NotificationCenter::Delivery delivery = NotificationCenter::Delivery::mainThread) {
        return observeNotice(setting.notice, std::move(handler), delivery);
    }

    // Waits until every change made so far is in the file; false when the last write failed.
    bool synchronize();

private:
    // The store by raw key, for Platform's own parts (the registration of defaults, the tests of the store
    // through UserDefaultsByKey): everything else reads and writes declared settings only.
    friend class UserDefaultsByKey;

    // Adds to the registered defaults (kept in memory, never written); later registrations of a key win.
    void registerDefaults(const QVariantMap& defaults);

    // The user's value, else the registered default; an invalid QVariant when there is neither.
    // Integers come back as qint64, doubles as double, dates as QDateTime (UTC), arrays as QVariantList,
    // dictionaries as QVariantMap.
    QVariant objectForKey(const QString& key) const;
    bool hasValueForKey(const QString& key) const { return objectForKey(key).isValid(); }

    // Typed reads with the usual conversions between numbers, booleans and their texts; a missing or
    // unconvertible value gives false, 0, or no value.
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    std::optional<QString> stringForKey(const QString& key) const;
    std::optional<QDateTime> dateForKey(const QString& key) const;
    std::optional<QVariantList> arrayForKey(const QString& key) const;
    // Only when every element is a string.
    std::optional<QStringList> stringArrayForKey(const QString& key) const;
    std::optional<QVariantMap> dictionaryForKey(const QString& key) const;

    // Stores a value of one of the kinds above (also nested in arrays and dictionaries); an invalid
    // QVariant removes the key. Returns false, storing nothing, for a value of any other type.
    bool set(const QString& key, const QVariant& value);
    void removeObjectForKey(const QString& key);

    void setAndNotify(const QString& key, const QVariant& value, const Settings::Notice& notice);
    void notify(const Settings::Notice& notice, const QVariant& value);
    ObserverToken observeNotice(const Settings::Notice& notice, NotificationCenter::Handler handler,
                                NotificationCenter::Delivery delivery);

    std::optional<nlohmann::json> lookup(const QString& key) const;
    void changedLocked();
    void writerLoop();

    const QString filePath_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    nlohmann::json registered_ = nlohmann::json::object();
    uint64_t version_ = 0;
    uint64_t attemptedVersion_ = 0;
    uint64_t writtenVersion_ = 0;
    bool stopping_ = false;
    std::condition_variable changed_;
    std::condition_variable written_;
    std::thread writer_;
    // Where the notices of this store's changes are posted and observed.
    NotificationCenter changes_;
};

template <typename T>
std::optional<T> UserDefaults::value(const Settings::OptionalSetting<T>& setting) const {
    if constexpr (std::is_same_v<T, QVariant>) {
        const QVariant stored = objectForKey(setting.key);
        return stored.isValid() ? std::optional<QVariant>(stored) : std::nullopt;
    } else if constexpr (std::is_same_v<T, bool>) {
        return hasValueForKey(setting.key) ? std::optional<bool>(boolForKey(setting.key)) : std::nullopt;
    } else if constexpr (std::is_same_v<T, qint64>) {
        return hasValueForKey(setting.key) ? std::optional<qint64>(integerForKey(setting.key)) : std::nullopt;
    } else if constexpr (std::is_same_v<T, double>) {
        return hasValueForKey(setting.key) ? std::optional<double>(doubleForKey(setting.key)) : std::nullopt;
    } else if constexpr (std::is_same_v<T, QString>) {
        return stringForKey(setting.key);
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return stringArrayForKey(setting.key);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return dateForKey(setting.key);
    } else if constexpr (std::is_same_v<T, QVariantList>) {
        return arrayForKey(setting.key);
    } else {
        static_assert(std::is_same_v<T, QVariantMap>, "a setting holds one of the store's types");
        return dictionaryForKey(setting.key);
    }
}
