#pragma once

// The part of a web page that needs Qt WebEngine. It is built as a module of its own ("libtarn_webview.so",
// Controls/WebViewEngineModule.cpp) and loaded when the first web page is made, so that the application
// loads Qt WebEngine and the libraries it brings (tens of megabytes resident) only once it shows one.
// Main thread.

#include <functional>

#include <QString>
#include <QVariant>

class QWidget;

struct WebViewEngine {
    // A web view without a context menu, child of parent; it has the signal "loadFinished(bool)".
    QWidget* (*makeView)(QWidget* parent);
    // Replaces the user script run at the end of every later document in the main frame.
    void (*setUserScript)(QWidget* view, const QString& source);
    // Loads HTML text without a base address.
    void (*loadHtml)(QWidget* view, const QString& html);
    void (*runJavaScript)(QWidget* view, const QString& script, std::function<void(const QVariant&)> done);
};

// The module's functions, loading it on the first call; null (logged once) when it cannot be loaded.
const WebViewEngine* webViewEngine();
