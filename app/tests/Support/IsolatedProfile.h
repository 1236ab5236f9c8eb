#pragma once

// Points the user's XDG folders (config, data, state, cache) at a fresh temporary folder while it lives,
// so that a test never reads or writes the real profile.

#include <array>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace tarn::test {

class IsolatedProfile {
public:
    IsolatedProfile() {
        for (size_t index = 0; index < kVariables.size(); ++index) {
            const char* name = kVariables[index].first;
            saved_[index] =
                qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
            const QString folder = home_.path() + QLatin1Char('/') + QLatin1String(kVariables[index].second);
            QDir().mkpath(folder);
            qputenv(name, folder.toLocal8Bit());
        }
    }
    ~IsolatedProfile() {
        for (size_t index = 0; index < kVariables.size(); ++index) {
            if (saved_[index])
                qputenv(kVariables[index].first, *saved_[index]);
            else
                qunsetenv(kVariables[index].first);
        }
    }
    IsolatedProfile(const IsolatedProfile&) = delete;
    IsolatedProfile& operator=(const IsolatedProfile&) = delete;

    QString path() const { return home_.path(); }
    QString folder(const char* name) const { return home_.path() + QLatin1Char('/') + QLatin1String(name); }

private:
    static constexpr std::array<std::pair<const char*, const char*>, 4> kVariables{{
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_STATE_HOME", "state"},
        {"XDG_CACHE_HOME", "cache"},
    }};
    QTemporaryDir home_;
    std::array<std::optional<QByteArray>, 4> saved_;
};

} // namespace tarn::test
