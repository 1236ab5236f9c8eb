#include "Controls/WebViewEngine.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include "Platform/BundleResources.h"
#include "Platform/Log.h"

// Qt's own setter of the context that every OpenGL context of the program shares with; a web engine
// that finds one composes its pages with OpenGL.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

constexpr const char* moduleName = "libtarn_webview.so";

// Beside the application (or in its private library folder) once installed; in the build tree, where the
// build put it.
QString modulePath() {
    if (std::optional<QString> installed = resourcePath(QString::fromLatin1(moduleName)))
        return *installed;
    return QStringLiteral(TARN_WEBVIEW_MODULE);
}

// The shared OpenGL context is made only now, before the web engine starts: made at launch it would load
// the OpenGL driver (tens of megabytes resident) into every run, most of which never show a web page.
void shareOpenGLContexts() {
    if (QOpenGLContext::globalShareContext())
        return;
    // As Qt does at launch: the engine reads the context even where OpenGL is missing, so a context that
    // cannot be made is shared all the same (the engine then draws without OpenGL).
    auto* context = new QOpenGLContext(qApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create())
        TARN_LOG_WARNING("No OpenGL context for the web pages: they are drawn without it");
    qt_gl_set_global_share_context(context);
}

const WebViewEngine* load() {
    shareOpenGLContexts();
    // Never unloaded: the views it makes live until the application ends.
    auto* library = new QLibrary(modulePath());
    using Entry = const WebViewEngine* (*)();
    const auto entry = reinterpret_cast<Entry>(library->resolve("tarn_web_view_engine"));
    if (!entry) {
        TARN_LOG_ERROR("The web view module cannot be loaded: {}", library->errorString());
        return nullptr;
    }
    return entry();
}

} // namespace

const WebViewEngine* webViewEngine() {
    static const WebViewEngine* engine = load();
    return engine;
}
