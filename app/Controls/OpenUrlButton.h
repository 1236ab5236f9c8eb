#pragma once

// A button that opens a fixed web address in the default browser when clicked, without controller code:
// the owner sets url. Only http and https addresses are opened; anything else (other schemes, text that
// is no valid address, no address) does nothing. The button's clicked signal is never sent.

#include <optional>

#include <QPushButton>
#include <QString>

class OpenUrlButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    const std::optional<QString>& url() const { return url_; }
    void setUrl(std::optional<QString> url) { url_ = std::move(url); }

    // What a click does: opens url and answers true, or answers false when there is nothing to open.
    bool sendAction();
    // Whether text is an http or https address that may be opened.
    static bool isOpenableUrl(const QString& text);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    std::optional<QString> url_;
};
