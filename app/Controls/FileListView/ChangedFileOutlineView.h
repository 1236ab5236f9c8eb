#pragma once

// The tree of every changed-file list. It carries the layout of the rows (a folder tree, a flat list of
// paths, or a flat list with a second "Location" column) and reshapes itself for it: indentation, header,
// and the saving of the column widths of the combined layout, which every list in that layout shares
// through the user defaults under one name. Main thread only.

#include <optional>

#include <QColor>
#include <QHeaderView>
#include <QString>

#include "Controls/InputEventHandlerOutlineView.h"
#include "Platform/Settings.h"

class UserDefaults;

class ChangedFileOutlineView : public InputEventHandlerOutlineView {
public:
    enum class LayoutMode { tree, list, combinedList };

    // "tree", "list", "combinedList".
    static QString rawValue(LayoutMode mode);
    // Exact raw values only (letter case counts); none for anything else.
    static std::optional<LayoutMode> layoutModeFromRawValue(const QString& rawValue);
    // The layout the user chose ("fileListLayout" in defaults); the tree when it is missing or unknown.
    static LayoutMode storedLayoutMode(const UserDefaults& defaults);
    static QString combinedModeAutosaveName() { return QStringLiteral("FileListOutlineView_CombinedMode"); }

    // defaults: where column widths are kept; the application's store when null.
    explicit ChangedFileOutlineView(QWidget* parent = nullptr, UserDefaults* defaults = nullptr);

    LayoutMode layoutMode() const { return layoutMode_; }
    // Stores the mode and applies indentation, header and autosaving; the owner then reloads the rows.
    void setLayoutMode(LayoutMode mode);

    const QString& autosaveName() const { return autosaveName_; }
    bool autosaveTableColumns() const { return autosaveColumns_; }
    void setAutosaveName(const QString& name) { autosaveName_ = name; }
    // Turning it on applies the widths saved under the autosave name.
    void setAutosaveTableColumns(bool on);
    // Applies the saved widths again (another list may have changed them, or the model was reset); with
    // none saved, the first column takes half the width.
    void applySavedColumnWidths();

    // While set, column widths that change are not saved (the model is being rebuilt).
    void setSavingColumnWidthsSuspended(bool suspended) { applyingWidths_ = suspended; }

    // Called after a column was resized by the user while the widths are saved.
    std::function<void()> onColumnResized;

    static constexpr int kIndentation = 16;

private:
    void columnResized(int logicalIndex, int oldSize, int newSize);

    UserDefaults* defaults_;
    LayoutMode layoutMode_ = LayoutMode::tree;
    QString autosaveName_;
    bool autosaveColumns_ = false;
    bool applyingWidths_ = false;
};

// The header of the combined layout: the standard header with a 2-pixel line along its bottom edge.
class TableHeaderView : public QHeaderView {
public:
    explicit TableHeaderView(QWidget* parent = nullptr);

    // RGB 66/255 in the dark appearance, the separator colour otherwise.
    static QColor bottomLineColor(bool dark);
    static constexpr int kHeight = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
};
