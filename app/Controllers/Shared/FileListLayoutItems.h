#pragma once

// The layout items of the file lists' menus: how every file list lays out its rows (tree, flat list,
// combined list), one user default for every window, announced with "fileListModeChanged". The local
// changes' menu (FileListLayoutMenu) and the commit changes tab's menu both show them, so that one choice
// lays out every file list alike. Main thread.

class NotificationCenter;
class QMenu;
class UserDefaults;

// Appends the pull-down's hidden title item and the three layout items, the stored layout checked;
// choosing one stores it and posts "fileListModeChanged" to center. The menu's items act on defaults and
// center, which must outlive it.
void addFileListLayoutItems(QMenu& menu, UserDefaults& defaults, NotificationCenter& center);
