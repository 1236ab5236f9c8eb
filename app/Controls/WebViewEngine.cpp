#include "Controls/WebViewEngine.h"

#include <QLibrary>

#include "Platform/BundleResources.h"
#include "Platform/Log.h"

namespace {

constexpr const char* moduleName = "libtarn_webview.so";

// Beside the application (or in its private library folder) once installed; in the build tree, where the
// build put it.
QString modulePath() {
    if (std::optional<QString> installed = resourcePath(QString::fromLatin1(moduleName)))
        return *installed;
    return QStringLiteral(TARN_WEBVIEW_MODULE);
}

const WebViewEngine* load() {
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
