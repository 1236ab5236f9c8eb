#pragma once

// A segmented control that can pin a small rounded badge with a short text (a count) to the top-right
// corner of any segment; the main window's toolbar shows the behind and ahead counts on its pull and push
// segments this way.

#include <map>
#include <optional>

#include <QColor>
#include <QString>

#include "Controls/SegmentedControl.h"

class BadgedSegmentedControl : public SegmentedControl {
public:
    explicit BadgedSegmentedControl(QWidget* parent = nullptr);

    // The badge views by segment index.
    const std::map<int, QWidget*>& badgeViews() const { return badgeViews_; }
    double badgeHorizontalOffset() const { return badgeHorizontalOffset_; }
    double badgeVerticalOffset() const { return badgeVerticalOffset_; }

    // Replaces the segment's badge by a new one with the text; no text, or an empty one, only removes it.
    void setBadge(const std::optional<QString>& text, const QColor& color, int segment);
    void removeBadge(int segment);

    // Puts every badge at its segment's top-right corner, assuming equally wide segments. A badge whose
    // segment does not exist stays where it is.
    void layoutBadges();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::map<int, QWidget*> badgeViews_;
    double badgeHorizontalOffset_ = 6;
    double badgeVerticalOffset_ = 1;
};
