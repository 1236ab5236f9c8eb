#pragma once

// The small dot or ring that shows a repository folder's colour label, in the repository browser's list
// and on window tabs. A clean repository shows a ring in the colour (nothing without a colour); one with
// uncommitted changes shows a filled dot (light grey without a colour).

#include <optional>

#include <QColor>
#include <QString>
#include <QWidget>

class ColorLabelView : public QWidget {
public:
    explicit ColorLabelView(QWidget* parent = nullptr);

    const std::optional<QColor>& color() const { return color_; }
    void setColor(const std::optional<QColor>& color);
    bool isDirty() const { return isDirty_; }
    void setDirty(bool dirty);

    // folderPath: the folder whose colour label to show, or none. With a folder, the row or tab that holds
    // the view gets the folder's name and path as tool tip: the tab of a tab bar whose button it is, else
    // its third ancestor (the row of a list).
    void configure(const std::optional<QString>& folderPath, bool isDirty);

    QSize sizeHint() const override { return QSize(9, 9); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> color_;
    bool isDirty_ = false;
};
