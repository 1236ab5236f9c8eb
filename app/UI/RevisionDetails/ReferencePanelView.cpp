/*
 * Finds the references at a commit and draws them as a row of badges. The result of
 * referencesPointingAt has the type of the panel's references field; assigning that field alone
 * changes nothing on screen until reload() replaces the badges. Each badge derives its full name,
 * image and label inset whenever its reference is set. Resizing only cuts the label anew from that
 * state, and painting reads it.
 */
#include "UI/RevisionDetails/ReferencePanelView.h"

#include <QPainter>
#include <QPainterPath>

#include "Models/Account.h"
#include "Models/Reference.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"
#include "Services/ThemeImages.h"

ReferenceView::ReferenceView(QWidget* parent)
    : QWidget(parent) {
    label_ = new QLabel(this);
    QFont font = label_->font();
    font.setPointSizeF(12);
    label_->setFont(font);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, Theme::shared().revisionListStashLabelTextColor.resolve(this));
    label_->setPalette(palette);
    // QLabel guesses the format by default, so a branch named a<b>c would lose characters to
    // markup.
    label_->setTextFormat(Qt::PlainText);
    // Badges give way before the rest of the row: a long name is cut at its tail.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(badgeHeight);
}

void ReferenceView::setDecoratedReference(std::optional<DecoratedReference> reference) {
    decoratedReference_ = std::move(reference);
    update();
}

// Hides QWidget::update() inside this class, so the repaint has to be requested by its qualified
// name. name_ and labelLeading_ must be set before placeLabel(), which reads both.
void ReferenceView::update() {
    const Reference* reference = decoratedReference_ ? decoratedReference_->reference.get() : nullptr;
    const QString name = reference ? reference->name() : QString();
    name_ = name;
    setToolTip(name);
    label_->setText(name);
    imageName_.clear();
    labelLeading_ = 4;
    // Casting a null pointer gives null, so a badge without a reference fails both tests and keeps
    // no image and the narrow inset.
    if (dynamic_cast<const RemoteBranch*>(reference)) {
        imageName_ = decoratedReference_->icon.value_or(QString());
        labelLeading_ = 24;
    } else if (dynamic_cast<const Tag*>(reference)) {
        imageName_ = Theme::shared().resourceTag;
        labelLeading_ = 24;
    }
    image_ = imageName_.isEmpty() ? QIcon() : NamedImage::image(imageName_);
    updateGeometry();
    placeLabel();
    QWidget::update();
}

QSize ReferenceView::sizeHint() const {
    // A tag whose name measures 50 asks for 50 + 2 + 24 + 4 = 80. placeLabel() then has 80 - 24 -
    // 4 = 52 for the text, two more than it measured.
    return {label_->fontMetrics().horizontalAdvance(name_) + 2 + labelLeading_ + 4, badgeHeight};
}

QSize ReferenceView::minimumSizeHint() const {
    // Counts no text at all, 28 with the wide inset and 8 with the narrow one, which lets a layout
    // shrink the badge.
    return {labelLeading_ + 4, badgeHeight};
}

void ReferenceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLabel();
}

void ReferenceView::placeLabel() {
    const int available = std::max(0, width() - labelLeading_ - 4);
    // Cuts name_ and not the label's current text, so a badge that grows again gets its full name
    // back.
    label_->setText(label_->fontMetrics().elidedText(name_, Qt::ElideRight, available));
    label_->setGeometry(labelLeading_, 0, available, badgeHeight - 2);
}

void ReferenceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = Theme::shared();
    const QColor border = theme.revisionListStashBorderColor.resolve(this);
    QPainterPath frame;
    // The half-pixel inset centres the 1-wide pen on the outermost pixels; on the edge itself half
    // of the line would fall outside the widget.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.fillPath(frame, theme.revisionListStashBackgroundColor.resolve(this));
    painter.setPen(QPen(border, 1));
    painter.drawPath(frame);
    if (image_.isNull())
        return;
    painter.save();
    // The cell is 24 wide but clipped at 20, which cuts off its rounded right corners. The divider
    // at 19.5 fills the last column inside the clip.
    painter.setClipRect(QRect(0, 0, iconBackgroundWidth, height()));
    QPainterPath cell;
    cell.addRoundedRect(QRectF(0, 0, 24, height()).adjusted(1, 1, -1, -1), 3, 3);
    painter.fillPath(cell, palette().color(QPalette::Window));
    painter.drawLine(QPointF(19.5, 0), QPointF(19.5, height()));
    painter.restore();
    image_.paint(&painter, QRect(3, height() - 2 - 14, 14, 14));
}

ReferencePanelView::ReferencePanelView(QWidget* parent)
    : QWidget(parent) {
    container_ = new QHBoxLayout(this);
    container_->setContentsMargins(2, 0, 2, 0);
    container_->setSpacing(6);
    // Stays the last item: it pushes the badges to the left, and reload() inserts them in front of
    // it.
    container_->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Deletes the old badges at once, so pointers taken from badges() earlier are invalid afterwards.
// Without references only the stretch remains.
void ReferencePanelView::reload() {
    for (ReferenceView* badge : badges()) {
        container_->removeWidget(badge);
        delete badge;
    }
    if (references) {
        int index = 0;
        for (const DecoratedReference& reference : *references) {
            auto* badge = new ReferenceView(this);
            badge->setDecoratedReference(reference);
            container_->insertWidget(index++, badge);
        }
    }
    updateGeometry();
}

std::vector<ReferenceView*> ReferencePanelView::badges() const {
    std::vector<ReferenceView*> found;
    // The stretch has no widget, and its null passes through both casts. ReferenceView declares no
    // Q_OBJECT, hence the dynamic_cast.
    for (int index = 0; index < container_->count(); ++index)
        if (auto* badge = qobject_cast<QWidget*>(container_->itemAt(index)->widget()))
            if (auto* view = dynamic_cast<ReferenceView*>(badge))
                found.push_back(view);
    return found;
}

QSize ReferencePanelView::sizeHint() const {
    // Repeats the layout's margins and spacing, which must change together with it: badges of 50,
    // 60 and 40 give 4 + 150 + 2 * 6 = 166.
    int width = 4;
    const auto shown = badges();
    for (const ReferenceView* badge : shown)
        width += badge->sizeHint().width();
    if (shown.size() > 1)
        width += 6 * static_cast<int>(shown.size() - 1);
    return {width, ReferenceView::badgeHeight};
}

std::optional<std::vector<DecoratedReference>>
referencesPointingAt(const Sha& sha, const RepositoryData& data, const CommitStore& store) {
    if (!data.references())
        return std::nullopt;
    const OidHandle handle = store.oidHandle(sha);
    std::vector<DecoratedReference> found;
    for (const auto& reference : data.references()->items()) {
        if (!reference || reference->oidHandle() != handle)
            continue;
        DecoratedReference decorated{reference, std::nullopt, std::nullopt};
        if (const auto* remoteBranch = dynamic_cast<const RemoteBranch*>(reference.get())) {
            // Stays in place when no remote has the branch's remote name.
            decorated.icon = Theme::shared().resourceRemoteServer;
            if (data.remotes())
                for (const Remote& remote : data.remotes()->items())
                    if (remote.name() == remoteBranch->remote()) {
                        // A linked account decides the service; the URL is judged only without
                        // one. The first remote of that name wins.
                        decorated.icon =
                            remoteTypeImage(remote.account() ? remote.account()->serviceType()
                                                             : remote.repositoryUrl().remoteType());
                        break;
                    }
        }
        found.push_back(std::move(decorated));
    }
    if (found.empty())
        return std::nullopt;
    return found;
}
