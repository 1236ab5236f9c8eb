#pragma once

// The notice shown in place of content that is not displayed (nothing selected, a file too large to
// show): a picture, then an optional title, subtitle and button, centred in its space. A new notice shows
// only its picture; each text shows its control once set and hides it again when cleared. Main thread.

#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class FallbackView : public QWidget {
public:
    explicit FallbackView(QWidget* parent = nullptr);

    // Called after every layout pass.
    std::function<void()> heightChanged;
    // Run by the button; nothing without one.
    std::function<void()> buttonClicked;

    void setTitle(const std::optional<QString>& title);
    void setSubtitle(const std::optional<QString>& subtitle);
    void setButtonTitle(const std::optional<QString>& title);
    const std::optional<QString>& title() const { return title_; }
    const std::optional<QString>& subtitle() const { return subtitle_; }
    const std::optional<QString>& buttonTitle() const { return buttonTitle_; }

    QLabel* imageView = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* subtitleLabel = nullptr;
    QPushButton* button = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<QString> title_;
    std::optional<QString> subtitle_;
    std::optional<QString> buttonTitle_;
};
