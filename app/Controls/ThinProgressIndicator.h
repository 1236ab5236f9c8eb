#pragma once

// The hair-thin progress bar along the bottom of the repository window's status bar: a single rounded
// strip in the accent colour, no track. Every change of value glides to the new value (see
// ProgressBarAnimation below), never backwards after an earlier glide, and a bar that reaches its maximum
// fades out when the glide ends.

#include <memory>

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>

class ProgressBarAnimation;

class ThinProgressIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMilliseconds = 250;

    explicit ThinProgressIndicator(QWidget* parent = nullptr);
    ~ThinProgressIndicator() override;

    double minValue() const { return minValue_; }
    double maxValue() const { return maxValue_; }
    void setMinValue(double value);
    void setMaxValue(double value);
    double doubleValue() const { return doubleValue_; }
    // Sets the value at once and redraws.
    void setDoubleValue(double value);

    // The latest value animation; kept after it ends, replaced by the next one.
    ProgressBarAnimation* animation() const { return animation_.get(); }
    // The last requested value lies strictly between the minimum and the maximum.
    bool inProgress() const { return inProgress_; }
    bool allowsVibrancy() const { return false; }

    // Shows the bar and glides it to value.
    void animate(double value);
    // Hides the bar and sets the minimum at once; a running animation is left alone.
    void reset();
    // Hides the bar with a short fade.
    void fadeOut();

    QSize sizeHint() const override { return QSize(100, 2); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void stopFade();

    double minValue_ = 0;
    double maxValue_ = 100;
    double doubleValue_ = 0;
    std::unique_ptr<ProgressBarAnimation> animation_;
    bool inProgress_ = false;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QPointer<QPropertyAnimation> fade_;
};

// Moves a ThinProgressIndicator from its value at creation to a new value over half a second, easing in
// and out. When it runs to its end at the bar's maximum, it fades the bar out; an animation stopped early
// does nothing more. The bar is held weakly: a bar that goes away is simply no longer updated.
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
