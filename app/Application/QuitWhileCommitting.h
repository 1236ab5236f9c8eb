#pragma once

// Holds the end of the application while a commit runs (a job marked in Jobs/FinishBeforeQuit, also one of
// a tab already closed): ending it would kill git and its hooks half-way, leave nothing committed
// and say nothing. The user is asked: quit once the commits have finished (the default), quit now, or stay.
// Waiting, it watches the jobs and carries out the end as soon as none runs, unless one of them failed
// meanwhile, whose error the user must see: then the application stays. While it waits a note over the
// window says so, with "Quit Now" and "Don't Quit". When the last commit finishes while the question is
// still up, the question closes and the default answer is carried out. The application installs it as the
// guard of ApplicationQuit for as long as it lives.
//
// A termination signal (the desktop's logout, an interrupt or hang-up from the terminal) cannot be held by
// a question: with no commit running the application ends at once; otherwise the end waits, silently, for
// the commits to finish, at most signalGrace(), and then goes on, the commits still running ended as every
// git is at the end. A second signal while it waits ends at once. Main thread.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

class Job;
class QMessageBox;
class QTimer;
class QWidget;

class QuitWhileCommitting : public QObject {
    Q_OBJECT
public:
    QuitWhileCommitting();
    ~QuitWhileCommitting() override;

    // The guard: true when no commit runs; otherwise asks, and runs end later or never.
    bool mayEnd(std::function<void()> end);
    // A termination signal arrived (TerminationSignals): ends the application now or once the running
    // commits have finished, within the grace.
    void terminationSignalled();
    // Whether an end waits for commits to finish.
    bool isWaiting() const;
    // The note shown while an end the user chose waits; null otherwise.
    QMessageBox* waitingNote() const;

    // The question's texts and buttons, as the user sees them.
    static QString questionText(size_t running);
    static QString informativeText();
    static constexpr const char* whenDoneTitle = "Quit When Done";
    static constexpr const char* nowTitle = "Quit Now";
    // The note's text while the end waits; its buttons are "Quit Now" and this one.
    static QString waitingText(size_t running);
    static constexpr const char* stayTitle = "Don't Quit";

    // How long a termination signal lets the commits go on: a minute unless set (tests shorten it), which
    // leaves a desktop session that ends its programs after the signal time for git's own grace after it.
    // Read when the signal arrives.
    static std::chrono::milliseconds signalGrace();
    static void setSignalGrace(std::chrono::milliseconds grace);

private:
    void wait(const std::vector<std::shared_ptr<Job>>& running, std::function<void()> end);
    void poll();
    void finishWaiting();
    void stopWaiting();
    void showNote(QWidget* over, size_t running);

    std::function<void()> end_;
    std::vector<std::shared_ptr<Job>> waitedFor_;
    QPointer<QTimer> poll_;
    QPointer<QMessageBox> question_;
    QPointer<QMessageBox> note_;
    bool asking_ = false;
    // The wait is a termination signal's: nobody chose it, it ends by itself at the deadline.
    bool signalled_ = false;
    std::chrono::steady_clock::time_point deadline_;
};
