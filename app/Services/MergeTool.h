#pragma once

// The external diff and merge tools that the preferences offer. The diff tool and the merge tool share
// the type and the stored codes ("externalDiffTool", "mergeTool"); the codes differ from the order of the
// kinds, and the code table is the stored format.

#include <optional>

#include <QString>
#include <QStringList>

class MergeTool {
public:
    // In declaration order.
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
    };

    explicit MergeTool(Kind kind = Kind::fileMerge);
    static MergeTool custom(QString path, QStringList arguments);

    // The tool of a stored code: 8 is the custom tool when both path and arguments are given, else
    // fileMerge; a code outside 0 to 13 is fileMerge. Never fails.
    static MergeTool fromPreferenceIndex(qint64 index, const std::optional<QString>& path,
                                         const std::optional<QStringList>& arguments);
    // The stored code.
    int preferenceIndex() const;

    Kind kind() const { return kind_; }
    // The custom tool's executable and arguments; empty for the others.
    const QString& path() const { return path_; }
    const QStringList& arguments() const { return arguments_; }

    // The menu title: the tool's name, or "Custom (" + customPath + ")" for the custom tool.
    QString displayName(const QString& customPath) const;
    QString displayName() const { return displayName(path_); }
    // The identifier by which the tool's application is known; empty for the custom tool.
    QString bundleIdentifier() const;

    friend bool operator==(const MergeTool&, const MergeTool&) = default;

private:
    Kind kind_;
    QString path_;
    QStringList arguments_;
};
