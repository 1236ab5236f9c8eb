/*
 * Turns the windows and workspaces of a session into JSON and back, and keeps that JSON in
 * session.json. save builds the object, dumps it and writes the file atomically; read parses the
 * file and gives the value to decode, which passes an object without a "windows" array on to
 * decodeLegacy. When a file with content cannot be used, read tries to move it aside before it
 * answers none, so that a later save does not replace it. Each workspace is also written with the
 * window fields of the previous form, filled from the current windows.
 */
#include "UI/WindowManager/Session.h"

#include <algorithm>

#include <QFile>
#include <QStandardPaths>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Platform/AtomicFile.h"
#include "Platform/FolderConsts.h"
#include "Platform/Log.h"
#include "Platform/StoredFileProblems.h"
#include "UI/WindowManager/SessionJson.h"

using nlohmann::json;
using SessionJson::member;

namespace {

// A window of the previous form: each workspace held its own windows with their tabs.
struct LegacyWindow {
    QRectF frame;
    bool isFullScreen = false;
    QStringList tabs;
    int64_t activeTabIndex = 0;

    // All four members are required. A window that lacks one, or has it in the wrong type, is left
    // out by LegacyWorkspace::decode without failing its workspace.
    static std::optional<LegacyWindow> decode(const json& value) {
        const auto frame = decodeFrame(member(value, "frame"));
        const auto isFullScreen = SessionJson::boolean(member(value, "isFullScreen"));
        auto tabs = SessionJson::stringArray(member(value, "tabs"));
        const auto activeTabIndex = SessionJson::integer(member(value, "activeTabIndex"));
        if (!frame || !isFullScreen || !tabs || !activeTabIndex)
            return std::nullopt;
        return LegacyWindow{*frame, *isFullScreen, std::move(*tabs), *activeTabIndex};
    }

    // Needed for saving too: workspaceJsonObject describes the tabs of a current workspace as one
    // window of this form.
    json jsonObject() const {
        return json{{"frame", frameJsonObject(frame)},
                    {"isFullScreen", isFullScreen},
                    {"tabs", SessionJson::textArray(tabs)},
                    {"activeTabIndex", activeTabIndex}};
    }
};

// A workspace of the previous form. activeWindowIndex counts within windows, and each window's
// activeTabIndex within its own tabs, so decodeLegacy has to add them up to get a position in the
// joined tab list.
struct LegacyWorkspace {
    QString name;
    std::vector<LegacyWindow> windows;
    int64_t activeWindowIndex = 0;

    static std::optional<LegacyWorkspace> decode(const json& value) {
        auto name = SessionJson::string(member(value, "name"));
        const json* windows = member(value, "windows");
        const auto activeWindowIndex = SessionJson::integer(member(value, "activeWindowIndex"));
        if (!name || !windows || !windows->is_array() || !activeWindowIndex) {
            TARN_LOG_WARNING("cannot decode workspace json");
            return std::nullopt;
        }
        LegacyWorkspace workspace{std::move(*name), {}, *activeWindowIndex};
        for (const json& element : *windows) {
            if (auto window = LegacyWindow::decode(element))
                workspace.windows.push_back(std::move(*window));
        }
        return workspace;
    }
};

QString fileUrl(const QString& path) {
    return FileManager::fileUrlText(path);
}

void keepUnreadable(const QString& path, const QString& reason) {
    // The next save would replace the file, and with it the tabs it may still hold for another build or
    // for the user to recover: it is kept aside first, and the user is told where.
    const QString why = reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
    if (const std::optional<QString> aside = moveFileAside(path)) {
        // Both texts go into one arg() call, which fills the places in a single pass. Chained
        // calls would replace a "%2" that happened to stand in the reason.
        StoredFileProblems::report(path,
                                   QStringLiteral("The windows and tabs of the last session could not be "
                                                  "read%1; the file was kept as \"%2\".")
                                       .arg(why, *aside));
        return;
    }
    StoredFileProblems::report(path,
                               QStringLiteral("The windows and tabs of the last session in \"%1\" could "
                                              "not be read%2.")
                                   .arg(path, why));
}

} // namespace

QRectF Session::defaultFrame() {
    // 1024 by 768, centred on the origin: -512 + 1024 / 2 and -384 + 768 / 2 are both 0.
    return QRectF(-512, -384, 1024, 768);
}

Session Session::defaultSession() {
    // There are no windows, so there is no active window index either.
    return Session{{},
                   std::nullopt,
                   {Workspace::make(QStringLiteral("Home")), Workspace::make(QStringLiteral("Work"))},
                   defaultFrame()};
}

