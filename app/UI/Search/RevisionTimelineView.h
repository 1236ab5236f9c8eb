#pragma once

// The thin strip under the blame and file-history lists that shows when a file's revisions were made: a
// month and year ruler along the bottom, one tick per revision at its author date above it, and the one or
// two revisions the window shows marked in the accent colour. It only draws; the whole span of the
// revisions always fills its width.
//
// The axis runs from the start of the earliest revision's month to the start of the month after the
// latest, so every revision lies inside it, whatever order the list has; a view without width draws
// nothing, and a view with fewer than three revisions is as tall as nothing.

#include <optional>
#include <vector>

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTimeZone>
#include <QWidget>

#include "Models/RevisionWithFiles.h"
#include "Models/Sha.h"

// What one redisplay draws, in the strip's own coordinates: x from the left edge, y upwards from the
// bottom edge.
struct RevisionTimelineDrawing {
    struct Line {
        QPointF from;
        QPointF to;
        // In the accent colour (a marked revision), else the separator colour.
        bool active = false;
    };
    struct Band {
        QRectF rect;
        bool filled = false;
    };
    struct Label {
        QString text;
        QRectF rect;
    };

    // The separator line and the revision strip; absent with fewer than 3 revisions.
    std::optional<QRectF> strip;
    // Hours per point of the axis.
    double hoursPerPoint = 0;
    std::vector<Band> yearBands;
    std::vector<Line> rulerTicks;
    std::vector<Label> labels;
    std::vector<Line> revisionTicks;
    // The downward triangles of the marked revisions: the tip at the bottom.
    std::vector<QPointF> markerTips;

    // The axis: from its start and end, in the given time zone, for the given revisions and width.
    static RevisionTimelineDrawing
    make(const std::vector<std::shared_ptr<const RevisionWithFiles>>& revisions,
         const std::optional<Sha>& activeRevisionSha, const std::optional<Sha>& activeRevisionSha2,
         double width, const QTimeZone& timeZone);

    // Month boundaries in a time zone.
    static QDateTime startOfMonth(const QDateTime& date, const QTimeZone& timeZone);
    static QDateTime startOfNextMonth(const QDateTime& date, const QTimeZone& timeZone);
    static QDateTime startOfNextYear(const QDateTime& date, const QTimeZone& timeZone);
};

class RevisionTimelineView : public QWidget {
public:
    static constexpr int kHeight = 40;

    explicit RevisionTimelineView(QWidget* parent = nullptr);

    // The revisions to show and the marked ones; the view redraws.
    void setRevisions(std::vector<std::shared_ptr<const RevisionWithFiles>> revisions);
    void setActiveRevisionShas(std::optional<Sha> first, std::optional<Sha> second);
    const std::vector<std::shared_ptr<const RevisionWithFiles>>& revisions() const { return revisions_; }

    // The colours follow the palette: the year bands are gray at alpha 0.3 when it is dark, 0.1 when light.
    void updateColors();
    const QColor& alternationColor() const { return alternationColor_; }
    const QColor& backgroundColor() const { return backgroundColor_; }
    const QColor& activeRevisionColor() const { return activeRevisionColor_; }

    // The time zone that month and year boundaries are computed in (the system's by default).
    QTimeZone timeZone = QTimeZone::systemTimeZone();

    RevisionTimelineDrawing drawing() const;
    // Whether there are enough revisions to draw; with fewer the strip takes no height, so the window
    // keeps no empty band for it.
    bool drawsRevisions() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<std::shared_ptr<const RevisionWithFiles>> revisions_;
    std::optional<Sha> activeRevisionSha_;
    std::optional<Sha> activeRevisionSha2_;
    QColor backgroundColor_;
    QColor alternationColor_;
    QColor activeRevisionColor_;
};
