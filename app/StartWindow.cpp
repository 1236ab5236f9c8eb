/*
 * Asks the library for the repository that holds a path, turns the answer or the error into text,
 * and shows it in one selectable label. The text is made once, during construction, and not
 * refreshed.
 */
#include "StartWindow.h"

#include "Extensions/Bt/BtResultExtensions.h"
#include "bt.h"

QString describeRepository(const QString& path) {
    BtRepoPath repository{};
    // Kept in a named variable because constData() points into it and must stay valid through the
    // call.
    const QByteArray utf8 = path.toUtf8();
    if (bt_repository_open(utf8.constData(), &repository) != BT_RESULT_SUCCESS)
        return lastBtErrorMessage().value_or(QStringLiteral("Cannot read last bt error message"));
    QString text = QStringLiteral("Working tree: %1\nGit directory: %2")
                       .arg(QString::fromUtf8(repository.work_dir), QString::fromUtf8(repository.git_dir));
    if (repository.worktree_git_dir)
        text += QStringLiteral("\nWorktree git directory: %1")
                    .arg(QString::fromUtf8(repository.worktree_git_dir));
    // fromUtf8() has copied the strings into text, so the library's own can be released here.
    bt_repo_path_free(&repository);
    return text;
}

StartWindow::StartWindow(const QString& path, QWidget* parent)
    : QMainWindow(parent)
    , label_(new QLabel(describeRepository(path), this)) {
    setWindowTitle(QStringLiteral("Tarn"));
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setMargin(24);
    setCentralWidget(label_);
    resize(720, 240);
}

QString StartWindow::text() const {
    return label_->text();
}