const std::optional<QString>& Session::sessionFileUrl() {
    // Worked out once, on the first call, which also creates the folder. A failure is kept as
    // well: if the folder could not be created, the session has no file until the application
    // starts again.
    static const std::optional<QString> url = []() -> std::optional<QString> {
        if (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).isEmpty()) {
            TARN_LOG_ERROR("Cannot find applicationSupportDirectory in userDomainMask");
            return std::nullopt;
        }
        const QString folder = Consts::Folders::applicationSupport();
        QString error;
        if (!FileManager::createDirectory(folder, &error)) {
            TARN_LOG_ERROR("createDirectory failed: {}", error);
            return std::nullopt;
        }
        return folder + QStringLiteral("/session.json");
    }();
    return url;
}

// Writing

json frameJsonObject(const QRectF& frame) {
    return json{{"x", frame.x()}, {"y", frame.y()}, {"width", frame.width()}, {"height", frame.height()}};
}

// Null answers none, so the result of member() can be passed in unchecked. One missing or
// non-numeric side rejects the whole frame; callers then drop the window or fall back to
// defaultFrame().
std::optional<QRectF> decodeFrame(const json* value) {
    if (!value)
        return std::nullopt;
    const auto x = SessionJson::number(member(*value, "x"));
    const auto y = SessionJson::number(member(*value, "y"));
    const auto width = SessionJson::number(member(*value, "width"));
    const auto height = SessionJson::number(member(*value, "height"));
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRectF(*x, *y, *width, *height);
}

// The workspace's own fields plus "windows" and "activeWindowIndex" as the previous form has them.
// A workspace with tabs gets exactly one window holding all of them; one without tabs gets an
// empty list and the index -1.
json Session::workspaceJsonObject(const Workspace& workspace) const {
    json object = workspace.jsonObject();
    json windowList = json::array();
    if (!workspace.tabs.isEmpty()) {
        // The frame for a workspace that no window shows: the last window's, not full screen. The
        // loop replaces both with those of the first window that shows this workspace.
        LegacyWindow window{lastWindowFrame, false, workspace.tabs, workspace.activeTabIndex};
        for (const SessionWindow& shown : windows) {
            if (shown.workspaceId == workspace.id) {
                window.frame = shown.frame;
                window.isFullScreen = shown.isFullScreen;
                break;
            }
        }
        windowList.push_back(window.jsonObject());
    }
    // The list is tested here before the next line moves it away.
    object["activeWindowIndex"] = windowList.empty() ? -1 : 0;
    object["windows"] = std::move(windowList);
    return object;
}

int64_t Session::activeWorkspaceIndex() const {
    std::vector<const SessionWindow*> candidates;
    // The active window is tried first and then all windows in order, so a missing or out-of-range
    // index can still lead to a workspace. The active one is in the list twice, which changes
    // nothing.
    if (activeWindowIndex && *activeWindowIndex >= 0 && *activeWindowIndex < int64_t(windows.size()))
        candidates.push_back(&windows[*activeWindowIndex]);
    for (const SessionWindow& window : windows)
        candidates.push_back(&window);
    for (const SessionWindow* window : candidates) {
        int64_t position = 0;
        for (const Workspace& workspace : workspaces) {
            if (!workspace.name)
                continue;
            if (workspace.id == window->workspaceId)
                return position;
            ++position;
        }
    }
    return 0;
}

json Session::jsonObject() const {
    json windowList = json::array();
    for (const SessionWindow& window : windows) {
        windowList.push_back(json{{"frame", frameJsonObject(window.frame)},
                                  {"isFullScreen", window.isFullScreen},
                                  {"workspaceId", SessionJson::text(window.workspaceId)}});
    }
    json workspaceList = json::array();
    for (const Workspace& workspace : workspaces)
        workspaceList.push_back(workspaceJsonObject(workspace));
    json object{{"windows", std::move(windowList)},
                {"workspaces", std::move(workspaceList)},
                {"activeWorkspaceIndex", activeWorkspaceIndex()},
                {"lastWindowFrame", frameJsonObject(lastWindowFrame)}};
    // Left out when there is none, so decode finds no index and leaves it unset as well.
    if (activeWindowIndex)
        object["activeWindowIndex"] = *activeWindowIndex;
    return object;
}

void Session::save() const {
    // Without a session file nothing is written; the reason was logged when the path was worked
    // out.
    if (const auto& url = sessionFileUrl())
        save(*url);
}

