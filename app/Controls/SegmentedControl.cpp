/*
 * Builds the row from QToolButtons kept in segments_, where a button's index is its segment
 * number. Labels, images and tool tips go straight to the button; a segment number out of range is
 * ignored, or read as an empty label. A click first moves the selection in selectOne mode and then
 * emits segmentClicked, so a receiver already reads the new selectedSegment().
 */
#include "Controls/SegmentedControl.h"

#include <algorithm>

#include <QHBoxLayout>

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// Removes and appends at the end only, so the number a button's click closure has captured stays
// its index. A negative count empties the row.
void SegmentedControl::setSegmentCount(int count) {
    count = std::max(count, 0);
    while (segmentCount() > count)
        delete segments_.takeLast();
    while (segmentCount() < count) {
        auto* button = new QToolButton(this);
        const int segment = segmentCount();
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setCheckable(trackingMode_ == TrackingMode::selectOne);
        // A click toggles a checkable button, so clicking the selected segment unchecks it and
        // setSelectedSegment checks it again. setChecked does not emit clicked, so selecting in
        // code reports nothing.
        connect(button, &QToolButton::clicked, this, [this, segment] {
            if (trackingMode_ == TrackingMode::selectOne)
                setSelectedSegment(segment);
            emit segmentClicked(segment);
        });
        static_cast<QHBoxLayout*>(layout())->addWidget(button, 1);
        segments_.append(button);
    }
    // Going from 5 segments to 3 with segment 4 selected leaves no selection (-1).
    if (selectedSegment_ >= count)
        selectedSegment_ = -1;
}

void SegmentedControl::setLabel(const QString& label, int segment) {
    if (QToolButton* button = segmentButton(segment))
        button->setText(label);
}

QString SegmentedControl::label(int segment) const {
    const QToolButton* button = segmentButton(segment);
    return button ? button->text() : QString();
}

void SegmentedControl::setImage(const QIcon& image, int segment) {
    if (QToolButton* button = segmentButton(segment))
        button->setIcon(image);
}

void SegmentedControl::setSegmentToolTip(const QString& toolTip, int segment) {
    if (QToolButton* button = segmentButton(segment))
        button->setToolTip(toolTip);
}

void SegmentedControl::setTrackingMode(TrackingMode mode) {
    trackingMode_ = mode;
    for (QToolButton* button : segments_)
        button->setCheckable(mode == TrackingMode::selectOne);
    if (mode == TrackingMode::momentary)
        setSelectedSegment(-1);
}

void SegmentedControl::setSelectedSegment(int segment) {
    selectedSegment_ = segment >= 0 && segment < segmentCount() ? segment : -1;
    for (int index = 0; index < segmentCount(); ++index) {
        if (segments_[index]->isCheckable())
            segments_[index]->setChecked(index == selectedSegment_);
    }
}

QToolButton* SegmentedControl::segmentButton(int segment) const {
    return segment >= 0 && segment < segmentCount() ? segments_[segment] : nullptr;
}
