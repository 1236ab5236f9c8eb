/*
 * Animates a fraction from 0 to 1 and turns each eased step into a bar value between the progress
 * read at construction and the target. The natural end queues one last check that may fade the bar
 * out.
 */
#include "Controls/ProgressBarAnimation.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QMetaObject>

#include "Controls/ThinProgressIndicator.h"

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
    // From 0.2 to 0.6, a fraction of 0.5 gives 0.4; a lower target moves the bar backwards by the
    // same formula.
    progressIndicator_->setDoubleValue(initialProgress_ +
                                       (newProgress_ - initialProgress_) * value.toDouble());
}

void ProgressBarAnimation::animationDidEnd() {
    // The queued call gets copies rather than this, because the animation may be deleted before
    // the event loop reaches it.
    QPointer<ThinProgressIndicator> bar = progressIndicator_;
    const double target = newProgress_;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [bar, target] {
            // Compares the target, not the bar's value, which interpolation may leave a rounding
            // error away from the maximum.
            if (bar && target == bar->maxValue())
                bar->fadeOut();
        },
        Qt::QueuedConnection);
}
