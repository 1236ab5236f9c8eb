#pragma once

// A user-defined entry of the application's menus: what it is offered for, its menu title, and the action
// it runs or the dialog whose buttons run actions. The actions, the dialog, its controls and its buttons
// are plain values here; running an action is the job of Git/Commands/CustomCommands, reading and writing
// the files that hold commands that of CustomCommandManager. Immutable once made: editors make new values.

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>

// What a command (or a dialog's button) does.
class CustomCommandAction {
public:
    // An executable with arguments separated by single spaces; both may hold variables.
    struct Process {
        QString path;
        QString parameters;
        bool showOutput = true;
        bool waitForExit = true;
        friend bool operator==(const Process&, const Process&) = default;
    };
    // A script that the shell at bashPath runs with "-c".
    struct Sh {
        QString bashPath = QStringLiteral("/bin/bash");
        QString script;
        bool showOutput = true;
        bool waitForExit = true;
        // The shell's path takes no part: every command is read with the same shell.
        friend bool operator==(const Sh& left, const Sh& right) {
            return left.script == right.script && left.showOutput == right.showOutput &&
                   left.waitForExit == right.waitForExit;
        }
    };
    // An address opened with the desktop's handler for its scheme.
    struct Url {
        QString url;
        friend bool operator==(const Url&, const Url&) = default;
    };
    // Only closes the dialog whose button holds it.
    struct Cancel {
        friend bool operator==(const Cancel&, const Cancel&) = default;
    };
    using Kind = std::variant<Process, Sh, Url, Cancel>;

    // Each kind is an action, so that a kind converts to one where an action is expected.
    template <typename T>
    requires std::is_constructible_v<Kind, T&&>
    CustomCommandAction(T&& kind) // NOLINT(google-explicit-constructor)
        : kind_(std::forward<T>(kind)) {}

    const Kind& kind() const { return kind_; }
    template <typename T> const T* as() const { return std::get_if<T>(&kind_); }

    friend bool operator==(const CustomCommandAction&, const CustomCommandAction&) = default;

private:
    Kind kind_;
};

// The dialog a command shows before it runs: a title, a description, controls whose values become
// numbered variables, and buttons (at most two are shown) that each run an action.
struct CustomCommandUI {
    struct GenericTextBox {
        QString title;
        std::optional<QString> text;
        std::optional<QString> placeholder;
        friend bool operator==(const GenericTextBox&, const GenericTextBox&) = default;
    };
    struct PathTextBox {
        enum class DialogType : uint8_t { saveFile, openFile, openDirectory };
        QString title;
        DialogType dialogType = DialogType::openFile;
        std::optional<QString> defaultDirectory;
        std::optional<QString> filename;
        friend bool operator==(const PathTextBox&, const PathTextBox&) = default;
    };
    struct Dropdown {
        enum class DropdownType : uint8_t { references };
        QString title;
        DropdownType dropdownType = DropdownType::references;
        // Reference-name prefixes separated by spaces ("refs/heads refs/tags").
        QString filter;
        friend bool operator==(const Dropdown&, const Dropdown&) = default;
    };
    struct CheckBox {
        QString title;
        bool defaultValue = false;
        std::optional<QString> checkedValue;
        std::optional<QString> uncheckedValue;
        friend bool operator==(const CheckBox&, const CheckBox&) = default;
    };
    using Control = std::variant<GenericTextBox, PathTextBox, Dropdown, CheckBox>;

    struct Button {
        QString title;
        CustomCommandAction action;
        friend bool operator==(const Button&, const Button&) = default;
    };

    QString title;
    QString description;
    std::vector<Control> controls;
    std::vector<Button> buttons;

    friend bool operator==(const CustomCommandUI&, const CustomCommandUI&) = default;
};

class CustomCommand {
public:
    enum class Target : uint8_t { repository, revision, file, reference, submodule };
    enum class ReferenceTarget : uint8_t { localBranch, remoteBranch, tag };
    enum class CustomCommandOS : uint8_t { any, windows, mac };

    // The format version that this application writes; a file without a version element has it.
    static constexpr int64_t currentVersion = 2;

    CustomCommand(Target target, std::optional<std::vector<ReferenceTarget>> referenceTargets, QString name,
                  std::optional<CustomCommandAction> action, std::optional<CustomCommandUI> ui,
                  CustomCommandOS os, bool shared, int64_t version, QByteArray sharedFileHash = {})
        : target_(target)
        , referenceTargets_(std::move(referenceTargets))
        , name_(std::move(name))
        , action_(std::move(action))
        , ui_(std::move(ui))
        , os_(os)
        , shared_(shared)
        , version_(version)
        , sharedFileHash_(std::move(sharedFileHash)) {}

    Target target() const { return target_; }
    // None offers a reference command for every kind; a list only for the kinds it holds.
    const std::optional<std::vector<ReferenceTarget>>& referenceTargets() const { return referenceTargets_; }
    // "/" separates the levels of nested submenus.
    const QString& name() const { return name_; }
    // Run when there is no dialog.
    const std::optional<CustomCommandAction>& action() const { return action_; }
    // Shown instead of running the action.
    const std::optional<CustomCommandUI>& ui() const { return ui_; }
    CustomCommandOS os() const { return os_; }
    // Read from a repository's shared file in its working tree.
    bool shared() const { return shared_; }
    int64_t version() const { return version_; }
    // For a shared command: the SHA-256 of the whole file it was read from, which the user's trust is
    // tied to (an edited file is asked about again). Empty for the others.
    const QByteArray& sharedFileHash() const { return sharedFileHash_; }

    // The same command with shared and the file's hash given anew (the pane moves commands between files).
    CustomCommand withShared(bool shared, QByteArray sharedFileHash = {}) const;

    // "repository", "revision", "file", "reference" (also "ref"), "submodule"; exactly these.
    static std::optional<Target> targetFromRawValue(const QString& rawValue);
    static QString rawValue(Target target);
    // "localBranch", "remoteBranch", "tag"; exactly these.
    static std::optional<ReferenceTarget> referenceTargetFromRawValue(const QString& rawValue);
    static QString rawValue(ReferenceTarget target);

    // The variables that a command of target may use, one per line with a tab and its meaning, then the
    // older forms after "obsolete:". withGit puts "${git}" and "${repo:path}" first (for process and shell
    // actions, which may run git).
    static QString variablesHelp(Target target, bool withGit);

    friend bool operator==(const CustomCommand&, const CustomCommand&) = default;

private:
    Target target_;
    std::optional<std::vector<ReferenceTarget>> referenceTargets_;
    QString name_;
    std::optional<CustomCommandAction> action_;
    std::optional<CustomCommandUI> ui_;
    CustomCommandOS os_;
    bool shared_;
    int64_t version_;
    QByteArray sharedFileHash_;
};

using CustomCommands = std::vector<CustomCommand>;
