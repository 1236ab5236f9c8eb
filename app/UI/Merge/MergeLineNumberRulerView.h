#pragma once

// The line-number ruler of a merge pane: it shows the numbers its pane computed for the presented lines
// (filler rows, and in the source panes the placeholders of empty sides, have none), marks the chosen
// lines of a conflict and the choosable row under the mouse in the source panes, and there a click on a
// row chooses that line into the result or takes it out. Its width follows the largest shown number
// (at least three digits). Main thread only.

#include <map>
#include <memory>
#include <optional>

#include "Git/Merge/MergeConflictView.h"
#include "UI/Diff/LineNumberRulerView.h"

// What the ruler asks of its merge pane, so that it knows no view class.
class MergeLineNumberRulerHost {
public:
    virtual ~MergeLineNumberRulerHost() = default;
    // For each presented row, the number shown.
    virtual const std::map<int64_t, int64_t>& lineNumbers() const = 0;
    virtual const std::shared_ptr<const MergeConflictView>& mergeConflictView() const = 0;
    virtual int64_t positionOfRow(int64_t row) const = 0;
    virtual std::optional<int64_t> rowAt(double y) const = 0;
    // Whether clicks on rows choose lines (the source panes).
    virtual bool choosesLines() const { return false; }
    // A click asks to add (or remove) the line.
    virtual void rulerChoseLine(const MergeConflictView::Line& line, bool add) {
        (void)line;
        (void)add;
    }
};

class MergeLineNumberRulerView : public LineNumberRulerView {
public:
    static constexpr double mergeLineNumberPadding = 8.0;

    MergeLineNumberRulerView(QWidget* parent, LineNumberRulerHost* host, MergeLineNumberRulerHost* mergeHost);

    MergeConflictPart mode = MergeConflictPart::local;
    // The row under the mouse, when that row can be chosen.
    std::optional<int64_t> mouseOverItem;
    int totalNumberOfDigits = 0;

    // Whether row is a chosen line of a conflict.
    bool isLineSelected(int64_t row) const;
    // Chooses or un-chooses the line at row through the pane's delegate (source panes only).
    void clickRow(int64_t row);
    // Sets mouseOverItem for the row (none when it is not a choosable conflict line).
    void hoverRow(std::optional<int64_t> row);

    void updateRulerThickness() override;
    std::vector<DrawnText> lineNumberTexts(int64_t n, double y) const override;
    void drawLineNumber(QPainter& painter, int64_t n, double y) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const MergeConflictView::Line* presentedLine(int64_t row) const;
    std::optional<int64_t> rowAt(double y) const;
    void drawMarker(QPainter& painter, double top, const QColor& color);

    MergeLineNumberRulerHost* textView_;
};
