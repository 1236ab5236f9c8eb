#pragma once

// The local-changes view of a repository tab, shown in place of the commit list. For now the least the
// tab needs: the commit message (subject and description) that the tab fills with the message git
// prepared for an operation in progress; the file lists and the commit button come later.

#include <memory>

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

class RepositoryController;

class CommitController {
public:
    explicit CommitController(std::weak_ptr<RepositoryController> repositoryController);
    ~CommitController();
    CommitController(const CommitController&) = delete;
    CommitController& operator=(const CommitController&) = delete;

    QWidget* view();

    // The subject and the description as one message.
    QString commitMessage() const { return message_; }
    // Fills subject and description from text (split at its first line break).
    void setMessage(const QString& text);
    const QString& subject() const { return subject_; }
    const QString& description() const { return description_; }

    std::weak_ptr<RepositoryController> repositoryController;

private:
    QPointer<QPlainTextEdit> messageTextView_;
    QString message_;
    QString subject_;
    QString description_;
};
