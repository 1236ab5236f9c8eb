#pragma once

// A splitter whose dividers are thin lines in the theme's separator colour. Given an autosave name it
// keeps the sizes of its panes in the user defaults (key "NSSplitView Subview Frames " + name, a list of
// integers) whenever the user moves a divider, and puts them back when the name is set.

#include <optional>

#include <QList>
#include <QSplitter>
#include <QSplitterHandle>
#include <QString>

class UserDefaults;

class ThemedSplitView : public QSplitter {
public:
    // defaults: where the sizes are kept; the application's store when null. Panes cannot be collapsed,
    // which also lets the one-pixel divider keep a wider grab area.
    explicit ThemedSplitView(Qt::Orientation orientation, QWidget* parent = nullptr,
                             UserDefaults* defaults = nullptr);

    QColor dividerColor() const;

    const QString& autosaveName() const { return autosaveName_; }
    // Restores the sizes saved under the name, if there are as many as the splitter has panes now.
    void setAutosaveName(const QString& name);

protected:
    QSplitterHandle* createHandle() override;

private:
    void saveSizes();

    UserDefaults* defaults_;
    QString autosaveName_;
};

// Paints the divider line in the separator colour. The one-pixel line has a wider grab area around it;
// a drag moves the line by exactly as far as the pointer moves, wherever in that area it was grabbed.
class ThemedSplitViewHandle : public QSplitterHandle {
public:
    ThemedSplitViewHandle(Qt::Orientation orientation, ThemedSplitView* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int pick(const QPoint& point) const { return orientation() == Qt::Horizontal ? point.x() : point.y(); }

    std::optional<int> grabOffset_;
};
