#pragma once

// The layout items of the file lists' menus: how every file list lays out its rows (tree, flat list,
// combined list), one user setting for every window, Settings::fileListLayout, which every list observes. The
// local changes' menu (FileListLayoutMenu) and the commit changes tab's menu both show them, so that one
// choice lays out every file list alike. Main thread.

class QMenu;
class UserDefaults;

// Appends the pull-down's hidden title item and the three layout items, the stored layout checked;
// choosing one stores it in defaults, which announces it. The menu's items act on defaults, which must
// outlive it.
void addFileListLayoutItems(QMenu& menu, UserDefaults& defaults);
