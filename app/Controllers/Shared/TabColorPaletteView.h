#pragma once

// The row of seven colour swatches through which a repository gets its colour (tab menus and the
// repository list). The checked swatch is the current colour; clicking another one picks it, clicking
// the checked one removes the colour. The colour itself lives on the repository's folder.

#include <functional>
#include <optional>

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include "Extensions/Foundation/TabColor.h"

// The colour stored on a folder: the case whose label number is the folder's, none without one.
TabColor tabColorOfFolder(const QString& folderPath);
// The colour a tab colour is drawn in; none for TabColor::none.
std::optional<QColor> tabColorDrawingColor(TabColor color);

class TabColorPaletteView : public QWidget {
public:
    static constexpr int leadingInset = 14;

    explicit TabColorPaletteView(QWidget* parent = nullptr);

    TabColor selectedColor() const { return selectedColor_; }
    void setSelectedColor(TabColor color);
    // Called after the user picked a colour.
    std::function<void(TabColor)> onSelect;

    // The swatch cell of index 0 to 6 (red to graphite).
    static QRect swatchRect(int index);
    static TabColor swatchColor(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TabColor selectedColor_ = TabColor::none;
};
