#pragma once

// What the editor of a custom diff or merge tool shows and produces, without widgets: its texts for the
// diff or the merge tool, the arguments shown at first, the check of the executable's path, and the tool
// made from the two fields. EditCustomMergeToolController puts it on the screen.

#include <optional>

#include <QString>
#include <QStringList>

#include "Services/MergeTool.h"

class CustomMergeToolEditor {
public:
    // mergeTool edits the custom merge tool, otherwise the custom diff tool.
    explicit CustomMergeToolEditor(bool mergeTool)
        : mergeTool_(mergeTool) {}

    bool isMergeTool() const { return mergeTool_; }
    QString messageText() const;
    QString informativeText() const;
    QString pathPlaceholder() const;
    QString argumentsPlaceholder() const;
    QString defaultArguments() const;
    QString variablesText() const;

    // The arguments field's first text: the stored arguments joined by single blanks, or the default
    // when there are none.
    QString argumentsText(const QStringList& arguments) const;

    struct Validation {
        bool canSubmit = false;
        // Shown as a warning while Submit stays disabled.
        std::optional<QString> warning;
    };
    // An empty path cannot be submitted (no message); a path where nothing exists is "File path not
    // found". A folder passes: only existence is checked.
    static Validation validate(const QString& path);

    // The field split at every single blank: two blanks make an empty argument, quotes are kept as typed;
    // an empty field gives no argument.
    static QStringList splitArguments(const QString& text);

    // The custom tool of the two fields, the path as typed.
    static MergeTool tool(const QString& path, const QString& argumentsText);

private:
    bool mergeTool_;
};
