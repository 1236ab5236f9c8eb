#pragma once

// The text cursor blinks while the user works and rests after a spell without input, shown steadily, as the
// desktop's own toolkits let it: a blinking cursor wakes the application twice a second, also in a window
// left alone for hours. A key, a click, a wheel turn or a focus change sets it blinking again; the rest's
// timer runs only while a text field has the focus. A platform whose cursor does not blink is left as it
// is. Main thread.

#include <chrono>

#include <QObject>
#include <QTimer>

class CursorBlinkRest : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRestAfter{4000};

    // Watches the input of the whole application; the cursor rests after rest_after without any.
    explicit CursorBlinkRest(std::chrono::milliseconds rest_after, QObject* parent = nullptr);
    // Gives the cursor back its blinking.
    ~CursorBlinkRest() override;

    // From now on the cursor of every text field rests after kRestAfter without input; once per run.
    static void install();

    bool resting() const { return resting_; }
    // The cursor of a focused text field blinks and will rest.
    bool waiting() const { return restTimer_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wake();
    void rest();

    const int flashTime_;
    QTimer restTimer_;
    bool resting_ = false;
};
