#include "Controls/WebViewWithoutContextMenu.h"

#include <QContextMenuEvent>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

class ViewWithoutMenu : public QWebEngineView {
public:
    using QWebEngineView::QWebEngineView;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
};

QWebEngineView* engineView(QWidget* view) {
    return static_cast<QWebEngineView*>(view);
}

} // namespace

WebViewWithoutContextMenu::WebViewWithoutContextMenu(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new ViewWithoutMenu(this);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(view);
    view_ = view;
    connect(view, &QWebEngineView::loadFinished, this, &WebViewWithoutContextMenu::loadFinished);
}

WebViewWithoutContextMenu::~WebViewWithoutContextMenu() = default;

void WebViewWithoutContextMenu::setUserScript(const QString& source) {
    QWebEngineScriptCollection& scripts = engineView(view_)->page()->scripts();
    scripts.clear();
    QWebEngineScript script;
    script.setName(QStringLiteral("userScript"));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

void WebViewWithoutContextMenu::loadHtml(const QString& html) {
    engineView(view_)->setHtml(html);
}

void WebViewWithoutContextMenu::runJavaScript(const QString& script,
                                              std::function<void(const QString&)> done) {
    // A thrown error comes back as its text, so that the caller can report it.
    const QString guarded =
        QStringLiteral("(function () { try { ") + script +
        QStringLiteral("\n; return ''; } catch (e) { return String(e) || 'error'; } })()");
    engineView(view_)->page()->runJavaScript(guarded, [done = std::move(done)](const QVariant& result) {
        if (done)
            done(result.toString());
    });
}

QImage WebViewWithoutContextMenu::renderedImage() const {
    return view_->grab().toImage();
}
