/*
 * Draws one job's row and reports presses of its cancel button. configure() copies a JobItem's
 * values into the child widgets and is called again whenever they should change, as the cell
 * watches nothing itself. Text colours are separate: applyColors() sets them at construction, on a
 * change of selection style and on a palette change. Two bars tell about a running job: a small
 * busy animation, and a line along the bottom when the progress is known.
 */
#include "UI/ActivityManager/ActivityManagerTableCellView.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>

#include "Controls/TruncatingLabel.h"
#include "Jobs/JobItem.h"
#include "Services/DesignConsts.h"
#include "Services/Theme.h"

namespace {

// The progress line keeps tenths of a percent.
constexpr int kProgressScale = 10;

// Resolved for the cell's palette: the label's own holds the colour set before.
void setTextColor(QLabel* label, const ThemeColor& color, const QPalette& cellPalette) {
    QPalette palette = cellPalette;
    palette.setColor(QPalette::WindowText, color.resolve(cellPalette));
    label->setPalette(palette);
}

} // namespace

ActivityManagerTableCellView::ActivityManagerTableCellView(QWidget* parent)
    : QWidget(parent)
    // A long job name or detail is cut at its end (whole in the tool tip) rather than pushing the time out.
    , jobNameTextField(new TruncatingLabel(this))
    , jobDetailsTextField(new TruncatingLabel(this))
    , finishTimeTextField(new QLabel(this))
    , progressIndicator(new QProgressBar(this))
    , busyIndicator(new QProgressBar(this))
    , warningImageView(new QLabel(this))
    , cancelButton(new QToolButton(this)) {
    jobNameTextField->setFont(Consts::Design::tableSemiboldFont());
    jobDetailsTextField->setFont(Consts::Design::tableSmallFont());
    finishTimeTextField->setFont(Consts::Design::tableSmallFont());
    for (QLabel* label : {jobNameTextField, jobDetailsTextField, finishTimeTextField})
        label->setTextFormat(Qt::PlainText);
    // Ignored drops the text's width from the layout's demands, so a long name or detail gets the
    // space that is left and does not widen the cell.
    jobNameTextField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    jobDetailsTextField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    finishTimeTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // 0 to 1000, that is 100 percent in tenths.
    progressIndicator->setRange(0, 100 * kProgressScale);
    progressIndicator->setTextVisible(false);
    progressIndicator->setFixedHeight(4);
    progressIndicator->hide();

    // A range of 0 to 1 keeps the bar still; configure() switches it to the busy animation.
    busyIndicator->setRange(0, 1);
    busyIndicator->setTextVisible(false);
    busyIndicator->setFixedSize(28, 6);
    busyIndicator->hide();

    warningImageView->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(warningImageWidth, warningImageWidth));
    warningImageView->setFixedWidth(0);
    warningImageView->hide();

    cancelButton->setAutoRaise(true);
    cancelButton->setText(QString(QChar(0x2715)));
    cancelButton->setToolTip(QStringLiteral("Cancel"));
    // A click on the button leaves the keyboard focus where it was, for instance in the job list.
    cancelButton->setFocusPolicy(Qt::NoFocus);
    // The button keeps the light look on a selected or dark row.
    cancelButton->setPalette(QApplication::style()->standardPalette());
    cancelButton->hide();
    // The signal carries the cell, not a row number, so the receiver can ask it for its job even
    // after rows have moved.
    connect(cancelButton, &QToolButton::clicked, this, [this] { emit cancelJob(this); });

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 3, 6, 3);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    nameRow->addWidget(warningImageView);
    nameRow->addWidget(jobNameTextField, 1);
    nameRow->addWidget(busyIndicator);
    grid->addLayout(nameRow, 0, 0);
    grid->addWidget(finishTimeTextField, 0, 1);
    grid->addWidget(jobDetailsTextField, 1, 0);
    // Spans the name and details rows in the third column; the progress line below spans all three
    // columns.
    grid->addWidget(cancelButton, 0, 2, 2, 1);
    grid->addWidget(progressIndicator, 2, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    applyColors();
}

// Fills the cell from the item. Every widget is set on each call, shown or hidden, so nothing is
// left over from an earlier state.
void ActivityManagerTableCellView::configure(const JobItem& item) {
    job_ = item.job;
    jobNameTextField->setText(item.name);
    jobDetailsTextField->setText(item.statusString);
    finishTimeTextField->setText(item.finished);
    finishTimeTextField->setToolTip(item.duration);

    warningImageView->setVisible(item.isFailed);
    // The width goes to zero along with the icon, so the name starts at the left edge unless the
    // job failed.
    warningImageView->setFixedWidth(item.isFailed ? warningImageWidth : 0);

    busyIndicator->setVisible(item.isRunning);
    // A progress bar without a range runs its busy animation.
    busyIndicator->setRange(0, item.isRunning ? 0 : 1);

    const bool running = item.job->status() == Job::Status::running;
    const std::optional<double> progress = item.job->monitor().progress();
    if (running && progress) {
        // Maps 0 to 100 percent onto 5 to 100, so a job that has just started already shows a
        // short line. A progress of 50 gives 52.5 and the bar value 525; 0 gives 50 and 100 gives
        // 1000. The clamp below keeps values outside that span within the bar's range.
        const double shown = *progress * 0.95 + 5;
        progressIndicator->setValue(
            static_cast<int>(std::lround(std::clamp(shown, 0.0, 100.0) * kProgressScale)));
        progressIndicator->show();
    } else {
        progressIndicator->hide();
    }

    // Once canceled, a job may still be running for a while; the button goes at once, so it cannot
    // be pressed again meanwhile.
    cancelButton->setHidden(item.job->monitor().state() == JobMonitorState::canceled || !running);
}

void ActivityManagerTableCellView::setBackgroundStyle(BackgroundStyle style) {
    // The controller sets the style of every row at each refresh, so an unchanged style must not
    // cost new palettes.
    if (style == backgroundStyle_)
        return;
    backgroundStyle_ = style;
    applyColors();
}

void ActivityManagerTableCellView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The desktop turned light or dark.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

// Sets the three labels' colours from the cell's own palette. Only the labels' palettes change
// here, not the cell's, so changeEvent() does not call this again in a loop.
void ActivityManagerTableCellView::applyColors() {
    const Theme& theme = Theme::shared();
    const bool selected = backgroundStyle_ == BackgroundStyle::emphasized;
    setTextColor(jobNameTextField, selected ? theme.tableViewSelectedTextColor : theme.tableViewTextColor,
                 palette());
    const ThemeColor& details = selected ? theme.tableViewSelectedText30Color : theme.tableViewText30Color;
    setTextColor(jobDetailsTextField, details, palette());
    setTextColor(finishTimeTextField, details, palette());
}
