#pragma once

// What the workspace menus (the toolbar's workspaces menu and a tab's "Move to Workspace") share: the
// path of a workspace in the menu and the group items that its "/"-separated name nests into.

#include <QString>
#include <QStringList>

class QMenu;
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
