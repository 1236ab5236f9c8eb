#pragma once

// The recessed pop-up button of the application's forms and rows: its title centred in theme colours, a
// highlight while hovered, and its menu on a click. Qt has no cells; the button is its own cell.

#include <QColor>
#include <QFont>
#include <QMenu>
#include <QToolButton>

class ThemedRecessedPopUpButtonCell : public QToolButton {
public:
    // What lies behind the button: a plain background, or a selected row (emphasized).
    enum class BackgroundStyle { normal, emphasized };

    struct TitleAttributes {
        Qt::Alignment alignment;
        QFont font;
        QColor color;
    };

    explicit ThemedRecessedPopUpButtonCell(QWidget* parent = nullptr);

    bool mouseOver() const { return mouseOver_; }
    void setMouseOver(bool mouseOver);
    BackgroundStyle backgroundStyle() const { return backgroundStyle_; }
    void setBackgroundStyle(BackgroundStyle style);

    // The selected-text colour on a selected row, the hovered-text colour otherwise.
    QColor textColor() const;
    // Centred, the button's font (13 pixels, medium weight, without one of its own), the text colour.
    TitleAttributes normalTitleAttributes() const;
    // The same in the hovered-text colour.
    TitleAttributes hoveredTitleAttributes() const;
    // Hovered attributes while the mouse is over a button that is not on.
    TitleAttributes currentTitleAttributes() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool mouseOver_ = false;
    BackgroundStyle backgroundStyle_ = BackgroundStyle::normal;
};
