#pragma once

// A toolbar split button: the button does its own action, and a narrow arrow part along its right edge
// opens a menu that the owner fills (through dropdownButton()->menu(), whose aboutToShow signal is the
// moment to fill it).

#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

class DropdownButton : public QToolButton {
public:
    static constexpr int kDropdownWidth = 14;

    // The arrow part: a separator line at its left edge and a down triangle, no menu arrow of the style.
    class PopUpButton : public QToolButton {
    public:
        explicit PopUpButton(QWidget* parent = nullptr);

        const QIcon& triangleImage() const { return triangleImage_; }

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        QIcon triangleImage_;
    };

    explicit DropdownButton(QWidget* parent = nullptr);

    PopUpButton* dropdownButton() const { return dropdownButton_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupDropdownButton();

    QPointer<PopUpButton> dropdownButton_;
};
