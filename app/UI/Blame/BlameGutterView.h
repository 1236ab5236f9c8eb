#pragma once

// The blame column beside a diff text: one painted view (no widget per row) whose rows each span the
// display lines of one run of lines from the same commit, with the author's picture, the commit's short id,
// message and date, and a button that opens the commit in a window of its own. It follows the text view's
// vertical scrolling and layout (the rows are placed on the text's visible lines), and a wheel over it
// scrolls the text. Clicks on a row's id or button, double clicks and context menus are reported with the
// row's index. Main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include "Models/UserIdentity.h"
#include "Platform/AttributedString.h"

class CodeTextView;

struct BlameGutterRow {
    // The row's first display line (0-based over the text).
    int64_t firstLine = 0;
    QString shortId;
    QString message;
    // The commit's message has a body, which a mark after the subject shows.
    bool hasBody = false;
    QString date;
    QString toolTip;
    // The author, whose picture leads the row; none paints no picture.
    std::optional<UserIdentity> author;
    QString buttonToolTip;
};

class BlameGutterView : public QWidget {
public:
    static constexpr int kWidth = 320;

    BlameGutterView(CodeTextView* textView, QWidget* parent = nullptr);

    void setRows(std::vector<BlameGutterRow> rows);
    const std::vector<BlameGutterRow>& rows() const { return rows_; }

    // The index of the row covering a display line; none before the first row.
    std::optional<size_t> rowOfLine(int64_t line) const;
    // The rows in view with their places in this view's coordinates, top to bottom.
    std::vector<std::pair<size_t, QRect>> visibleRows() const;
    std::optional<size_t> rowAt(const QPoint& point) const;
    // Where a row's short id and its open-in-window button are painted, for the row's first text line
    // (this view's coordinates).
    static QRect idRect(const QRect& line);
    static QRect openButtonRect(const QRect& line);
    // A row's subject as the gutter draws it: highlighted as every list of commits shows a subject.
    static AttributedString subjectText(const BlameGutterRow& row);
    // The first text line of a row's place.
    QRect firstLine(const QRect& row) const;

    std::function<void(size_t row)> onIdClicked;
    std::function<void(size_t row)> onOpenInSeparateWindow;
    std::function<void(size_t row)> onDoubleClicked;
    std::function<void(size_t row, const QPoint& globalPosition)> onContextMenu;

    QSize sizeHint() const override { return {kWidth, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    // How far the text's viewport lies below this view's top.
    int textOffset() const;

    QPointer<CodeTextView> textView_;
    std::vector<BlameGutterRow> rows_;
};
