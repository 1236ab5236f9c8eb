#include "Commands/TabControllerCommands/ShowNewYearNotificationCommand.h"

#include <thread>

#include <QDate>

#include "Controllers/Shared/RepositoryTabHost.h"
#include "Git/Commands/Config/GlobalGitConfig.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/JobQueue.h"

using namespace std::chrono_literals;

QString ShowNewYearNotificationCommand::jobName() {
    return QStringLiteral("☆          ☆          ☆");
}

void ShowNewYearNotificationCommand::execute(RepositoryTabHost& tab, int year) {
    const std::shared_ptr<JobQueue>& queue = tab.jobQueue();
    if (!queue)
        return;
    // Logged too: the status bar shows only a logged job as the running one.
    queue->schedule(Job::create(jobName(), Job::Flags::logged | Job::Flags::showInStatus,
                                [year](JobMonitor& monitor) { play(monitor, year); }));
}

void ShowNewYearNotificationCommand::play(JobMonitor& monitor, int year) {
    std::optional<QString> userName;
    if (const auto name = readGlobalUserName())
        userName = *name;
    // Waits in short slices, so that a cancel (the user's, or the queue's at quit) ends the greeting at once.
    show(monitor, steps(year, QDate::currentDate().year(), userName),
         [&monitor](std::chrono::milliseconds wait) {
             const auto end = std::chrono::steady_clock::now() + wait;
             while (monitor.state() != JobMonitorState::canceled && std::chrono::steady_clock::now() < end)
                 std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                     50ms, end - std::chrono::steady_clock::now()));
         });
}

std::vector<ShowNewYearNotificationCommand::Step>
ShowNewYearNotificationCommand::steps(int year, int currentYear, const std::optional<QString>& userName) {
    const QString yearText = QString::number(year);
    // The snowman with the emoji presentation selector.
    const QString snowman = QString(QChar(0x26C4)) + QChar(0xFE0F);
    std::vector<Step> steps = {
        {QStringLiteral("🎉"), 3000ms},         {QStringLiteral("🎉 🎉 🎉"), 1000ms},
        {QStringLiteral("🎉   🎉   🎉"), 1000ms}, {QStringLiteral(" "), 500ms},
        {QStringLiteral("🎅"), 500ms},          {QStringLiteral("🎅 🎅"), 500ms},
    };
    for (int trees = 1; trees <= 9; ++trees) {
        QString line = QStringLiteral("🎅");
        for (int tree = 0; tree < trees; ++tree)
            line += QStringLiteral("  🎄");
        line += QStringLiteral("  🎅");
        steps.push_back({line, trees == 9 ? 1500ms : 500ms});
    }
    steps.push_back({QStringLiteral("Hi!"), 3000ms});
    steps.push_back({QStringLiteral("I was asked to deliver a message…"), 3000ms});
    steps.push_back({year == currentYear
                         ? snowman + QLatin1Char(' ') + yearText + QStringLiteral(" has just started!")
                         : snowman + QStringLiteral(" It’s ") + yearText + QStringLiteral(" somewhere…"),
                     3000ms});
    for (const char* wish :
         {" Time goes by 🙂", " I wish you a great year!", " May your code have no bugs! 🐞",
          " May branches merge on the first try", " May CI be green ✅", " May your servers work stable! 💻"})
        steps.push_back({snowman + QString::fromUtf8(wish), 3000ms});
    steps.push_back(
        {snowman + QStringLiteral(" May ") + yearText + QStringLiteral(" bring health, peace, and fortune!"),
         3000ms});
    steps.push_back({userName ? QStringLiteral("🎁 Happy New Year ") + *userName + QStringLiteral("! 🎁")
                              : QStringLiteral("🎁 Happy New Year! 🎁"),
                     4000ms});
    for (const char* line :
         {"Sincerely, your Tarn", "OK, it's time to work…", "Pull. Push. Cry. Repeat.",
          "And yeah… I forgot the most important one", "Don't tell anybody tarns talk to you"})
        steps.push_back({QString::fromUtf8(line), 3000ms});
    return steps;
}

void ShowNewYearNotificationCommand::show(JobMonitor& monitor, const std::vector<Step>& steps,
                                          const std::function<void(std::chrono::milliseconds)>& sleep) {
    for (const Step& step : steps) {
        if (monitor.state() == JobMonitorState::canceled)
            return;
        monitor.update(0, step.message, JobMonitorState::inProgress);
        sleep(step.wait);
    }
}
