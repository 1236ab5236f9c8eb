#pragma once

// Holds the end of the application while a commit runs (a job marked in Jobs/FinishBeforeQuit, also one of
// a tab already closed): ending it would kill git and its hooks half-way, leave nothing committed
// and say nothing. The user is asked: quit once the commits have finished (the default), quit now, or stay.
// Waiting, it watches the jobs and carries out the end as soon as none runs, unless one of them failed
// meanwhile, whose error the user must see: then the application stays. The application installs it as
// the guard of ApplicationQuit for as long as it lives. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

class Job;
class QMessageBox;
class QTimer;

class QuitWhileCommitting : public QObject {
    Q_OBJECT
public:
    QuitWhileCommitting();
    ~QuitWhileCommitting() override;

    // The guard: true when no commit runs; otherwise asks, and runs end later or never.
    bool mayEnd(std::function<void()> end);
    // Whether an end waits for commits to finish.
    bool isWaiting() const;

    // The question's texts and buttons, as the user sees them.
    static QString questionText(size_t running);
    static QString informativeText();
    static constexpr const char* whenDoneTitle = "Quit When Done";
    static constexpr const char* nowTitle = "Quit Now";

private:
    void poll();
    void stopWaiting();

    std::function<void()> end_;
    std::vector<std::shared_ptr<Job>> waitedFor_;
    QPointer<QTimer> poll_;
    bool asking_ = false;
};
