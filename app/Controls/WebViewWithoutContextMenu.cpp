/*
 * Puts the web view made by the engine module inside a plain widget and passes calls on through
 * the module's function table. The constructor settles once whether there is an engine. Without
 * one the setters do nothing, while runJavaScript still answers its caller with an error text.
 */
#include "Controls/WebViewWithoutContextMenu.h"

#include <QVBoxLayout>

#include "Controls/WebViewEngine.h"
#include "Platform/WebEngineStart.h"

// The initializers rely on startFailure_ being declared before engine_: a refusal must be known
// first, since it keeps the module from being loaded at all.
WebViewWithoutContextMenu::WebViewWithoutContextMenu(QWidget* parent)
    : QWidget(parent)
    , startFailure_(WebEngineStart::refusal())
    , engine_(startFailure_ ? nullptr : webViewEngine()) {
    if (!engine_ && !startFailure_)
        startFailure_ = QStringLiteral("This page cannot be shown: the web engine of Tarn is not installed.");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without an engine the page stays empty; its owner shows why.
    view_ = engine_ ? engine_->makeView(this) : new QWidget(this);
    layout->addWidget(view_);
    // Connected by signal text, because view_ is known here only as a QWidget, which has no
    // loadFinished to name.
    if (engine_)
        connect(view_, SIGNAL(loadFinished(bool)), this, SIGNAL(loadFinished(bool)));
}

WebViewWithoutContextMenu::~WebViewWithoutContextMenu() = default;

void WebViewWithoutContextMenu::setUserScript(const QString& source) {
    if (engine_)
        engine_->setUserScript(view_, source);
}

void WebViewWithoutContextMenu::loadHtml(const QString& html) {
    if (engine_)
        engine_->loadHtml(view_, html);
}

void WebViewWithoutContextMenu::runJavaScript(const QString& script,
                                              std::function<void(const QString&)> done) {
    if (!engine_) {
        if (done)
            done(QStringLiteral("no web view"));
        return;
    }
    // A thrown error comes back as its text, so that the caller can report it.
    const QString guarded =
        QStringLiteral("(function () { try { ") + script +
        QStringLiteral("\n; return ''; } catch (e) { return String(e) || 'error'; } })()");
    // The line break after script keeps a trailing // comment in it from swallowing the return.
    // For example, a script that throws new Error('x') gives "Error: x".
    engine_->runJavaScript(view_, guarded, [done = std::move(done)](const QVariant& result) {
        if (done)
            done(result.toString());
    });
}

QImage WebViewWithoutContextMenu::renderedImage() const {
    return view_->grab().toImage();
}
