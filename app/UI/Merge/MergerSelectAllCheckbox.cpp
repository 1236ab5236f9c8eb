#include "UI/Merge/MergerSelectAllCheckbox.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "Services/Theme.h"

MergerSelectAllCheckbox::MergerSelectAllCheckbox(QWidget* parent)
    : QFrame(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 6, 4);
    checkbox_ = new QCheckBox(this);
    checkbox_->setTristate(false);
    row->addWidget(checkbox_);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    startPointTextField_ = new QLabel(this);
    startPointTextField_->setTextFormat(Qt::PlainText);
    stashTextField_ = new QLabel(QStringLiteral("Applied changes"), this);
    stashTextField_->hide();
    column->addWidget(startPointTextField_);
    column->addWidget(stashTextField_);
    row->addLayout(column, 1);
    setMinimumHeight(40);
    connect(checkbox_, &QCheckBox::clicked, this, [this] { checkboxChanged(); });
}

void MergerSelectAllCheckbox::setState(Qt::CheckState state) {
    state_ = state;
    update();
    if (!updateInProgress_ && checkbox_) {
        checkbox_->setTristate(state == Qt::PartiallyChecked);
        checkbox_->setCheckState(state);
    }
}

void MergerSelectAllCheckbox::checkboxChanged() {
    updateInProgress_ = true;
    setState(checkbox_->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    if (MergerSelectAllCheckboxDelegate* target = delegate.get())
        target->selectAllCheckboxChanged(*this);
    updateInProgress_ = false;
}

void MergerSelectAllCheckbox::setGitPoint(std::shared_ptr<const GitPoint> point) {
    gitPoint_ = std::move(point);
    const QString name = gitPoint_ ? gitPoint_->friendlyName() : QString();
    startPointTextField_->setText(name);
    startPointTextField_->setToolTip(name);
    // Once the side is an applied stash or patch it stays marked as such.
    if (gitPoint_ && name == QLatin1String("stash/patch"))
        stashTextField_->show();
}

void MergerSelectAllCheckbox::mousePressEvent(QMouseEvent* event) {
    // A click anywhere on the card is a click on its checkbox.
    if (event->button() == Qt::LeftButton && checkbox_) {
        checkbox_->click();
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void MergerSelectAllCheckbox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = Theme::shared();
    const QColor color = state_ == Qt::Checked ? theme.mergeConflictBorderColor.resolve(palette())
                                               : theme.separatorColor.resolve(palette());
    painter.setPen(QPen(color, 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
}