void Session::save(const QString& path) const {
    std::string text;
    // dump() throws on text that is not valid UTF-8. The text is complete before the file is
    // touched, so a failure here leaves the saved session as it was.
    try {
        text = jsonObject().dump(2);
    } catch (const json::exception& error) {
        TARN_LOG_ERROR("{}", error.what());
        return;
    }
    QString error;
    // Both outcomes reach StoredFileProblems under the same path, the success through saved() and
    // the failure through report().
    if (writeFileAtomically(path, QByteArray::fromStdString(text), &error)) {
        StoredFileProblems::saved(path);
        return;
    }
    TARN_LOG_ERROR("{}", error);
    StoredFileProblems::report(path,
                               QStringLiteral("The open windows and tabs could not be saved: %1").arg(error));
}

// Reading

std::optional<Session> Session::read() {
    const auto& url = sessionFileUrl();
    if (!url)
        return std::nullopt;
    return read(*url);
}

std::optional<Session> Session::read(const QString& path) {
    // No session yet (a first start, or the file was removed) is the ordinary case, not a fault.
    if (!QFile::exists(path)) {
        TARN_LOG_INFO("No saved session in {}", fileUrl(path));
        return std::nullopt;
    }
    // Never a blocking read: a FIFO in place of the file would hold the start for ever.
    QString unreadable;
    const std::optional<QByteArray> bytes = FileManager::readRegularFile(path, &unreadable);
    if (!bytes) {
        TARN_LOG_ERROR("{}: {}", fileUrl(path), unreadable);
        keepUnreadable(path, unreadable);
        return std::nullopt;
    }
    json value;
    try {
        value = json::parse(bytes->constData(), bytes->constData() + bytes->size());
    } catch (const json::exception& error) {
        TARN_LOG_ERROR("{}: {}", fileUrl(path), error.what());
        // An empty file held nothing to keep.
        if (!bytes->isEmpty())
            keepUnreadable(path, QString());
        return std::nullopt;
    }
    // Valid JSON need not be an object: a file holding just [] or 5 parses without an exception
    // and is turned away here.
    if (!value.is_object()) {
        TARN_LOG_WARNING("Cannot encode json in '{}'", fileUrl(path));
        keepUnreadable(path, QString());
        return std::nullopt;
    }
    auto session = decode(value);
    if (!session) {
        TARN_LOG_WARNING("Cannot decode json '{}'", fileUrl(path));
        keepUnreadable(path, QString());
        return std::nullopt;
    }
    return session;
}

// A window is of use only with the workspace it shows, so a missing workspaceId rejects it like a
// missing frame. Session::decode skips a rejected window and goes on with the next.
std::optional<SessionWindow> SessionWindow::decode(const json& value) {
    const auto frame = decodeFrame(member(value, "frame"));
    const auto isFullScreen = SessionJson::boolean(member(value, "isFullScreen"));
    auto workspaceId = SessionJson::string(member(value, "workspaceId"));
    if (!frame || !isFullScreen || !workspaceId) {
        TARN_LOG_WARNING("cannot decode window json");
        return std::nullopt;
    }
    return SessionWindow{*frame, *isFullScreen, std::move(*workspaceId)};
}

std::optional<Session> Session::decode(const json& value) {
    if (!value.is_object()) {
        TARN_LOG_WARNING("cannot decode session json");
        return std::nullopt;
    }
    const json* windowList = member(value, "windows");
    // A "windows" array at the top level tells the current form from the previous one, which had
    // windows only inside its workspaces. An empty object takes this way too, and decodeLegacy
    // rejects it.
    if (value.empty() || !windowList || !windowList->is_array())
        return decodeLegacy(value);
    const json* workspaceList = member(value, "workspaces");
    if (!workspaceList || !workspaceList->is_array()) {
        TARN_LOG_WARNING("cannot decode session json");
        return std::nullopt;
    }

    Session session;
    // Workspaces come before windows because a window is kept only if its workspace is found among
    // those decoded here. A workspace that cannot be decoded is skipped and takes its windows with
    // it.
    for (const json& element : *workspaceList) {
        if (auto workspace = Workspace::decode(element))
            session.workspaces.push_back(std::move(*workspace));
    }

    // The active index counts the windows as written; windows dropped here move the later ones up, so it
    // is renumbered to keep naming the same window.
    std::optional<size_t> activePosition;
    const auto activeIndex = SessionJson::integer(member(value, "activeWindowIndex"));
    for (size_t position = 0; position < windowList->size(); ++position) {
        auto window = SessionWindow::decode((*windowList)[position]);
        if (!window || !workspaceIndex(window->workspaceId, session.workspaces))
            continue;
        // The size before the push is the place this window is about to take. With three windows
        // written, the third active and the first dropped, position 2 is reached when the list
        // holds one window, so the active index becomes 1.
        if (activeIndex && *activeIndex == int64_t(position))
            activePosition = session.windows.size();
        session.windows.push_back(std::move(*window));
    }
    // If the active window was dropped or the index named none, the first remaining window takes
    // its place. With no windows left, or no index in the file, it stays unset.
    if (activeIndex) {
        if (activePosition)
            session.activeWindowIndex = int64_t(*activePosition);
        else if (!session.windows.empty())
            session.activeWindowIndex = 0;
    }

    // Sorting may come last because windows name their workspace by id, not by position.
    session.workspaces = sortedWorkspaces(std::move(session.workspaces));
    session.lastWindowFrame = decodeFrame(member(value, "lastWindowFrame")).value_or(defaultFrame());
    return session;
}

