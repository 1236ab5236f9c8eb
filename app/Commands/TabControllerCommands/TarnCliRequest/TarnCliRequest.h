#pragma once

// The application's side of tarn_cli: a request text names the terminal's working directory and the
// tool's arguments, and asks for the repository of a folder to be opened (or selected) in a tab, with
// the commit view, the commit list or a file's history on show.
//
// The request text is the directory, workingDirectorySeparator, then the tool's arguments (its own path
// first) joined by argumentSeparator. It arrives as the bus call "tarnApi_Request" or as the only
// argument of a Tarn that tarn_cli started. One shared instance, made the way command objects are.

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "Commands/TabControllerCommands/TarnCliRequest/CliCommand.h"

class RepositoryTabHost;
class WindowManager;

class TarnCliRequest {
public:
    // Where the views a request asks for are shown; the repository's controller provides them. Unset
    // members fall back to the tab's own actions (commit view, commit list).
    struct Views {
        std::function<void(RepositoryTabHost& tab)> showLocalChanges;
        std::function<void(RepositoryTabHost& tab)> showRevisionList;
        std::function<void(RepositoryTabHost& tab, const QString& absolutePath)> showFileHistory;
    };

    // Called with none once the request was carried out, or with the reason it could not be.
    using Completion = std::function<void(const std::optional<QString>& error)>;

    static TarnCliRequest& shared();

    const QString workingDirectorySeparator = QStringLiteral("#!_sep_w!#");
    const QString argumentSeparator = QStringLiteral("#!_sep_!#");
    const QString requestHandled = QStringLiteral("handled");

    // Whether text has the form of a request: exactly one working-directory separator.
    bool isRequest(const QString& text) const;
    // Queues the request on the main event loop and returns at once; completion (when given) hears how
    // it ended. A text that is not a request completes with an error at once.
    void handle(const QString& text, Completion completion = {});
    // Carries out the parts of one request (the working directory and the argument text); none on
    // success, else why nothing could be opened.
    std::optional<QString> process(const QStringList& parts);

    // The verb word: the first argument that is not an option ("-C" skips its value too), lower-cased;
    // "open" when there is none.
    static QString commandName(const QStringList& params);
    static CliCommandType parseCommandType(const QStringList& params);
    // The folder to open for params run in workingDirectory.
    static QString repositoryPath(const QStringList& params, const QString& workingDirectory,
                                  const CliCommandType& command);

    void setViews(Views views) { views_ = std::move(views); }
    // The window manager the requests open tabs in; none: WindowManager::shared().
    void setWindowManager(WindowManager* manager) { windowManager_ = manager; }

private:
    void show(RepositoryTabHost& tab, const CliCommandType& command, const QString& folder);

    Views views_;
    WindowManager* windowManager_ = nullptr;
};
