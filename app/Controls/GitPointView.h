#pragma once

// The one-line badge with which operation sheets name the commit, branch, tag or stash they act on: a
// 14-pixel icon of the kind of thing, then its identity as one line of text.

#include <QIcon>
#include <QString>
#include <QWidget>

#include "Controls/AttributedText.h"

class AttributedLabel;
class GitPoint;
class ImageView;

class GitPointView : public QWidget {
public:
    explicit GitPointView(QWidget* parent = nullptr);

    ImageView* imageView() const { return imageView_; }
    AttributedLabel* textField() const { return textField_; }

    // Shows the point's icon and title; none clears both.
    void setGitPoint(const GitPoint* gitPoint);

    // The theme's image name of the point's kind: stash for a stash, commit for another commit, tag for a
    // tag, and branch for a branch and for anything else.
    static QString imageName(const GitPoint& gitPoint);
    static QIcon image(const GitPoint& gitPoint);
    // A commit: its short id (in the unreachable-text colour), a space and its message; a stash: its reflog
    // name (coloured the same way), a space and its message; a reference its short name; anything else its
    // friendly name.
    static AttributedText attributedTitle(const GitPoint& gitPoint);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ImageView* imageView_;
    AttributedLabel* textField_;
};
