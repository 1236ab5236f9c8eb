// GIO first: its headers use the word that Qt defines as a keyword macro.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "Platform/DesktopOpen.h"

#include <algorithm>
#include <memory>
#include <set>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "Platform/DesktopStandIn.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"

namespace {

// Gives back the one reference that GIO hands to the caller with a new object or a
// default-application lookup.
template <typename T> struct GObjectDeleter {
    void operator()(T* object) const {
        if (object)
            g_object_unref(object);
    }
};
template <typename T> using GObjectPointer = std::unique_ptr<T, GObjectDeleter<T>>;

// Text allocated by GLib has to be released with g_free, not with delete.
struct GFreeDeleter {
    void operator()(void* value) const { g_free(value); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

QString fromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// Copies the texts out, so the result outlives info. The id, name and icon object still belong to
// info; only the icon's text form is a new string to free. A missing name or icon text becomes an
// empty string.
DesktopApplication application(GAppInfo* info) {
    DesktopApplication result{fromUtf8(g_app_info_get_id(info)), fromUtf8(g_app_info_get_name(info)), {}};
    if (GIcon* icon = g_app_info_get_icon(info)) {
        const GText text(g_icon_to_string(icon));
        result.icon = fromUtf8(text.get());
    }
    return result;
}

// Keeps GIO's order. Applications without an id are left out, because the id is what openWith,
// schemeHandlers and applications later identify them by.
std::vector<DesktopApplication> applicationsForType(const QString& type) {
    std::vector<DesktopApplication> result;
    GList* list = g_app_info_get_all_for_type(type.toUtf8().constData());
    for (GList* item = list; item; item = item->next) {
        auto* info = static_cast<GAppInfo*>(item->data);
        if (g_app_info_get_id(info))
            result.push_back(application(info));
    }
    // Releases the list and the reference to each application in it; the result holds copies by
    // now.
    g_list_free_full(list, g_object_unref);
    return result;
}

// Starts info once with all the paths, in their order. True means that the start succeeded, not
// that the application could read the files.
bool launch(GAppInfo* info, const QStringList& paths) {
    GList* files = nullptr;
    for (const QString& path : paths)
        files = g_list_append(files, g_file_new_for_path(FileNameBytes::encode(path).constData()));
    GError* error = nullptr;
    const bool launched = g_app_info_launch(info, files, nullptr, &error);
    g_list_free_full(files, g_object_unref);
    if (!launched) {
        TARN_LOG_ERROR("Cannot open {} with '{}': {}", paths.join(QStringLiteral(", ")),
                       fromUtf8(g_app_info_get_id(info)), fromUtf8(error ? error->message : nullptr));
        g_clear_error(&error);
    }
    return launched;
}

// The folders that hold paths, each once, in order; a folder stands for itself.
QStringList holdingFolders(const QStringList& paths) {
    // For the files /a/x and /a/y and the folder /b this gives /a, /b. A path that does not exist
    // counts as a file, so its parent is taken.
    QStringList folders;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        if (!folders.contains(folder))
            folders.push_back(folder);
    }
    return folders;
}

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");

} // namespace

namespace DesktopOpen {

// The bound of 128 is needed because isLetter and isLetterOrNumber also accept characters such as
// "é". "x-github-client" passes, "3d" fails on its first character and "a_b" on the underscore.
// The empty check has to come before scheme[0] is read.
bool isValidUrlScheme(const QString& scheme) {
    if (scheme.isEmpty() || !(scheme[0].isLetter() && scheme[0].unicode() < 128))
        return false;
    for (const QChar character : scheme) {
        const bool ascii = character.unicode() < 128;
        if (!(ascii &&
              (character.isLetterOrNumber() || character == u'+' || character == u'-' || character == u'.')))
            return false;
    }
    return true;
}

std::vector<DesktopApplication> schemeHandlers(const QString& scheme) {
    if (!isValidUrlScheme(scheme))
        return {};
    std::vector<DesktopApplication> found = applicationsForType(QStringLiteral("x-scheme-handler/") + scheme);
    std::vector<DesktopApplication> unique;
    std::set<QString> seen;
    // insert reports true only for an id not seen before, so the first of several equal ids stays.
    for (DesktopApplication& application : found)
        if (seen.insert(application.id).second)
            unique.push_back(std::move(application));
    if (unique.empty())
        TARN_LOG_WARNING("Cannot find applications for '{}'", scheme);
    // Names compare by character code, so "Zed" comes before "atom".
    std::stable_sort(unique.begin(), unique.end(),
                     [](const DesktopApplication& left, const DesktopApplication& right) {
                         return QString::compare(left.name, right.name, Qt::CaseSensitive) < 0;
                     });
    return unique;
}

// An invalid scheme never reaches GIO: it leaves info null and ends in the same warning as a
// scheme without a default.
std::optional<QString> defaultSchemeHandler(const QString& scheme) {
    GObjectPointer<GAppInfo> info(isValidUrlScheme(scheme)
                                      ? g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData())
                                      : nullptr);
    if (!info || !g_app_info_get_id(info.get())) {
        TARN_LOG_WARNING("Cannot find default application for '{}'", scheme);
        return std::nullopt;
    }
    return fromUtf8(g_app_info_get_id(info.get()));
}

// Looking the entry up first doubles as the check that the application exists, as GIO returns null
// for an unknown id. An invalid scheme takes the same failing path, before any association is
// changed.
bool setDefaultSchemeHandler(const QString& scheme, const QString& applicationId) {
    GObjectPointer<GDesktopAppInfo> info(
        isValidUrlScheme(scheme) ? g_desktop_app_info_new(applicationId.toUtf8().constData()) : nullptr);
    if (!info) {
        TARN_LOG_ERROR("Can not update '{}'. Error: 'no application {}'", scheme, applicationId);
        return false;
    }
    GError* error = nullptr;
    const QByteArray type = (QStringLiteral("x-scheme-handler/") + scheme).toUtf8();
    // Changes the current user's associations, not those of the whole system.
    if (!g_app_info_set_as_default_for_type(G_APP_INFO(info.get()), type.constData(), &error)) {
        TARN_LOG_ERROR("Can not update '{}'. Error: '{}'", scheme,
                       fromUtf8(error ? error->message : nullptr));
        g_clear_error(&error);
        return false;
    }
    return true;
}

QString contentType(const QString& path) {
    const QByteArray encoded = FileNameBytes::encode(path);
    const GObjectPointer<GFile> file(g_file_new_for_path(encoded.constData()));
    const GObjectPointer<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                           G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    // The query fails for a file that is missing or cannot be reached, which leaves info null. The
    // guess below then gets no file data and goes by the name alone, so a deleted "a.png" can
    // still be typed as an image.
    if (info && g_file_info_get_content_type(info.get()))
        return fromUtf8(g_file_info_get_content_type(info.get()));
    const GText guessed(g_content_type_guess(encoded.constData(), nullptr, 0, nullptr));
    return fromUtf8(guessed.get());
}

// FALSE also admits applications that take only local paths and no URIs. The same holds for the
// lookup in openWithDefaultApplication.
std::optional<DesktopApplication> defaultApplication(const QString& path) {
    const GObjectPointer<GAppInfo> info(
        g_app_info_get_default_for_type(contentType(path).toUtf8().constData(), FALSE));
    if (!info || !g_app_info_get_id(info.get()))
        return std::nullopt;
    return application(info.get());
}

// Starts with the first path's applications and strikes out those that a later path lacks. If the
// first file can be opened by A, B and C and the second by C and A, the result is A, C: erasing
// keeps the first path's order.
std::vector<DesktopApplication> applications(const QStringList& paths) {
    if (paths.isEmpty())
        return {};
    std::vector<DesktopApplication> result = applicationsForType(contentType(paths.front()));
    for (qsizetype index = 1; index < paths.size(); ++index) {
        std::set<QString> ids;
        for (const DesktopApplication& other : applicationsForType(contentType(paths[index])))
            ids.insert(other.id);
        std::erase_if(result, [&](const DesktopApplication& app) { return !ids.count(app.id); });
    }
    return result;
}

bool openWith(const DesktopApplication& application, const QStringList& paths) {
    if (const auto taken =
            DesktopStandIn::take({DesktopStandIn::Request::Kind::openWith, application.id, paths}))
        return *taken;
    // A DesktopApplication holds only texts, so the entry is loaded anew from its id and may have
    // gone since it was listed.
    const GObjectPointer<GDesktopAppInfo> info(g_desktop_app_info_new(application.id.toUtf8().constData()));
    if (!info) {
        TARN_LOG_ERROR("No application '{}'", application.id);
        return false;
    }
    return launch(G_APP_INFO(info.get()), paths);
}

bool openWithDefaultApplication(const QStringList& paths) {
    if (const auto taken =
            DesktopStandIn::take({DesktopStandIn::Request::Kind::openWithDefaultApplication, {}, paths}))
        return *taken;
    // One launch per application, with its files in the order given: an editor opens them together
    // instead of being started once for each.
    struct Group {
        GObjectPointer<GAppInfo> info;
        QStringList paths;
    };
    std::vector<Group> groups;
    bool opened = true;
    for (const QString& path : paths) {
        GObjectPointer<GAppInfo> info(
            g_app_info_get_default_for_type(contentType(path).toUtf8().constData(), FALSE));
        if (!info) {
            TARN_LOG_ERROR("No application opens '{}'", path);
            opened = false;
            continue;
        }
        // Each lookup returns its own reference and possibly its own object, so applications are
        // compared by g_app_info_equal and not by pointer.
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& group) {
            return g_app_info_equal(group.info.get(), info.get());
        });
        if (same != groups.end())
            same->paths << path;
        else
            groups.push_back({std::move(info), {path}});
    }
    // launch stands left of && so that it runs for every group, even after an earlier failure.
    for (const Group& group : groups)
        opened = launch(group.info.get(), group.paths) && opened;
    return opened;
}

