#pragma once

// Moves a ThinProgressIndicator from its value at creation to a new value over half a second, easing in
// and out. When it runs to its end at the bar's maximum, it fades the bar out; an animation stopped early
// does nothing more. The bar is held weakly: a bar that goes away is simply no longer updated.

#include <QPointer>
#include <QVariantAnimation>

class ThinProgressIndicator;

class ProgressBarAnimation : public QVariantAnimation {
    Q_OBJECT
public:
    static constexpr int kDurationMilliseconds = 500;

    ProgressBarAnimation(ThinProgressIndicator* progressIndicator, double newProgress);

    ThinProgressIndicator* progressIndicator() const { return progressIndicator_; }
    double initialProgress() const { return initialProgress_; }
    double newProgress() const { return newProgress_; }

protected:
    void updateCurrentValue(const QVariant& value) override;

private:
    void animationDidEnd();

    QPointer<ThinProgressIndicator> progressIndicator_;
    double initialProgress_;
    double newProgress_;
};
