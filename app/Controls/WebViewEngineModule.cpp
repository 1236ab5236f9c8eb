// Built into the web view module alone (see Controls/WebViewEngine.h): the only code that includes Qt
// WebEngine.

#include <QContextMenuEvent>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "Controls/WebViewEngine.h"

namespace {

class ViewWithoutMenu : public QWebEngineView {
public:
    using QWebEngineView::QWebEngineView;

protected:
    // Accepting the event ends it here; an ignored one would travel on to the parent widget, which
    // might open a menu of its own.
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
};

QWebEngineView* engineView(QWidget* view) {
    // The cast is unchecked, so view must be a widget that makeView returned.
    return static_cast<QWebEngineView*>(view);
}

QWidget* makeView(QWidget* parent) {
    auto* view = new ViewWithoutMenu(parent);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    return view;
}

void setUserScript(QWidget* view, const QString& source) {
    QWebEngineScriptCollection& scripts = engineView(view)->page()->scripts();
    // Emptied first, because insert only adds: without this the scripts of earlier calls would run
    // as well.
    scripts.clear();
    QWebEngineScript script;
    script.setName(QStringLiteral("userScript"));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    // The main world is the page's own, so what the script defines is visible to the page and to
    // runJavaScript below.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

void loadHtml(QWidget* view, const QString& html) {
    engineView(view)->setHtml(html);
}

void runJavaScript(QWidget* view, const QString& script, std::function<void(const QVariant&)> done) {
    engineView(view)->page()->runJavaScript(script, std::move(done));
}

} // namespace

// C linkage keeps the name unmangled, so that the application can look it up by its text.
extern "C" __attribute__((visibility("default"))) const WebViewEngine* tarn_web_view_engine() {
    // The values follow the field order of WebViewEngine.
    static const WebViewEngine engine{makeView, setUserScript, loadHtml, runJavaScript};
    return &engine;
}
