/*
 * Lays out a path field with a folder button and lets the button fill the field from a file
 * dialog. A press goes by dialogType_ to one of three choose methods; each describes its panel in
 * a PanelRequest, starting from the typed path. choose() passes the request to runPanel(), the one
 * place that touches QFileDialog and the one to override for another panel, and writes the answer
 * into the field.
 */
#include "Controls/PathTextBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "Controls/ControlImages.h"
#include "Controls/GenericTextBox.h"

PathTextBox::PathTextBox(QWidget* parent)
    : QWidget(parent) {
    setupSubviews();
}

void PathTextBox::setupSubviews() {
    textField_ = makeTextBoxField(this);
    auto* button = new QPushButton(this);
    button->setIcon(ControlImages::image(QStringLiteral("Folder"), palette().color(QPalette::ButtonText)));
    button->setText(QString());
    button->setFlat(false);
    connect(button, &QPushButton::clicked, this, [this] { buttonPressed(); });
    button_ = button;
    setMinimumHeight(textField_->sizeHint().height());
}

// Places both children by hand, as there is no layout. At width 200 the field covers 0 to 170 and
// the button 173 to 199, which leaves a gap of 3 pixels between them and 1 at the right edge.
void PathTextBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (textField_)
        textField_->setGeometry(0, 0, std::max(0, width() - kFieldTrailingInset), height());
    if (button_)
        button_->setGeometry(width() - 1 - kButtonWidth, 0, kButtonWidth, height());
}

// The field starts at the top of the box, so its baseline is also the box's.
int PathTextBox::firstBaseline() const {
    return textField_ ? textFieldFirstBaseline(textField_) : 0;
}

QSize PathTextBox::sizeHint() const {
    if (!textField_)
        return QWidget::sizeHint();
    const QSize field = textField_->sizeHint();
    return QSize(field.width() + kFieldTrailingInset, field.height());
}

void PathTextBox::buttonPressed() {
    switch (dialogType_) {
    case DialogType::saveFile:
        chooseSaveFile();
        break;
    case DialogType::openFile:
        chooseFile();
        break;
    case DialogType::openDirectory:
        chooseDirectory();
        break;
    }
}

std::optional<QString> PathTextBox::startingPath() const {
    QString text = textField_ ? textField_->text() : QString();
    if (text.isEmpty())
        return std::nullopt;
    // Only the user's own "~" is expanded: "~/docs" becomes the home path plus "/docs", while
    // "~name" stays as typed.
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        text = QDir::homePath() + text.mid(1);
    return text;
}

void PathTextBox::chooseFile() {
    PanelRequest request;
    request.kind = PanelRequest::Kind::open;
    request.choosesFiles = true;
    request.showsHiddenFiles = true;
    request.treatsPackagesAsDirectories = true;
    request.directory = startingPath().value_or(QString());
    choose(request);
}

void PathTextBox::chooseDirectory() {
    PanelRequest request;
    request.kind = PanelRequest::Kind::open;
    request.choosesDirectories = true;
    request.canCreateDirectories = true;
    request.treatsPackagesAsDirectories = true;
    request.directory = startingPath().value_or(QString());
    choose(request);
}

// Splits the typed path into folder and proposed name: "/tmp/out.txt" starts in "/tmp" with
// "out.txt". An empty field proposes "untitled" in the home folder.
void PathTextBox::chooseSaveFile() {
    PanelRequest request;
    request.kind = PanelRequest::Kind::save;
    request.canCreateDirectories = true;
    if (const std::optional<QString> path = startingPath()) {
        const QFileInfo info(*path);
        request.directory = info.path();
        request.fileName = info.fileName();
    } else {
        request.directory = QDir::homePath();
        request.fileName = QStringLiteral("untitled");
    }
    choose(request);
}

// A cancelled panel leaves the field as it was. setText() emits textChanged but not textEdited, so
// observers of a chosen path need the former.
void PathTextBox::choose(const PanelRequest& request) {
    if (const std::optional<QString> chosen = runPanel(request); chosen && textField_)
        textField_->setText(*chosen);
}

std::optional<QString> PathTextBox::runPanel(const PanelRequest& request) {
    QFileDialog dialog(window());
    if (request.kind == PanelRequest::Kind::save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDirectory(request.directory);
        dialog.selectFile(request.fileName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.choosesDirectories ? QFileDialog::Directory : QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ShowDirsOnly, request.choosesDirectories && !request.choosesFiles);
        // An empty directory leaves the dialog at its own default.
        if (!request.directory.isEmpty()) {
            const QFileInfo start(request.directory);
            // A folder is opened itself. Anything else, a path that does not exist included, opens
            // its parent with the name selected: "/opt/tools/run.sh" gives "/opt/tools" and
            // "run.sh".
            if (start.isDir()) {
                dialog.setDirectory(start.absoluteFilePath());
            } else {
                dialog.setDirectory(start.absolutePath());
                dialog.selectFile(start.fileName());
            }
        }
    }
    if (request.showsHiddenFiles)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    // ReadOnly takes away creating folders, and with it renaming and deleting in the dialog;
    // choosing an existing file needs none of these.
    dialog.setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
