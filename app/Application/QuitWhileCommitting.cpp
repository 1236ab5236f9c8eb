#include "Application/QuitWhileCommitting.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "Jobs/FinishBeforeQuit.h"
#include "Jobs/Job.h"
#include "Platform/ApplicationQuit.h"
#include "Platform/Log.h"
#include "Platform/NamedImage.h"

namespace {

// How often a waiting end looks at the commits again.
constexpr int kPollIntervalMs = 100;

std::atomic<int64_t> signalGraceMilliseconds{60'000};

std::vector<std::shared_ptr<Job>> runningCommits() {
    return FinishBeforeQuit::unfinished();
}

} // namespace

QuitWhileCommitting::QuitWhileCommitting() {
    ApplicationQuit::setGuard([this](std::function<void()> end) { return mayEnd(std::move(end)); });
}

QuitWhileCommitting::~QuitWhileCommitting() {
    ApplicationQuit::setGuard({});
    stopWaiting();
}

QString QuitWhileCommitting::questionText(size_t running) {
    return running == 1 ? QStringLiteral("A commit is still running.")
                        : QStringLiteral("%1 commits are still running.").arg(running);
}

QString QuitWhileCommitting::informativeText() {
    return QStringLiteral("Quitting now stops git and its hooks half-way: nothing is committed and the "
                          "staged files stay staged. Tarn can quit as soon as the commit has finished.");
}

QString QuitWhileCommitting::waitingText(size_t running) {
    return running == 1
               ? QStringLiteral("Tarn quits when the commit has finished.")
               : QStringLiteral("Tarn quits when the %1 running commits have finished.").arg(running);
}

std::chrono::milliseconds QuitWhileCommitting::signalGrace() {
    return std::chrono::milliseconds(signalGraceMilliseconds.load());
}

void QuitWhileCommitting::setSignalGrace(std::chrono::milliseconds grace) {
    signalGraceMilliseconds = grace.count();
}

bool QuitWhileCommitting::isWaiting() const {
    return poll_ && poll_->isActive();
}

QMessageBox* QuitWhileCommitting::waitingNote() const {
    return note_;
}

bool QuitWhileCommitting::mayEnd(std::function<void()> end) {
    const std::vector<std::shared_ptr<Job>> running = runningCommits();
    if (running.empty()) {
        stopWaiting();
        return true;
    }
    // A second request while the question is up (the window closed from the keyboard) changes nothing, nor
    // does one while a termination signal's end waits: that end comes anyway.
    if (asking_ || signalled_)
        return false;
    asking_ = true;
    QPointer<QWidget> over = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Question, QString(), questionText(running.size()), QMessageBox::NoButton,
                    over);
    box.setIconPixmap(NamedImage::image(QStringLiteral("icon_128x128")).pixmap(64, 64));
    box.setInformativeText(informativeText());
    QPushButton* whenDone = box.addButton(QString::fromLatin1(whenDoneTitle), QMessageBox::AcceptRole);
    QPushButton* now = box.addButton(QString::fromLatin1(nowTitle), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(whenDone);
    box.setEscapeButton(cancel);
    box.setWindowModality(Qt::ApplicationModal);
    question_ = &box;
    // The question says a commit runs: once none does, it would be untrue, and its default answer has
    // nothing left to wait for. It goes, and the end is carried out as "Quit When Done" does.
    bool finishedMeanwhile = false;
    QTimer watch;
    watch.setInterval(kPollIntervalMs);
    connect(&watch, &QTimer::timeout, &box, [&] {
        if (!runningCommits().empty())
            return;
        watch.stop();
        finishedMeanwhile = true;
        box.done(QDialog::Accepted);
    });
    watch.start();
    box.exec();
    watch.stop();
    question_ = nullptr;
    asking_ = false;
    // A termination signal came while the question was up and took the end over.
    if (signalled_)
        return false;
    if (finishedMeanwhile) {
        // No note: the wait ends at its first look, quitting unless a commit failed.
        wait(running, std::move(end));
        return false;
    }
    QAbstractButton* chosen = box.clickedButton();
    if (chosen == now) {
        stopWaiting();
        return true;
    }
    if (chosen != whenDone) {
        stopWaiting();
        return false;
    }
    wait(running, std::move(end));
    showNote(over, running.size());
    return false;
}

void QuitWhileCommitting::terminationSignalled() {
    // Nobody may be there to answer the question: the signal decides.
    if (question_)
        question_->reject();
    if (signalled_ && end_) {
        TARN_LOG_WARNING("A second termination signal: Tarn ends without waiting for the running commits");
        std::function<void()> end = std::move(end_);
        stopWaiting();
        end();
        return;
    }
    const std::vector<std::shared_ptr<Job>> running = runningCommits();
    // A wait the user chose gives way to the signal's.
    stopWaiting();
    if (running.empty()) {
        ApplicationQuit::endNow();
        return;
    }
    TARN_LOG_INFO("A termination signal: Tarn ends once {} running commit(s) have finished, within {} ms",
                  running.size(), signalGrace().count());
    signalled_ = true;
    deadline_ = std::chrono::steady_clock::now() + signalGrace();
    wait(running, [] { ApplicationQuit::endNow(); });
}

void QuitWhileCommitting::wait(const std::vector<std::shared_ptr<Job>>& running, std::function<void()> end) {
    end_ = std::move(end);
    for (const std::shared_ptr<Job>& job : running)
        if (std::find(waitedFor_.begin(), waitedFor_.end(), job) == waitedFor_.end())
            waitedFor_.push_back(job);
    if (!poll_) {
        poll_ = new QTimer(this);
        poll_->setInterval(kPollIntervalMs);
        connect(poll_.data(), &QTimer::timeout, this, [this] { poll(); });
    }
    poll_->start();
}

void QuitWhileCommitting::poll() {
    const size_t running = runningCommits().size();
    const bool overdue = signalled_ && std::chrono::steady_clock::now() >= deadline_;
    if (running > 0 && !overdue) {
        if (note_)
            note_->setText(waitingText(running));
        return;
    }
    poll_->stop();
    if (running > 0)
        TARN_LOG_ERROR(
            "{} commit(s) still running {} ms after the termination signal: Tarn ends them and quits",
            running, signalGrace().count());
    // After what the finished jobs handed to the main thread before they ended (a failure's state and
    // error window), which is already queued.
    QTimer::singleShot(0, this, [this] { finishWaiting(); });
}

void QuitWhileCommitting::finishWaiting() {
    if (isWaiting() || !end_)
        return;
    const bool signalled = signalled_;
    const bool failed = std::any_of(waitedFor_.begin(), waitedFor_.end(), [](const auto& job) {
        return job->monitor().state() == JobMonitorState::failed;
    });
    std::function<void()> end = std::move(end_);
    stopWaiting();
    // Nobody is asked at a signal's end, nor kept for an error.
    if (signalled) {
        end();
        return;
    }
    // A commit started meanwhile is asked about again.
    if (!failed && mayEnd(end))
        end();
}

void QuitWhileCommitting::stopWaiting() {
    if (poll_)
        poll_->stop();
    end_ = nullptr;
    waitedFor_.clear();
    signalled_ = false;
    if (QPointer<QMessageBox> note = std::exchange(note_, nullptr))
        note->close();
}

void QuitWhileCommitting::showNote(QWidget* over, size_t running) {
    if (!note_) {
        // Not modal: the user may watch the commit meanwhile. The note neither keeps the application open
        // nor counts as one of its windows.
        auto* note =
            new QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::NoButton, over);
        note->setObjectName(QStringLiteral("quitWhenDoneNote"));
        note->setAttribute(Qt::WA_DeleteOnClose);
        note->setAttribute(Qt::WA_QuitOnClose, false);
        note->setWindowModality(Qt::NonModal);
        note->setIconPixmap(NamedImage::image(QStringLiteral("icon_128x128")).pixmap(64, 64));
        note->setInformativeText(QStringLiteral("Quitting now stops git and its hooks half-way."));
        QPushButton* now = note->addButton(QString::fromLatin1(nowTitle), QMessageBox::DestructiveRole);
        QPushButton* stay = note->addButton(QString::fromLatin1(stayTitle), QMessageBox::RejectRole);
        // Return keeps the application open: it never cuts the commit.
        note->setDefaultButton(stay);
        note->setEscapeButton(stay);
        QPointer<QMessageBox> guarded(note);
        connect(note, &QMessageBox::finished, this, [this, guarded, now] {
            // The wait ended by itself (and closed its note), or a later note is up.
            if (!guarded || guarded != note_)
                return;
            if (guarded->clickedButton() != now) {
                stopWaiting();
                return;
            }
            std::function<void()> end = std::move(end_);
            stopWaiting();
            // Once the note's click has returned: the end may close the window the note belongs to.
            if (end)
                QTimer::singleShot(0, this, std::move(end));
        });
        note_ = note;
    }
    note_->setText(waitingText(running));
    note_->show();
}
