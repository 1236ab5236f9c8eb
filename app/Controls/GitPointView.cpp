/*
 * Turns a git point into an icon and a coloured one-line title and shows them side by side. The
 * kind is found by dynamic_cast in static helpers, which need no widget, so other views can draw
 * the same badge.
 */
#include "Controls/GitPointView.h"

#include <algorithm>

#include <QApplication>

#include "Controls/AttributedLabel.h"
#include "Controls/ImageView.h"
#include "Models/GitPoint.h"
#include "Models/Reference.h"
#include "Models/Revision.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"

namespace {

constexpr int kImageSize = 14;
constexpr int kTextLeading = 20;

} // namespace

GitPointView::GitPointView(QWidget* parent)
    : QWidget(parent)
    , imageView_(new ImageView(this))
    , textField_(new AttributedLabel(this)) {
    QFont font = QApplication::font();
    font.setPixelSize(13);
    textField_->setFont(font);
    textField_->setTextColor(Theme::shared().labelColor.color());
    // The badge takes whatever width is offered but keeps the height from sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The point is read during the call and its pointer is not kept, so a later change to it shows
// only after another call.
void GitPointView::setGitPoint(const GitPoint* gitPoint) {
    Q_ASSERT(imageView_ && textField_);
    if (!gitPoint) {
        textField_->setAttributedStringValue(AttributedText{});
        imageView_->setImage(QIcon());
        return;
    }
    textField_->setAttributedStringValue(attributedTitle(*gitPoint));
    imageView_->setImage(image(*gitPoint));
}

QString GitPointView::imageName(const GitPoint& gitPoint) {
    const Theme& theme = Theme::shared();
    if (dynamic_cast<const Revision*>(&gitPoint))
        return dynamic_cast<const StashRevision*>(&gitPoint) ? theme.resourceStash : theme.resourceRevision;
    if (dynamic_cast<const Branch*>(&gitPoint))
        return theme.resourceBranch;
    if (dynamic_cast<const Tag*>(&gitPoint))
        return theme.resourceTag;
    return theme.resourceBranch;
}

QIcon GitPointView::image(const GitPoint& gitPoint) {
    return NamedImage::image(imageName(gitPoint));
}

AttributedText GitPointView::attributedTitle(const GitPoint& gitPoint) {
    const QColor idColor = Theme::shared().tableViewUnreachableTextColor.color();
    AttributedText title;
    // The stash test must precede the Revision test: a stash is a Revision too, as imageName
    // relies on, and would otherwise be titled by its short hash.
    if (const auto* stash = dynamic_cast<const StashRevision*>(&gitPoint)) {
        title.append(stash->reflogName(), idColor);
        title.append(QStringLiteral(" ") + stash->header().message);
    } else if (const auto* revision = dynamic_cast<const Revision*>(&gitPoint)) {
        title.append(revision->sha().shortHexString(), idColor);
        title.append(QStringLiteral(" ") + revision->header().message);
    } else if (const auto* reference = dynamic_cast<const Reference*>(&gitPoint)) {
        title.append(reference->name());
    } else {
        title.append(gitPoint.friendlyName());
    }
    return title;
}

// The icon sits 2 pixels from the top and is 14 high, so the badge needs at least 16. A text of
// 100 by 14 gives 120 by 16.
QSize GitPointView::sizeHint() const {
    const QSize text = textField_->sizeHint();
    return QSize(kTextLeading + text.width(), std::max(text.height(), kImageSize + 2));
}

void GitPointView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    imageView_->setGeometry(0, 2, kImageSize, kImageSize);
    // Below a width of 20 the label gets width 0 rather than a negative one.
    textField_->setGeometry(kTextLeading, 0, std::max(width() - kTextLeading, 0), height());
}
