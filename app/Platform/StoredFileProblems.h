#pragma once

// What went wrong with the files that keep the user's settings and work between runs (a file that could
// not be read and was kept aside, a save that failed), gathered so that the user is told and not only the
// log. Any thread may report; the application shows what is pending in the error window of its front tab.
//
// A file is named once per failure: a save that keeps failing (every change of a setting on a full disk)
// is told the first time, and again only after a save of that file has worked meanwhile.

#include <QString>
#include <QStringList>

namespace StoredFileProblems {

// The name of the notification posted (on NotificationCenter::defaultCenter()) when a problem is reported.
const QString& notificationName();

// Records what went wrong with file, worded for the user (the caller logs it in its own words). Nothing
// new when file is already waiting to be told, or was told and has not been saved since.
void report(const QString& file, const QString& message);

// Says that file was saved, so that its next failure is told again.
void saved(const QString& file);

// The problems not yet shown, oldest first; they count as shown from now on.
QStringList takePending();

// Forgets everything (for tests).
void reset();

} // namespace StoredFileProblems
