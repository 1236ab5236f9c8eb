#pragma once

// The soft shadow under the top edge of a scrolled text: a strip 6 pixels high over the top of a scroll
// area's viewport (and the ruler beside it), black fading to clear, stronger in the dark appearance. It
// shows only while the content is scrolled away from its top and never takes mouse input. Main thread
// only.

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

class ScrollTopShadowView : public QWidget {
public:
    static constexpr int shadowHeight = 6;

    // A shadow for scrollArea, placed over it; follows its scrolling and size.
    explicit ScrollTopShadowView(QAbstractScrollArea* scrollArea);

    // Places the strip over the viewport's top edge and shows it only while the content is scrolled.
    void updateFrame();
    // The strongest alpha of the shadow for the current appearance: 0.4 when dark, else 0.12.
    double shadowAlpha() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The scroll area the strip lies on (its parent); none while that is being destroyed.
    QAbstractScrollArea* scrollArea() const;
    // The scroll area's viewport, watched for moves and resizes.
    QPointer<QWidget> viewport_;
};

// Gives scrollArea a shadow unless one of its direct children is one already; returns the shadow.
ScrollTopShadowView* installScrollTopShadow(QAbstractScrollArea* scrollArea);
