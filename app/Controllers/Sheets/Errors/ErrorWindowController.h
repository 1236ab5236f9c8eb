#pragma once

// The error window: the sheet in which every failed operation shows its ResultError. It shows the error's
// text (git's output coloured as the activity window colours it) and, for a known set of failures that it
// recognises from the error's case and from phrases in git's output, a hint and at most one suggested
// fix. Pressing the fix repairs what it can (a settings change or a file removal at once, a repeated
// operation as the sheet's job on the tab's queue, with what the tab's command table gives for it:
// TabCommands::errorWindow) and ends the sheet with the outcome; help links leave the sheet open. An
// operation that stopped on conflicts is told in Tarn's words, git's output below, with "Resolve".
//
// Created with the error and the suggestion of the code that met it, which never change; the window is
// built when it is first asked for. One error line with the whole error value goes to the log at creation.
// Main thread only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QUrl>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Models/ErrorSuggestion.h"
#include "Models/GitResult.h"
#include "Models/ResultError.h"

class GitModule;
class RepositoryTabHost;

class ErrorWindowController : public TarnSheetController {
    Q_OBJECT
public:
    // The fix that firstButton offers.
    enum class Fix : uint8_t {
        none,
        howToFix,
        forceFetch,
        forceUnlock,
        setupIdentity,
        skipHooksAndCommit,
        removeIndexLock,
        switchToTarnGit,
        forgetStoredPassword,
        // The action that the code which met the failure suggests (ErrorSuggestion).
        suggested,
        // Shows the conflicted files in the local changes, where they are resolved.
        resolveConflicts,
    };

    // What the window shows for an error: its text, whether that is git output to colour, and the fix.
    struct Content {
        // A line above the text that says what happened; empty where the text says it itself.
        QString title;
        // What to do about it, under the title; mostly empty.
        QString informativeText;
        QString text;
        bool coloured = false;
        Fix fix = Fix::none;
        QString fixTitle;
    };

    explicit ErrorWindowController(ResultError error,
                                   std::optional<ErrorSuggestion> suggestion = std::nullopt);
    ~ErrorWindowController() override;

    const ResultError& error() const { return error_; }
    // What the code that met the failure said of it and offered against it.
    const std::optional<ErrorSuggestion>& suggestion() const { return suggestion_; }

    // Outlets, valid once the window is loaded.
    QPointer<QTextEdit> errorTextView;
    QPointer<QPushButton> firstButton;

    // The window's content for error; gitHubAccounts is the number of GitHub accounts (not Enterprise)
    // the user has signed in with. A suggestion's headline and action come before the rules' own.
    static Content content(const ResultError& error, int gitHubAccounts,
                           const ErrorSuggestion* suggestion = nullptr);
    // The same with the accounts of the account list.
    static Content content(const ResultError& error, const ErrorSuggestion* suggestion = nullptr);

    // "No route to host" or "Couldn't connect to server" in text.
    static bool isHostUnreachable(const QString& text);
    // A "pre-commit", "commit-msg" or "post-commit" file directly in folder.
    static bool hasCommitHooks(const QString& folder);
    // The error value with its case and every payload, as the log shows it (user-info of URLs masked).
    static QString logDescription(const ResultError& error);

    // The action of firstButton.
    void firstButtonClicked();
    void showIdentitySettings();
    void forceUnlock(const std::shared_ptr<const GitModule>& gitModule, const QStringList& paths);

    // The server whose stored password the remote refused, from git's "Authentication failed for 'URL'";
    // none when git's words name none or no stored password of that server was refused.
    static std::optional<QUrl> serverOfRefusedPassword(const QString& text);
    // Removes the stored passwords of url's server that the remote refused.
    static void forgetRefusedPasswords(const QUrl& url);

    // Removes the index lock of the repository, whichever git left it, unless a git process works in that
    // repository; the failure says why it was not removed.
    static GitResult<> removeIndexLock(const GitModule& gitModule);
    // The first button's removal of the index lock. A git that works in the repository when the user asks
    // (the status read of a refresh the lock itself set off, say) mostly ends within moments: the removal
    // waits up to kGitEndWait for it, the button off, before it refuses.
    void removeIndexLockOnceGitEnds(const std::shared_ptr<const GitModule>& gitModule,
                                    std::chrono::steady_clock::time_point deadline);
    static constexpr std::chrono::milliseconds kGitEndWait{3000};
    static constexpr std::chrono::milliseconds kGitEndPoll{100};

    // Makes the error window the one through which SheetHost::showErrorSheet() shows errors.
    static void install();

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    // The tab the sheet is on; null when the sheet is on no repository tab.
    RepositoryTabHost* repositoryTab() const;
    // Bounds the area of informativeLabel to its text's height, at most a dozen lines.
    void fitInformativeArea();

    const ResultError error_;
    const std::optional<ErrorSuggestion> suggestion_;
    Content content_;
    // Holds informativeLabel, bounded in height.
    QPointer<QScrollArea> informativeArea_;
};