// If /home/u exists but /home/u/gone does not, "/home/u/gone/a.txt" gives "/home/u". An empty path
// gives none.
std::optional<QString> nearestExisting(const QString& path) {
    QString current = QDir::cleanPath(path);
    while (!current.isEmpty()) {
        if (QFileInfo::exists(current))
            return current;
        const QString parent = QFileInfo(current).path();
        // "/" and "." are their own parents; without this check the climb could loop forever
        // there.
        if (parent == current)
            break;
        current = parent;
    }
    return std::nullopt;
}

void revealInFileManager(const QStringList& paths, const QDBusConnection& bus) {
    if (DesktopStandIn::take({DesktopStandIn::Request::Kind::revealInFileManager, {}, paths}))
        return;
    QStringList shown = paths;
    if (paths.size() == 1) {
        const std::optional<QString> existing = nearestExisting(paths.front());
        if (!existing)
            return;
        shown = {*existing};
    }
    if (shown.isEmpty())
        return;
    // Captures the list by value, because the watcher below may call it after this function has
    // returned.
    const auto openFolders = [shown] { openWithDefaultApplication(holdingFolders(shown)); };

    QDBusConnectionInterface* busInterface = bus.isConnected() ? bus.interface() : nullptr;
    // The service counts as available when it runs already or when the bus can start it on demand.
    // A closed connection leaves busInterface null and so leads to the folders.
    const bool available =
        busInterface && (busInterface->isServiceRegistered(kFileManagerService).value() ||
                         busInterface->activatableServiceNames().value().contains(kFileManagerService));
    if (!available) {
        openFolders();
        return;
    }
    QStringList uris;
    for (const QString& path : shown)
        uris.push_back(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
    QDBusMessage message =
        QDBusMessage::createMethodCall(kFileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                       kFileManagerService, QStringLiteral("ShowItems"));
    message << uris << QString();
    // Asynchronous, so that a slow file manager never holds the window; a refusal falls back.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
    // The watcher has no parent and must release itself. deleteLater waits for the event loop,
    // since the object is still emitting its signal here.
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, [openFolders](QDBusPendingCallWatcher* call) {
            if (call->isError()) {
                TARN_LOG_WARNING("The file manager did not show the files: {}", call->error().message());
                openFolders();
            }
            call->deleteLater();
        });
}

bool openUrl(const QUrl& url) {
    const std::optional<bool> taken =
        DesktopStandIn::take({DesktopStandIn::Request::Kind::openUrl, url.toString(), {}});
    if (taken ? *taken : QDesktopServices::openUrl(url))
        return true;
    TARN_LOG_ERROR("Cannot open {} in the browser", url.toString(QUrl::RemoveQuery));
    return false;
}

} // namespace DesktopOpen
