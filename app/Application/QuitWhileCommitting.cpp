#include "Application/QuitWhileCommitting.h"

#include <algorithm>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "Jobs/FinishBeforeQuit.h"
#include "Jobs/Job.h"
#include "Platform/ApplicationQuit.h"
#include "Platform/NamedImage.h"

namespace {

// How often a waiting end looks at the commits again.
constexpr int kPollIntervalMs = 100;

std::vector<std::shared_ptr<Job>> runningCommits() {
    return FinishBeforeQuit::unfinished();
}

} // namespace

QuitWhileCommitting::QuitWhileCommitting() {
    ApplicationQuit::setGuard([this](std::function<void()> end) { return mayEnd(std::move(end)); });
}

QuitWhileCommitting::~QuitWhileCommitting() {
    ApplicationQuit::setGuard({});
}

QString QuitWhileCommitting::questionText(size_t running) {
    return running == 1 ? QStringLiteral("A commit is still running.")
                        : QStringLiteral("%1 commits are still running.").arg(running);
}

QString QuitWhileCommitting::informativeText() {
    return QStringLiteral("Quitting now stops git and its hooks half-way: nothing is committed and the "
                          "staged files stay staged. Tarn can quit as soon as the commit has finished.");
}

bool QuitWhileCommitting::isWaiting() const {
    return poll_ && poll_->isActive();
}

bool QuitWhileCommitting::mayEnd(std::function<void()> end) {
    const std::vector<std::shared_ptr<Job>> running = runningCommits();
    if (running.empty()) {
        stopWaiting();
        return true;
    }
    // A second request while the question is up (the window closed from the keyboard) changes nothing.
    if (asking_)
        return false;
    asking_ = true;
    QMessageBox box(QMessageBox::Question, QString(), questionText(running.size()), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setIconPixmap(NamedImage::image(QStringLiteral("icon_128x128")).pixmap(64, 64));
    box.setInformativeText(informativeText());
    QPushButton* whenDone = box.addButton(QString::fromLatin1(whenDoneTitle), QMessageBox::AcceptRole);
    QPushButton* now = box.addButton(QString::fromLatin1(nowTitle), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(whenDone);
    box.setEscapeButton(cancel);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    asking_ = false;
    QAbstractButton* chosen = box.clickedButton();
    if (chosen == now) {
        stopWaiting();
        return true;
    }
    if (chosen != whenDone) {
        stopWaiting();
        return false;
    }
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
    return false;
}

void QuitWhileCommitting::poll() {
    if (!runningCommits().empty())
        return;
    poll_->stop();
    // After what the finished jobs handed to the main thread before they ended (a failure's state and
    // error window), which is already queued.
    QTimer::singleShot(0, this, [this] {
        if (isWaiting() || !end_)
            return;
        const bool failed = std::any_of(waitedFor_.begin(), waitedFor_.end(), [](const auto& job) {
            return job->monitor().state() == JobMonitorState::failed;
        });
        std::function<void()> end = std::move(end_);
        stopWaiting();
        // A commit started meanwhile is asked about again.
        if (!failed && mayEnd(end))
            end();
    });
}

void QuitWhileCommitting::stopWaiting() {
    if (poll_)
        poll_->stop();
    end_ = nullptr;
    waitedFor_.clear();
}
