#pragma once

// Which git executable runs: one the user chose, the one that comes with Tarn, the system's /usr/bin/git,
// or the one of the package manager (Linuxbrew). Every git run reads the current instance anew from the
// preferences.

#include <cstdint>
#include <optional>

#include <QString>

#include "Platform/SettingValues.h"

class UserDefaults;

class GitInstanceType {
public:
    using Kind = GitInstanceKind;

    static GitInstanceType custom(QString path) { return GitInstanceType(Kind::custom, std::move(path)); }
    static GitInstanceType local() { return GitInstanceType(Kind::local); }
    static GitInstanceType system() { return GitInstanceType(Kind::system); }
    static GitInstanceType brew() { return GitInstanceType(Kind::brew); }

    Kind kind() const { return kind_; }
    // Only for custom: the chosen executable.
    const QString& path() const { return path_; }

    // The executable to run.
    QString gitPath() const;
    // The executable exists, and unless it is the system's, git's exec directory exists.
    bool isUsable() const;
    // The directory that GIT_EXEC_PATH names, as the executable reports it with "git --exec-path" (asked
    // once per executable); nothing when it cannot say.
    std::optional<QString> execDirectory() const;
    // The templates beside the executable ("share/git-core/templates" two levels above it); nothing for
    // the system's git.
    std::optional<QString> templatesDirectory() const;

    // The git that comes with Tarn: "git-instance/bin/git" of its resources; where the installation
    // brings none (a distribution package relies on the distribution's git), the system's git.
    static QString internalGitPath();
    static QString systemGitPath() { return QStringLiteral("/usr/bin/git"); }

    friend bool operator==(const GitInstanceType&, const GitInstanceType&) = default;

private:
    explicit GitInstanceType(Kind kind, QString path = QString())
        : kind_(kind)
        , path_(std::move(path)) {}

    Kind kind_;
    QString path_;
};

// The instance in the preferences: "gitInstanceType" 0 system, 1 local, 2 custom (the path in
// "customGitInstancePath"), 3 brew, anything else local. A brew or custom executable that is missing gives
// local, with a warning, and the preferences are rewritten to say so. Setting an instance logs the change;
// only a custom instance keeps "customGitInstancePath".
GitInstanceType gitInstance(UserDefaults& defaults);
void setGitInstance(UserDefaults& defaults, const GitInstanceType& instance);
