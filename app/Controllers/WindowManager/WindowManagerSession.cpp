// The session: collecting the open windows into a Session, saving it, and turning a Session back into
// windows and tabs.

#include <algorithm>

#include <QStringList>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Models/GitModule.h"
#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"

Session WindowManager::makeSession() {
    Session session;
    session.lastWindowFrame = lastWindowFrame_;
    for (const std::vector<Window*>& group : allTabGroups()) {
        storeTabs(group);
        if (group.empty())
            continue;
        const auto id = tabWorkspaceId(*group.front());
        if (!id)
            continue;
        const auto index = indexOfWorkspace(*id);
        if (!index || workspaces_[*index].tabs.isEmpty())
            continue;
        Window* shown = host_.selectedWindow(*group.front());
        if (!shown)
            shown = group.front();
        if (std::any_of(group.begin(), group.end(),
                        [this](const Window* window) { return host_.isKeyWindow(*window); })) {
            session.activeWindowIndex = int64_t(session.windows.size());
            session.lastWindowFrame = host_.frame(*shown);
        }
        session.windows.push_back(SessionWindow{host_.frame(*shown), host_.isFullScreen(*shown), *id});
    }
    session.workspaces = workspacesToSave(session.windows);
    return session;
}

std::vector<Workspace> WindowManager::workspacesToSave(const std::vector<SessionWindow>& windows) const {
    std::vector<Workspace> saved;
    for (const Workspace& workspace : workspaces_) {
        const bool shown =
            std::any_of(windows.begin(), windows.end(), [&workspace](const SessionWindow& window) {
                return window.workspaceId == workspace.id;
            });
        if (workspace.isNamed() || shown)
            saved.push_back(workspace);
    }
    return saved;
}

void WindowManager::saveSession() {
    Session session = makeSession();
    if (managedWindows_.empty()) {
        if (auto closed = sessionFromRecentlyClosedWindows())
            session = std::move(*closed);
    }
    lastWindowFrame_ = session.lastWindowFrame;
    writeSession(session);
}

void WindowManager::writeSession(const Session& session) {
    saveAfterTabChange_->cancel();
    lastSavedArrangement_ = tabArrangement();
    if (sessionFilePath_)
        session.save(*sessionFilePath_);
}

WindowManager::Arrangement WindowManager::tabArrangement() const {
    Arrangement arrangement;
    for (const std::vector<Window*>& group : allTabGroups()) {
        TabState state = tabState(group);
        if (state.paths.isEmpty())
            continue;
        arrangement.emplace_back(tabWorkspaceId(*group.front()).value_or(QString()), std::move(state.paths));
    }
    return arrangement;
}

void WindowManager::scheduleSaveAfterTabChange() {
    if (managedWindows_.empty() || closeAllInProgress_)
        return;
    if (tabArrangement() != lastSavedArrangement_)
        saveAfterTabChange_->schedule();
}

bool WindowManager::restoreSession(const Session& session) {
    closeAllInProgress_ = true;
    for (Window* window : managedWindows())
        host_.close(*window);
    closeAllInProgress_ = false;

    workspaces_ = session.workspaces;
    lastWindowFrame_ = session.lastWindowFrame;

    QStringList tabCounts;
    for (const SessionWindow& window : session.windows) {
        if (const auto index = indexOfWorkspace(window.workspaceId))
            tabCounts.push_back(QString::number(workspaces_[*index].tabs.size()));
    }
    TARN_LOG_INFO("Restore {} windows with {} tabs out of {} workspaces", session.windows.size(),
                  tabCounts.join(QStringLiteral(", ")), session.workspaces.size());

    Window* active = nullptr;
    for (size_t windowIndex = 0; windowIndex < session.windows.size(); ++windowIndex) {
        const SessionWindow& sessionWindow = session.windows[windowIndex];
        const auto index = indexOfWorkspace(sessionWindow.workspaceId);
        if (!index)
            continue;
        const Workspace workspace = workspaces_[*index];
        Window* previous = nullptr;
        for (qsizetype tabIndex = 0; tabIndex < workspace.tabs.size(); ++tabIndex) {
            auto module = OpenRepositoryGitCommand::execute(workspace.tabs[tabIndex]);
            if (!module) {
                TARN_LOG_ERROR("{}", module.error().description());
                continue;
            }
            Window* window = nullptr;
            if (!previous) {
                window = &createWindowController();
                host_.setFrame(*window, sessionWindow.frame);
                window->showRepository(*module, false);
                host_.showWindow(*window);
            } else {
                if (!isManaged(*previous))
                    continue;
                window = &createWindowController();
                host_.addTabbedWindow(*previous, *window, WindowHost::Ordering::above);
                window->showRepository(*module, false);
            }
            previous = window;
            setWorkspace(workspace.id, *window);
            if (tabIndex == workspace.activeTabIndex) {
                host_.setSelectedWindow(*window);
                if (session.activeWindowIndex == int64_t(windowIndex))
                    active = window;
                if (sessionWindow.isFullScreen)
                    host_.toggleFullScreen(*window);
            }
        }
    }
    if (active)
        host_.makeKeyAndOrderFront(*active);
    postWorkspaceDidChange();
    notifyTabListObservers(nullptr);
    // Restoring writes nothing; only later changes of the tabs do.
    saveAfterTabChange_->cancel();
    lastSavedArrangement_ = tabArrangement();
    return !managedWindows_.empty();
}
