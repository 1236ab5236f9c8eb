#pragma once

// The small spinning indicator of an operation in progress: twelve ticks that turn while it animates.

#include <QTimer>
#include <QWidget>

class SpinningProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit SpinningProgressIndicator(QWidget* parent = nullptr);

    bool isAnimating() const { return timer_.isActive(); }
    void startAnimation();
    void stopAnimation();

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int step_ = 0;
};
