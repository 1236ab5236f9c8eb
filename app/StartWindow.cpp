#include "StartWindow.h"

#include <vector>

#include "bt.h"

namespace {

// The calling thread's last library error, read right after a failing call.
QString lastLibraryError() {
    const int64_t needed = bt_last_error_message(nullptr, 0);
    if (needed >= 0)
        return {};
    std::vector<uint8_t> buffer(static_cast<size_t>(~needed));
    const int64_t length = bt_last_error_message(buffer.data(), buffer.size());
    return QString::fromUtf8(reinterpret_cast<const char*>(buffer.data()), length > 0 ? length : 0);
}

} // namespace

QString describeRepository(const QString& path) {
    BtRepoPath repository{};
    const QByteArray utf8 = path.toUtf8();
    if (bt_repository_open(utf8.constData(), &repository) != BT_RESULT_SUCCESS)
        return lastLibraryError();
    QString text = QStringLiteral("Working tree: %1\nGit directory: %2")
                       .arg(QString::fromUtf8(repository.work_dir), QString::fromUtf8(repository.git_dir));
    if (repository.worktree_git_dir)
        text += QStringLiteral("\nWorktree git directory: %1").arg(QString::fromUtf8(repository.worktree_git_dir));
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

QString StartWindow::text() const { return label_->text(); }
