#pragma once

// What the workspace menus (the toolbar's workspaces menu, a tab's and the repository browser's "Move to
// Workspace") share: the path of a workspace in the menu, the group items that its "/"-separated name
// nests into, and the "Move to Workspace" submenu itself.

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QObject;
class WindowManagerInterface;
struct Workspace;

// A named workspace's name split at every "/"; for an unnamed one "Untitled", or "Untitled (n tab)" /
// "Untitled (n tabs)" with the tab count of the window that shows it (only its tabs with a repository
// when onlyRepositories), else the number of its saved tabs.
QStringList workspaceMenuPath(const Workspace& workspace, const WindowManagerInterface& manager,
                              bool onlyRepositories);

// The first item from searchStart on that has a submenu titled title (case ignored, runs of digits by
// value, current locale); a new group item at the end when there is none.
QMenu* workspaceGroupMenu(QMenu* menu, const QString& title, int searchStart);

// "Move to Workspace" with a submenu of every workspace of manager (by menu path; holding, the workspace
// that holds the repository, checked), made as a child of menu but not added to it; choosing one calls
// move with its id while guard exists. Null when there are no workspaces or holding is the only one.
QAction* moveToWorkspaceMenuItem(QMenu* menu, const WindowManagerInterface& manager,
                                 const std::optional<Workspace>& holding, QObject* guard,
                                 std::function<void(const QString& workspaceId)> move);
