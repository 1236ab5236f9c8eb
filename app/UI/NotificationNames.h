#pragma once

// The names under which the application's parts tell each other about refreshed data on
// NotificationCenter::defaultCenter() (or a tab's centre). Each name's text is the name itself. A changed
// setting is not among them: its declaration names its notice, which the store posts (Platform/Settings.h,
// UserDefaults::observe).
//
// What each carries (object) and who posts it:
// - repositoryDataUpdated, repositoryStatusUpdated: a repository controller, with itself as sender;
//   observers follow their own controller only.
// - repositoryInfoChanged: after renaming a repository; the repository's path.
// - repositoryManagerDataUpdated: whenever the repository list changed; no object.
// - welcomeCompleted: the welcome window when its first-run set-up is done; no object.
// - workspaceDidChange: the window manager after workspace changes and a session restore; no object.

#include <QString>
#include <QStringList>

#define TARN_NOTIFICATION_NAME(name)                                                                         \
    inline const QString& name() {                                                                           \
        static const QString value = QStringLiteral(#name);                                                  \
        return value;                                                                                        \
    }

namespace NotificationName {

TARN_NOTIFICATION_NAME(repositoryDataUpdated)
TARN_NOTIFICATION_NAME(repositoryInfoChanged)
TARN_NOTIFICATION_NAME(repositoryManagerDataUpdated)
TARN_NOTIFICATION_NAME(repositoryStatusUpdated)
TARN_NOTIFICATION_NAME(welcomeCompleted)
TARN_NOTIFICATION_NAME(workspaceDidChange)

// Every name above, in this order.
inline const QStringList& all() {
    static const QStringList names{
        repositoryDataUpdated(),   repositoryInfoChanged(), repositoryManagerDataUpdated(),
        repositoryStatusUpdated(), welcomeCompleted(),      workspaceDidChange(),
    };
    return names;
}

} // namespace NotificationName

#undef TARN_NOTIFICATION_NAME
