#pragma once

// The notification a job queue posts on the default centre when it schedules a job, with the queue as
// sender, so that what shows a queue's jobs polls it only while there is something to show.

#include <QString>

inline QString jobScheduledNotification() {
    return QStringLiteral("jobQueueJobScheduled");
}
