#pragma once

// A row of equally wide segments, each a button with a label or an image; a click reports the segment.
// Momentary segments (the default) spring back; selectable ones keep one segment selected.

#include <QIcon>
#include <QList>
#include <QString>
#include <QToolButton>
#include <QWidget>

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    enum class TrackingMode { momentary, selectOne };

    explicit SegmentedControl(QWidget* parent = nullptr);

    int segmentCount() const { return static_cast<int>(segments_.size()); }
    void setSegmentCount(int count);
    void setLabel(const QString& label, int segment);
    QString label(int segment) const;
    void setImage(const QIcon& image, int segment);
    void setSegmentToolTip(const QString& toolTip, int segment);
    void setTrackingMode(TrackingMode mode);
    TrackingMode trackingMode() const { return trackingMode_; }
    // The segment last clicked (selectable segments) or -1.
    int selectedSegment() const { return selectedSegment_; }
    void setSelectedSegment(int segment);
    // The button of a segment, or null.
    QToolButton* segmentButton(int segment) const;

signals:
    void segmentClicked(int segment);

private:
    QList<QToolButton*> segments_;
    TrackingMode trackingMode_ = TrackingMode::momentary;
    int selectedSegment_ = -1;
};
