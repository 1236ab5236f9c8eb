#pragma once

// The saved arrangement of the main windows, kept from one run to the next in "session.json": the open
// top-level windows with frame, full-screen state and workspace, every workspace with its tabs, the
// window that was active and the frame for new windows.
//
// The file has no version key. Every write also carries the fields of the previous form (each workspace
// with its own window list, and a top-level active workspace index), so that an older Tarn still reads
// it; reading tells the forms apart by the top-level "windows" array and migrates the previous one.

#include <cstdint>
#include <optional>
#include <vector>

#include <QRectF>
#include <QString>

#include <nlohmann/json.hpp>

#include "UI/WindowManager/Workspace.h"

struct SessionWindow {
    // The window's frame, in screen coordinates.
    QRectF frame;
    bool isFullScreen = false;
    // The workspace whose tabs the window shows.
    QString workspaceId;

    static std::optional<SessionWindow> decode(const nlohmann::json& value);

    friend bool operator==(const SessionWindow&, const SessionWindow&) = default;
};

struct Session {
    std::vector<SessionWindow> windows;
    // The window that was active; when set, a valid index into windows.
    std::optional<int64_t> activeWindowIndex;
    std::vector<Workspace> workspaces;
    // For a window that opens without a frame of its own.
    QRectF lastWindowFrame;

    // No windows; the workspaces "Home" and "Work" with fresh ids; the default frame.
    static Session defaultSession();
    // (-512, -384, 1024, 768): stands wherever a frame is missing or cannot be read.
    static QRectF defaultFrame();

    // "session.json" in the application's data folder, made on first use; none when the folder cannot
    // be made (then nothing is read or written). Computed once per process.
    static const std::optional<QString>& sessionFileUrl();

    // Writes the session atomically to sessionFileUrl(), or to path; a failure is logged and told
    // (StoredFileProblems).
    void save() const;
    void save(const QString& path) const;
    // The session in the file, or none when there is none or it cannot be used (logged). A file that is
    // there but cannot be used is moved aside before anything saves over it, and the user is told
    // (StoredFileProblems), as of a save that fails.
    static std::optional<Session> read();
    static std::optional<Session> read(const QString& path);

    // The current form, else the previous form migrated.
    static std::optional<Session> decode(const nlohmann::json& value);
    static std::optional<Session> decodeLegacy(const nlohmann::json& object);

    nlohmann::json jsonObject() const;
    // A workspace with the keys of the previous form.
    nlohmann::json workspaceJsonObject(const Workspace& workspace) const;
    // The previous form's active workspace: a position among the named workspaces.
    int64_t activeWorkspaceIndex() const;

    friend bool operator==(const Session&, const Session&) = default;
};

nlohmann::json frameJsonObject(const QRectF& frame);
// An object whose "x", "y", "width" and "height" are numbers; none otherwise.
std::optional<QRectF> decodeFrame(const nlohmann::json* value);