// Brings the previous form into the current one: the tabs of all windows of a workspace are joined
// into one list, and only the active workspace gets a window. The others keep their tabs without
// being shown.
std::optional<Session> Session::decodeLegacy(const json& object) {
    const json* workspaceList = member(object, "workspaces");
    if (object.empty() || !workspaceList || !workspaceList->is_array()) {
        TARN_LOG_WARNING("cannot decode session json");
        return std::nullopt;
    }
    // A missing or broken frame or index falls back to a default here, so only the workspace list
    // itself can make the migration fail.
    const QRectF lastWindowFrame = decodeFrame(member(object, "lastWindowFrame")).value_or(defaultFrame());
    const int64_t activeWorkspacePosition =
        SessionJson::integer(member(object, "activeWorkspaceIndex")).value_or(0);

    std::vector<Workspace> migrated;
    std::optional<SessionWindow> activeWindow;
    for (size_t position = 0; position < workspaceList->size(); ++position) {
        const auto legacy = LegacyWorkspace::decode((*workspaceList)[position]);
        if (!legacy)
            continue;
        QStringList tabs;
        for (const LegacyWindow& window : legacy->windows)
            tabs += window.tabs;
        // The position in the joined list is the tab count of the windows before the active one
        // plus the index within it. With windows of 2 and 3 tabs, the second active on its index
        // 1, that is 2 + 1 = 3, the fourth tab. Without a valid active window it stays 0.
        int64_t activeTabIndex = 0;
        const LegacyWindow* active = nullptr;
        if (legacy->activeWindowIndex >= 0 && legacy->activeWindowIndex < int64_t(legacy->windows.size())) {
            active = &legacy->windows[legacy->activeWindowIndex];
            for (int64_t before = 0; before < legacy->activeWindowIndex; ++before)
                activeTabIndex += legacy->windows[before].tabs.size();
            // Any index beyond the tab count clamps alike; bounding it first keeps the sum in range.
            const int64_t count = tabs.size();
            activeTabIndex += std::clamp<int64_t>(active->activeTabIndex, -count - 1, count + 1);
        }
        Workspace workspace = Workspace::make(legacy->name);
        workspace.tabs = std::move(tabs);
        workspace.activeTabIndex = clampedTabIndex(activeTabIndex, workspace.tabs.size());
        // position counts the entries as written, including those skipped above, so a broken
        // workspace does not shift the match. An active workspace without tabs gets no window, and
        // the session then has none.
        if (activeWorkspacePosition == int64_t(position) && !workspace.tabs.isEmpty()) {
            // The id is copied into the window before the workspace is moved into the list below.
            // Without an active window the session's last window frame is used.
            activeWindow = SessionWindow{active ? active->frame : lastWindowFrame,
                                         active ? active->isFullScreen : false, workspace.id};
        }
        migrated.push_back(std::move(workspace));
    }
    // Reached when the list was empty or none of its entries could be decoded; read then treats
    // the file as unreadable.
    if (migrated.empty()) {
        TARN_LOG_WARNING("The session is empty");
        return std::nullopt;
    }
    TARN_LOG_INFO("Migrated {} workspaces from the previous session format", migrated.size());

    Session session;
    // At most one window comes out of a migration, so its index can only be 0.
    if (activeWindow) {
        session.windows.push_back(std::move(*activeWindow));
        session.activeWindowIndex = 0;
    }
    session.workspaces = sortedWorkspaces(std::move(migrated));
    session.lastWindowFrame = lastWindowFrame;
    return session;
}
