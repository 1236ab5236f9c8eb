#include "Controllers/Commit/CommitController.h"

CommitController::CommitController(std::weak_ptr<RepositoryController> repositoryController)
    : repositoryController(std::move(repositoryController)) {}

CommitController::~CommitController() {
    delete messageTextView_.data();
}

QWidget* CommitController::view() {
    if (!messageTextView_) {
        messageTextView_ = new QPlainTextEdit();
        messageTextView_->setPlainText(message_);
        QObject::connect(messageTextView_.data(), &QPlainTextEdit::textChanged, messageTextView_.data(),
                         [this] { setMessage(messageTextView_->toPlainText()); });
    }
    return messageTextView_;
}

void CommitController::setMessage(const QString& text) {
    const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'));
    subject_ = lineBreak < 0 ? text : text.left(lineBreak);
    description_ = lineBreak < 0 ? QString() : text.mid(lineBreak + 1).trimmed();
    message_ = description_.isEmpty() ? subject_ : subject_ + QStringLiteral("\n\n") + description_;
    if (messageTextView_ && messageTextView_->toPlainText() != text)
        messageTextView_->setPlainText(text);
}
