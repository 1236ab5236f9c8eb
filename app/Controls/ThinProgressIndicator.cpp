/*
 * Draws a progress strip and moves it through at most one ProgressBarAnimation, which the bar
 * owns. animate() creates the animation, its ticks write the value through setDoubleValue(), and
 * each write asks for a repaint. When a glide ends at the maximum, a queued call starts fadeOut(),
 * which hides the bar. Starting a new value or resetting first stops a running fade, since its end
 * would hide the bar again.
 */
#include "Controls/ThinProgressIndicator.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEasingCurve>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>

#include "Services/ThemeColor.h"

ThinProgressIndicator::ThinProgressIndicator(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Defined here because the unique_ptr needs the complete ProgressBarAnimation to delete it, and
// the class body in the header has only its forward declaration.
ThinProgressIndicator::~ThinProgressIndicator() = default;

void ThinProgressIndicator::setMinValue(double value) {
    minValue_ = value;
    update();
}

void ThinProgressIndicator::setMaxValue(double value) {
    maxValue_ = value;
    update();
}

void ThinProgressIndicator::setDoubleValue(double value) {
    doubleValue_ = value;
    update();
}

void ThinProgressIndicator::animate(double value) {
    stopFade();
    setVisible(true);
    inProgress_ = value != minValue_ && value != maxValue_;
    if (animation_) {
        // The target of the last glide counts, also when that glide is over. During a glide from 0
        // to 60, a request for 80 jumps to 60 and glides on from there, while a request for 40
        // jumps straight to 40 without a glide.
        const double previousTarget = animation_->newProgress();
        animation_->stop();
        animation_.reset();
        if (previousTarget > value) {
            setDoubleValue(value);
            return;
        }
        setDoubleValue(previousTarget);
    }
    // The constructor reads the bar's present value as its start, so the jump above has to come
    // first.
    animation_ = std::make_unique<ProgressBarAnimation>(this, value);
    animation_->start();
}

void ThinProgressIndicator::reset() {
    stopFade();
    setVisible(false);
    inProgress_ = false;
    setDoubleValue(minValue_);
}

void ThinProgressIndicator::fadeOut() {
    if (isHidden() || fade_)
        return;
    if (!opacity_) {
        // Made on the first fade and reused by later ones; the widget owns the effect once it is
        // set.
        opacity_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(opacity_);
    }
    opacity_->setOpacity(1);
    auto* fade = new QPropertyAnimation(opacity_, "opacity", this);
    fade->setDuration(kFadeMilliseconds);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QAbstractAnimation::finished, this, [this] {
        setVisible(false);
        // Restored after hiding, so that the bar is opaque when it is next shown.
        opacity_->setOpacity(1);
    });
    // A QPointer, since the animation deletes itself after stopping and the pointer then clears
    // itself.
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ThinProgressIndicator::stopFade() {
    if (fade_)
        fade_->stop();
    if (opacity_)
        opacity_->setOpacity(1);
}

void ThinProgressIndicator::paintEvent(QPaintEvent*) {
    // Keeps the division below from a zero maximum; written this way it also turns away NaN.
    if (!(maxValue_ > 0))
        return;
    const double width = std::clamp(doubleValue_ / maxValue_, 0.0, 1.0) * this->width();
    if (width <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width, height()), 2, 2);
    static const ThemeColor accent = ThemeColor::platform(ThemeColor::PlatformColor::controlAccent);
    painter.fillPath(path, accent.resolve(this));
}

ProgressBarAnimation::ProgressBarAnimation(ThinProgressIndicator* progressIndicator, double newProgress)
    : progressIndicator_(progressIndicator)
    , initialProgress_(progressIndicator ? progressIndicator->doubleValue() : 0)
    , newProgress_(newProgress) {
    setDuration(kDurationMilliseconds);
    setEasingCurve(QEasingCurve::InOutQuad);
    setStartValue(0.0);
    setEndValue(1.0);
    // finished() is emitted only when the animation runs to its end, never for stop().
    connect(this, &QAbstractAnimation::finished, this, [this] { animationDidEnd(); });
}

void ProgressBarAnimation::updateCurrentValue(const QVariant& value) {
    if (!progressIndicator_)
        return;
    // The animated value is an eased share from 0 to 1: going from 20 to 80, a share of 0.5 gives
    // 50.
    progressIndicator_->setDoubleValue(initialProgress_ +
                                       (newProgress_ - initialProgress_) * value.toDouble());
}

void ProgressBarAnimation::animationDidEnd() {
    QPointer<ThinProgressIndicator> bar = progressIndicator_;
    const double target = newProgress_;
    // The call is queued on the application and carries copies, so it still works if this
    // animation has been replaced by then. The maximum is read when the call runs, not when the
    // glide ended.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [bar, target] {
            if (bar && target == bar->maxValue())
                bar->fadeOut();
        },
        Qt::QueuedConnection);
}
