#pragma once

// The greeting played once at the turn of a year: a job on a main window's queue whose progress
// message changes every few seconds, so that it runs through the repository window's status area.

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

class JobMonitor;
class RepositoryTabHost;

class ShowNewYearNotificationCommand {
public:
    struct Step {
        QString message;
        std::chrono::milliseconds wait;
    };

    static QString jobName();
    // Schedules the greeting on the job queue of tab; nothing when the tab has no queue.
    static void execute(RepositoryTabHost& tab, int year);
    // The job's action: the global git user name is read, then every step is shown and waited for.
    static void play(JobMonitor& monitor, int year);
    // The messages in order; userName is none when it could not be read.
    static std::vector<Step> steps(int year, int currentYear, const std::optional<QString>& userName);
    // Shows steps on monitor, waiting with sleep after each, until the monitor is canceled.
    static void show(JobMonitor& monitor, const std::vector<Step>& steps,
                     const std::function<void(std::chrono::milliseconds)>& sleep);
};
