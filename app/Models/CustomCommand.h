#pragma once

// A user-defined entry of the application's menus, as read from a custom-commands file: what it is
// offered for, its menu title, and the action or dialog it runs. The action and the dialog are kept as the
// file's JSON objects for the runner and the dialog to read. Immutable once read.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include <nlohmann/json.hpp>

class CustomCommand {
public:
    enum class Target : uint8_t { repository, revision, file, reference, submodule };
    enum class ReferenceTarget : uint8_t { localBranch, remoteBranch, tag };
    enum class CustomCommandOS : uint8_t { any, windows, mac };

    // The format version that this application writes; a file without a version element has it.
    static constexpr int64_t currentVersion = 2;

    CustomCommand(Target target, std::optional<std::vector<ReferenceTarget>> referenceTargets, QString name,
                  std::optional<nlohmann::json> action, std::optional<nlohmann::json> ui, CustomCommandOS os,
                  bool shared, int64_t version)
        : target_(target)
        , referenceTargets_(std::move(referenceTargets))
        , name_(std::move(name))
        , action_(std::move(action))
        , ui_(std::move(ui))
        , os_(os)
        , shared_(shared)
        , version_(version) {}

    Target target() const { return target_; }
    // None offers a reference command for every kind; a list only for the kinds it holds.
    const std::optional<std::vector<ReferenceTarget>>& referenceTargets() const { return referenceTargets_; }
    // "/" separates the levels of nested submenus.
    const QString& name() const { return name_; }
    // The action object, run when there is no dialog.
    const std::optional<nlohmann::json>& action() const { return action_; }
    // The dialog object, shown instead of running the action.
    const std::optional<nlohmann::json>& ui() const { return ui_; }
    CustomCommandOS os() const { return os_; }
    // Read from a repository's shared file in its working tree.
    bool shared() const { return shared_; }
    int64_t version() const { return version_; }

    // "repository", "revision", "file", "reference" (also "ref"), "submodule"; exactly these.
    static std::optional<Target> targetFromRawValue(const QString& rawValue);

    friend bool operator==(const CustomCommand&, const CustomCommand&) = default;

private:
    Target target_;
    std::optional<std::vector<ReferenceTarget>> referenceTargets_;
    QString name_;
    std::optional<nlohmann::json> action_;
    std::optional<nlohmann::json> ui_;
    CustomCommandOS os_;
    bool shared_;
    int64_t version_;
};

using CustomCommands = std::vector<CustomCommand>;
