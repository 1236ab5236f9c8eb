#pragma once

// A web page that runs scripts (Qt WebEngine) and shows no context menu on a right click. Its owner
// installs one user script, run at the end of every document in the main frame, loads HTML text without a
// base address and calls functions of the page with runJavaScript(). The page itself comes from the web
// view module (Controls/WebViewEngine.h), so the header offers a plain widget. Main thread.

#include <functional>
#include <optional>

#include <QImage>
#include <QString>
#include <QWidget>

struct WebViewEngine;

class WebViewWithoutContextMenu : public QWidget {
    Q_OBJECT
public:
    explicit WebViewWithoutContextMenu(QWidget* parent = nullptr);
    ~WebViewWithoutContextMenu() override;

    // Replaces the user script of every later load.
    void setUserScript(const QString& source);
    void loadHtml(const QString& html);
    // Runs script in the page; done gets the error text of a script that threw, or an empty text.
    void runJavaScript(const QString& script, std::function<void(const QString& error)> done = {});
    // The page as it was last drawn.
    QImage renderedImage() const;
    // Why no page can be shown (the engine may not start in this process, or its module is missing), in
    // the words its owner shows instead; none when the page works.
    const std::optional<QString>& startFailure() const { return startFailure_; }

signals:
    void loadFinished(bool ok);

private:
    std::optional<QString> startFailure_;
    const WebViewEngine* engine_ = nullptr;
    QWidget* view_ = nullptr;
};
