#pragma once

// The external diff and merge tools that the preferences offer, with the argument list each expects for
// a two-way diff and a three-way merge. The diff tool and the merge tool share the type and the stored
// codes ("externalDiffTool", "mergeTool"); the codes differ from the order of the kinds, and the code
// table is the stored format (a code never changes meaning; new tools get new codes).
//
// A tool is found as an executable on PATH or through the freedesktop entry of its application (the
// Linux table in MergeTool.cpp); the custom tool is its own path. A tool that is not installed falls back
// to the first installed of the default tools, and when there is none the caller is told: nothing is
// started and a conflict is left as it was. The tool runs as a child that nobody waits for; whoever needs
// to know when it ends (to remove its version files) gives a callback.

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Models/GitResult.h"

class JobMonitor;
struct ActiveMergeTool;

class MergeTool {
public:
    // In declaration order; meld is a tool of this platform with a code of its own.
    enum class Kind {
        custom,
        fileMerge,
        bc,
        kaleidoscope,
        kaleidoscope3,
        kaleidoscope4,
        kdiff3Legacy,
        kdiff3,
        p4Merge,
        araxis,
        diffMerge,
        vsCode,
        unity3d,
        bbEdit,
        meld,
    };

    explicit MergeTool(Kind kind = Kind::fileMerge);
    static MergeTool custom(QString path, QStringList arguments);

    // The tool of a stored code: 8 is the custom tool when both path and arguments are given, else
    // fileMerge; a code no tool has is fileMerge. Never fails.
    static MergeTool fromPreferenceIndex(qint64 index, const std::optional<QString>& path,
                                         const std::optional<QStringList>& arguments);
    // The stored code.
    int preferenceIndex() const;

    // The tools the preferences offer, in their order; the custom entry is in neither list.
    static std::vector<MergeTool> diffTools();
    static std::vector<MergeTool> mergeTools();

    Kind kind() const { return kind_; }
    // The custom tool's executable and arguments; empty for the others.
    const QString& path() const { return path_; }
    const QStringList& arguments() const { return arguments_; }

    // The menu title: the tool's name, or "Custom (" + customPath + ")" for the custom tool.
    QString displayName(const QString& customPath) const;
    QString displayName() const { return displayName(path_); }
    // The identifier by which the tool's application is known (the stored key); empty for the custom
    // tool.
    QString bundleIdentifier() const;
    // The case name, for the log: "meld", or "custom(path: …, arguments: […])".
    QString caseName() const;
    // The icon of the installed application (a theme icon name or an image path): the entry's icon, or
    // for the custom tool its path when the file exists.
    std::optional<QString> iconName() const;

    // Where this very tool is installed: its executable on PATH or through its desktop entry; the custom
    // tool's path when a file is there. No fallback.
    std::optional<QString> installedExecutable() const;

    // The tool that stands for a choice that is not installed (FileMerge, the stored default, never is
    // on Linux): the first installed of the default tools, Meld and KDiff3, else Meld. installed tells
    // whether a tool is installed.
    static MergeTool defaultTool(const std::function<bool(const MergeTool&)>& installed);

    // The tool to run for this choice: the tool itself when installed, else the first installed of the
    // default tools (logged); none when no tool is installed at all.
    std::optional<ActiveMergeTool> activeTool(bool merge) const;

    // Two-way diff, remote (old) against local (new).
    QStringList diffArguments(const QString& local, const QString& remote) const;
    // Three-way merge into output.
    QStringList mergeArguments(const QString& local, const QString& remote,
                               const std::optional<QString>& base, const QString& output) const;

    // Replaces "$LOCAL", "$REMOTE", "$BASE" and "$MERGED" in one pass: a path that itself contains one of
    // the names is never replaced again.
    static QString substituteVariables(const QString& argument, const QString& local, const QString& remote,
                                       const QString& base, const QString& merged);

    // Starts the diff tool on the two files, its command line written into the monitor. Fails (nothing
    // started) when no tool is installed, the tool has no diff, or the program cannot be started.
    GitResult<> diff(const QString& remote, const QString& local, JobMonitor& monitor) const;
    // Starts the merge tool. finished runs on the calling thread's event loop once the tool has ended;
    // after a failure it never runs.
    GitResult<> merge(const QString& remote, const QString& local, const QString& output,
                      const std::optional<QString>& base, const QString& workingDirectory,
                      std::function<void()> finished = {}) const;

    friend bool operator==(const MergeTool&, const MergeTool&) = default;

private:
    Kind kind_;
    QString path_;
    QStringList arguments_;
};

// A tool to run and where its executable is.
struct ActiveMergeTool {
    MergeTool tool;
    QString executable;
};
