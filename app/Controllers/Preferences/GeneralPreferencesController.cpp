/*
 * Builds the General pane and ties it to two stores: UserDefaults for the settings and
 * RepositoryManager for the source folders. The constructor gives the radio buttons, menus and
 * check boxes their stored state before connecting them, so that filling the pane stores nothing.
 * A folder edit goes through storeSourceDirChange(), which saves it and refreshes sourceDirs_, and
 * reloadTable() then redraws the list from there. A font goes from showFontPanel() to
 * fontChanged(), which stores it, and on to updateFontAndPreview(), which reads it back.
 */
#include "Controllers/Preferences/GeneralPreferencesController.h"

#include <algorithm>
#include <memory>

#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "Controllers/Shared/RemoteUrlForms.h"
#include "Controls/DestructiveQuestion.h"
#include "Extensions/Cocoa/AccessibleNames.h"
#include "Extensions/Foundation/TextOrdering.h"
#include "Git/PatchParser.h"
#include "Platform/DesktopAppearance.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/PreferencesStore.h"
#include "Services/RepositoryManager.h"
#include "Services/Theme.h"
#include "UI/Diff/TextDiffViewChild.h"

namespace {

// The preview's example: one file changed in one hunk, with git's headers.
const char* const kDiffExample = "diff --git tarnSrcPrefix/hello.c tarnDstPrefix/hello.c\n"
                                 "index 3b18e51..a042389 100644\n"
                                 "--- tarnSrcPrefix/hello.c\n"
                                 "+++ tarnDstPrefix/hello.c\n"
                                 "@@ -1,3 +1,3 @@\n"
                                 " #include <stdio.h>\n"
                                 "-int main() { printf(\"Hello\\n\"); }\n"
                                 "+int main() { printf(\"Hello, world\\n\"); }\n"
                                 " \n";

// The preview's tabs are four spaces wide.
constexpr int kPreviewTabWidth = 4;

} // namespace

GeneralPreferencesController::GeneralPreferencesController(UserDefaults& defaults,
                                                           RepositoryManager& repositories, QWidget* parent)
    : PreferencePane(defaults, parent)
    , repositories_(repositories) {
    setObjectName(QStringLiteral("GeneralPreferencesController"));
    chooseDirectory = [this](const QString& start) -> std::optional<QString> {
        const QString chosen = QFileDialog::getExistingDirectory(this, QString(), start);
        // The dialog gives an empty string when cancelled; it becomes none here, which
        // addSourceDir() and editSourceDir() take as no change.
        return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
    };
    confirmDelete = [this](const QString& path) {
        return askDestructiveQuestion(
            this, QStringLiteral("Do you want to delete '") + path + QStringLiteral("' source directory?"),
            QStringLiteral("You can't undo this action"), QStringLiteral("Delete"));
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);

    auto* folders = new QGroupBox(QStringLiteral("Source folders of the repository browser"), this);
    auto* foldersColumn = new QVBoxLayout(folders);
    tableView = new QListWidget(folders);
    tableView->setObjectName(QStringLiteral("sourceDirs"));
    tableView->setMinimumHeight(90);
    tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    foldersColumn->addWidget(tableView);
    auto* folderButtons = new QHBoxLayout;
    addSrcDirButton = new QPushButton(QStringLiteral("Add…"), folders);
    auto* changeButton = new QPushButton(QStringLiteral("Change…"), folders);
    deleteSrcDirButton = new QPushButton(QStringLiteral("Delete"), folders);
    folderButtons->addWidget(addSrcDirButton);
    folderButtons->addWidget(changeButton);
    folderButtons->addWidget(deleteSrcDirButton);
    folderButtons->addStretch();
    foldersColumn->addLayout(folderButtons);
    column->addWidget(folders);
    connect(addSrcDirButton, &QPushButton::clicked, this, [this] { addSourceDir(); });
    // currentRow() is -1 when no row is current; editSourceDir() and deleteSourceDir() return at
    // once for such a row, so the buttons need no check of their own.
    connect(changeButton, &QPushButton::clicked, this, [this] { editSourceDir(tableView->currentRow()); });
    connect(deleteSrcDirButton, &QPushButton::clicked, this,
            [this] { deleteSourceDir(tableView->currentRow()); });
    connect(tableView, &QListWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        QListWidgetItem* item = tableView->itemAt(point);
        // A click on an item acts on that item, a click on the empty space on the current row.
        // With neither there is no menu.
        const int row = item ? tableView->row(item) : tableView->currentRow();
        if (row < 0)
            return;
        // A child of the list, so that assistive technology finds the menu in the window while it is open.
        QMenu menu(tableView);
        menu.addAction(QStringLiteral("Add New"), this, [this] { addSourceDir(); });
        // Delete is offered only while two or more folders are listed, the same limit at which
        // reloadTable() hides the button. The limit is kept by these controls, not by
        // deleteSourceDir().
        if (sourceDirs_.size() >= 2)
            menu.addAction(QStringLiteral("Delete…"), this, [this, row] { deleteSourceDir(row); });
        // The signal's point is in the viewport's coordinates, so it is mapped from the viewport
        // and not from the list. exec() returns only when the menu has closed, which is why the
        // menu can be a local variable.
        menu.exec(tableView->viewport()->mapToGlobal(point));
    });

    auto* form = new QFormLayout;
    column->addLayout(form);
    auto* order = new QHBoxLayout;
    topologicalOrderRadioButton = new QRadioButton(QStringLiteral("Topological"), this);
    dateOrderRadioButton = new QRadioButton(QStringLiteral("Date"), this);
    auto* orderGroup = new QButtonGroup(this);
    orderGroup->addButton(topologicalOrderRadioButton);
    orderGroup->addButton(dateOrderRadioButton);
    order->addWidget(topologicalOrderRadioButton);
    order->addWidget(dateOrderRadioButton);
    order->addStretch();
    form->addRow(QStringLiteral("Commit order:"), order);
    (userDefaults.value(Settings::useTopologicalCommitOrder) ? topologicalOrderRadioButton
                                                             : dateOrderRadioButton)
        ->setChecked(true);
    // One connection serves both buttons: they exclude each other, so choosing Date switches
    // Topological off, and that toggle stores false.
    connect(topologicalOrderRadioButton, &QRadioButton::toggled, this,
            [this](bool on) { userDefaults.set(Settings::useTopologicalCommitOrder, on); });

    appearancePopUpButton = new QComboBox(this);
    appearancePopUpButton->addItem(QStringLiteral("System"), QStringLiteral("system"));
    appearancePopUpButton->addItem(QStringLiteral("Light"), QStringLiteral("light"));
    appearancePopUpButton->addItem(QStringLiteral("Dark"), QStringLiteral("dark"));
    const QString theme = userDefaults.value(Settings::theme).value_or(QString());
    // The numbers are positions in the order of the addItem() calls above and must be kept in step
    // with them. A missing theme, or one that is neither "light" nor "dark", shows System.
    appearancePopUpButton->setCurrentIndex(theme == QStringLiteral("light")  ? 1
                                           : theme == QStringLiteral("dark") ? 2
                                                                             : 0);
    form->addRow(QStringLiteral("Appearance:"), appearancePopUpButton);
    // activated comes only from a choice by the user, not from setCurrentIndex(). The item's data
    // is stored, not its title, so a title can be reworded without touching stored values.
    connect(appearancePopUpButton, &QComboBox::activated, this, [this](int index) {
        const QString value = appearancePopUpButton->itemData(index).toString();
        userDefaults.set(Settings::theme, value);
        DesktopAppearance::shared().apply(value);
    });

    spaceCharacterPopUpButton = new QComboBox(this);
    spaceCharacterPopUpButton->addItem(QStringLiteral("Hyphen (-)"), QStringLiteral("hyphen"));
    spaceCharacterPopUpButton->addItem(QStringLiteral("Underscore (_)"), QStringLiteral("underscore"));
    // Hyphen is the fallback: a stored value other than "underscore" shows it, and that value
    // stays stored until the user picks an entry.
    spaceCharacterPopUpButton->setCurrentIndex(
        userDefaults.value(Settings::spaceCharacter) == QStringLiteral("underscore") ? 1 : 0);
    form->addRow(QStringLiteral("Space in new branch names:"), spaceCharacterPopUpButton);
    connect(spaceCharacterPopUpButton, &QComboBox::activated, this, [this](int index) {
        userDefaults.set(Settings::spaceCharacter, spaceCharacterPopUpButton->itemData(index).toString());
    });

    auto* boxes = new QGroupBox(QStringLiteral("Behaviour"), this);
    auto* boxesColumn = new QVBoxLayout(boxes);
    column->addWidget(boxes);
    // The boxes appear in the order of the calls below. Capturing by reference works because the
    // lambda is used only while the constructor runs.
    const auto add = [&](const QString& title, const Settings::Setting<bool>& setting, bool inverted) {
        QCheckBox* box = addCheckBox(title, setting, inverted);
        boxesColumn->addWidget(box);
        return box;
    };
    pushAutomaticallyOnCommitCheckbox =
        add(QStringLiteral("Push automatically after commit"), Settings::pushAutomacicallyOnCommit, false);
    fetchRemotesAutomaticallyCheckbox =
        add(QStringLiteral("Fetch remotes automatically"), Settings::fetchRemotesAutomatically, false);
    fetchAllTagsCheckbox = add(QStringLiteral("Fetch all tags"), Settings::fetchAllTags, false);
    // The key switches the updates off while the title speaks of doing them, so the box is
    // inverted.
    updateRepoStatusAutomaticallyCheckbox = add(QStringLiteral("Update repository status automatically"),
                                                Settings::disableAutomaticStatusUpdate, true);
    updateSubmodulesAutomaticallyCheckbox =
        add(QStringLiteral("Update submodules on checkout"), Settings::updateSubmodulesOnCheckout, false);
    // Inverted as well: the key means not remembering, the title remembering.
    rememberCreateBranchDialogStateCheckBox =
        add(QStringLiteral("Remember the checkout choice of new branches"),
            Settings::createBranchSheetCheckoutDontRemember, true);
    compactBranchLabelsCheckbox =
        add(QStringLiteral("Compact branch labels"), Settings::compactBranchLabels, false);
    disableSyntaxHighlightingCheckBox =
        add(QStringLiteral("Disable syntax highlighting"), Settings::disableSyntaxHighlighting, false);
    showChangeMarksCheckBox =
        add(QStringLiteral("Show change marks in diffs"), Settings::diffShowChangeMarks, false);

    auto* fontRow = new QHBoxLayout;
    fontTextField = new QLineEdit(this);
    // The text is a description made by fontDescription() and is never parsed back into a font, so
    // the font is changed through the panel only.
    fontTextField->setReadOnly(true);
    fontButton = new QPushButton(QStringLiteral("Select…"), this);
    fontRow->addWidget(fontTextField, 1);
    fontRow->addWidget(fontButton);
    auto* fontForm = new QFormLayout;
    fontForm->addRow(AccessibleNames::labelFor(*fontTextField, QStringLiteral("Diff font:")), fontRow);
    column->addLayout(fontForm);
    connect(fontButton, &QPushButton::clicked, this, &GeneralPreferencesController::showFontPanel);
    // The preview is a diff as every diff view shows one: the example's patch in a diff text view.
    diffTextView = new DiffTextView(this);
    diffTextView->setup();
    diffTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    diffTextView->setFixedHeight(110);
    column->addWidget(diffTextView);

    // These calls come last because they write to widgets made above: the list and its Delete
    // button, the font field and the preview. The folders are read first, since reloadTable()
    // draws from sourceDirs_.
    readSourceDirs();
    reloadTable();
    updateFontAndPreview();
}

QIcon GeneralPreferencesController::preferencesIcon() const {
    return NamedImage::image(Theme::shared().resourceStatusIcon);
}

QCheckBox* GeneralPreferencesController::addCheckBox(const QString& title,
                                                     const Settings::Setting<bool>& setting, bool inverted) {
    auto* box = new QCheckBox(title, this);
    box->setObjectName(setting.key);
    // The same comparison converts in both directions. With inverted set, a stored true gives true
    // != true, an unchecked box; checking it then stores true != true, which is false. Without
    // inverted the value passes unchanged.
    box->setChecked(userDefaults.value(setting) != inverted);
    // The slot keeps a reference to setting, not a copy, so the setting passed in must outlive the
    // box; a temporary would not do.
    connect(box, &QCheckBox::toggled, this,
            [this, &setting, inverted](bool on) { userDefaults.set(setting, on != inverted); });
    return box;
}

void GeneralPreferencesController::sortSourceDirectories(QStringList& paths) {
    // Digit runs compare by value, so "/src2/" comes before "/src10/". The sort is stable: paths
    // that compare as equal, such as two that differ only in case, keep their order.
    std::stable_sort(paths.begin(), paths.end(), [](const QString& left, const QString& right) {
        return localizedNumericCompare(left, right, Qt::CaseInsensitive) < 0;
    });
}

// Adds one item for each path in the order of sourceDirs_, so that a row number is also an index
// into it; editSourceDir() and deleteSourceDir() rely on this. Clearing the list drops the current
// row, so a caller that wants one passes its path in select.
void GeneralPreferencesController::reloadTable(const std::optional<QString>& select) {
    tableView->clear();
    const QString home = QDir::homePath();
    for (const QString& path : sourceDirs_) {
        auto* item = new QListWidgetItem(path, tableView);
        QString bare = path;
        // The pane adds a slash to chosen folders, while the home path has none at its end, so
        // "/home/me/" is compared as "/home/me". The size check keeps the root "/" from becoming
        // empty.
        while (bare.size() > 1 && bare.endsWith(u'/'))
            bare.chop(1);
        if (bare == home) {
            item->setIcon(NamedImage::image(QStringLiteral("NSCaution")));
            item->setToolTip(QStringLiteral("Home directory should not be used as a source directory. Please "
                                            "choose a subfolder instead"));
        } else {
            item->setIcon(NamedImage::image(QStringLiteral("NSFolder")));
        }
        // The match is exact, a slash at the end included, so select must be written just as the
        // path is in sourceDirs_.
        if (select && *select == path) {
            tableView->setCurrentItem(item);
            tableView->scrollToItem(item);
        }
    }
    deleteSrcDirButton->setVisible(sourceDirs_.size() >= 2);
}

// Only the folders are read again; the other controls keep what they show.
void GeneralPreferencesController::viewWillAppear() {
    readSourceDirs();
    reloadTable();
}

void GeneralPreferencesController::readSourceDirs() {
    // The pane works on its own normalized and sorted copy. In this class, the manager's
    // sourceDirs are written only by storeSourceDirChange().
    sourceDirs_ = RepositoryManager::normalizeSourceDirs(repositories_.sourceDirs);
    sortSourceDirectories(sourceDirs_);
}

void GeneralPreferencesController::storeSourceDirChange(const std::optional<QString>& removed,
                                                        const std::optional<QString>& added,
                                                        const QString& recent) {
    // The list may have changed since the pane read it (the welcome window, a reload of the file): only
    // this edit is applied to what it holds now, and the pane then shows that.
    QStringList stored = RepositoryManager::normalizeSourceDirs(repositories_.sourceDirs);
    // As an example, the pane shows /a/ and /b/, and /c/ was added elsewhere. Changing /a/ to /d/
    // then stores /b/, /c/ and /d/. Removing a path that is already gone has no effect.
    if (removed)
        stored.removeAll(*removed);
    // The callers check only the pane's copy, which may be out of date, so a duplicate has to be
    // ruled out here against the current list.
    if (added && !stored.contains(*added))
        stored.append(*added);
    sortSourceDirectories(stored);
    repositories_.sourceDirs = stored;
    repositories_.save();
    // From here on the pane shows the saved list. It may hold folders the pane did not know, so a
    // row number from before this call may now stand for another folder.
    sourceDirs_ = stored;
    if (!recent.isEmpty())
        RemoteUrlForms::addRecentCloneDirectory(userDefaults, recent);
}

void GeneralPreferencesController::addSourceDir() {
    std::optional<QString> chosen = chooseDirectory(QDir::homePath());
    if (!chosen)
        return;
    QString path = *chosen;
    // The slash marks the end of the folder's name. deleteSourceDir() finds repositories by
    // prefix, and "/src/" does not match "/src-old/app" as "/src" would.
    if (!path.endsWith(u'/'))
        path += u'/';
    // A folder that is already listed is neither stored again nor made the latest clone folder,
    // but its row is still selected below.
    if (!sourceDirs_.contains(path))
        storeSourceDirChange(std::nullopt, path, path);
    reloadTable(path);
}

void GeneralPreferencesController::editSourceDir(int row) {
    if (row < 0 || row >= sourceDirs_.size())
        return;
    std::optional<QString> chosen = chooseDirectory(sourceDirs_[row]);
    if (!chosen)
        return;
    QString path = *chosen;
    if (!path.endsWith(u'/'))
        path += u'/';
    // Choosing a listed folder, the row's own included, leaves the list as it is and only selects
    // that folder. The old path is copied into the optional parameter, so it stays valid when
    // sourceDirs_ is replaced during the call. Unlike a deletion, this method leaves the manager's
    // repositories alone.
    if (!sourceDirs_.contains(path))
        storeSourceDirChange(sourceDirs_[row], path, path);
    reloadTable(path);
}

// Takes the folder out of the list and drops the repositories known under it; the method itself
// removes nothing from the disk.
void GeneralPreferencesController::deleteSourceDir(int row) {
    if (row < 0 || row >= sourceDirs_.size())
        return;
    // A copy and not a reference, because storeSourceDirChange() replaces sourceDirs_ and the path
    // is still needed to find the repositories.
    const QString removed = sourceDirs_[row];
    if (!confirmDelete(removed))
        return;
    // No recent folder is passed, as the one to select is known only after the list has been
    // refreshed.
    storeSourceDirChange(removed, std::nullopt, QString());
    // The row at the deleted one's place, or the last.
    const std::optional<QString> selected =
        sourceDirs_.isEmpty()
            ? std::nullopt
            : std::optional<QString>(sourceDirs_[std::min<int>(row, sourceDirs_.size() - 1)]);
    // With three folders, deleting row 2 leaves two, and min(2, 1) selects row 1; deleting row 0
    // selects the new row 0. The selected folder also becomes the latest clone folder.
    if (selected)
        RemoteUrlForms::addRecentCloneDirectory(userDefaults, *selected);
    std::erase_if(repositories_.repositories, [&removed](const RepositoryManager::Repository& repository) {
        return repository.path.startsWith(removed);
    });
    // storeSourceDirChange() saved before the repositories were dropped, so the shortened list
    // needs a save of its own.
    repositories_.save();
    reloadTable(selected);
}

QString GeneralPreferencesController::fontDescription(const QFont& font) {
    // One decimal is always written: 12 points read "12.0" and 11.5 points "11.5".
    return diffFontFullName(font) + QStringLiteral(" - ") + QString::number(font.pointSizeF(), 'f', 1);
}

void GeneralPreferencesController::showFontPanel() {
    // The panel deletes itself when closed, and the QPointer then turns null, so a non-null
    // pointer means that the panel still exists and a second one is not opened.
    if (fontPanel_) {
        fontPanel_->raise();
        fontPanel_->activateWindow();
        return;
    }
    // The panel is opened on the font's own face: without its style name the panel looks for a face named
    // "Normal" and, finding none, takes the first that the family lists, an oblique or a condensed italic.
    const QFont current = withFaceStyle(diffFont(userDefaults));
    fontPanel_ = new QFontDialog(current, this);
    fontPanel_->setOption(QFontDialog::DontUseNativeDialog);
    fontPanel_->setAttribute(Qt::WA_DeleteOnClose);
    // A family chosen in the panel keeps the kind of face shown before (plain, bold, italic), for the same
    // reason: the panel keeps a style of the same name, and where the family has none it takes the family's
    // first style, whatever that is; only that fallback is corrected.
    struct Shown {
        QString family;
        QString style;
        int weight = QFont::Normal;
        bool slanted = false;
        bool adjusting = false;
    };
    // The state must last from one signal to the next, so it lives on the heap, owned by the slot.
    // The panel is the connection's context: when it is destroyed, the slot and this state go with
    // it, and the raw panel pointer is not used after that.
    auto shown = std::make_shared<Shown>(Shown{current.family(), current.styleName(), current.weight(),
                                               current.style() != QFont::StyleNormal, false});
    QObject::connect(fontPanel_, &QFontDialog::currentFontChanged, fontPanel_,
                     [panel = fontPanel_.data(), shown](const QFont& font) {
                         // setCurrentFont() below can emit this signal again before it returns.
                         // The flag ends that nested call at once, so a correction is not itself
                         // corrected.
                         if (shown->adjusting)
                             return;
                         QFont now = font;
                         const QStringList styles = QFontDatabase::styles(font.family());
                         // Suppose "Book" was shown and the new family lists "Condensed Italic"
                         // and "Regular". Landing on "Condensed Italic", the first, counts as a
                         // fallback because "Book" is not listed. Another style picked within the
                         // same family does not, since the family has not changed.
                         const bool fellBack = font.family() != shown->family && !styles.isEmpty() &&
                                               font.styleName() == styles.front() &&
                                               !styles.contains(shown->style);
                         if (fellBack) {
                             const std::optional<QString> style =
                                 fontFaceStyle(font.family(), shown->weight, shown->slanted);
                             // If no matching style is found, or the panel already shows it, the
                             // panel's choice stands.
                             if (style && *style != font.styleName()) {
                                 QFont face = QFontDatabase::font(font.family(), *style, font.pointSize());
                                 // QFontDatabase::font() takes whole points only, so a size such
                                 // as 10.5 is put back here.
                                 face.setPointSizeF(font.pointSizeF());
                                 face.setStyleName(*style);
                                 shown->adjusting = true;
                                 panel->setCurrentFont(face);
                                 shown->adjusting = false;
                                 // Read back from the panel, so that the state below records the
                                 // font it really shows.
                                 now = panel->currentFont();
                             }
                         }
                         // Recorded after uncorrected changes too, so a style the user picks by
                         // hand is the one to keep at the next change of family.
                         shown->family = now.family();
                         shown->style = now.styleName();
                         shown->weight = now.weight();
                         shown->slanted = now.style() != QFont::StyleNormal;
                     });
    // fontSelected comes only when the user accepts, so trying fonts in the panel stores nothing
    // and cancelling keeps the diff font.
    connect(fontPanel_, &QFontDialog::fontSelected, this, &GeneralPreferencesController::fontChanged);
    // open() returns at once, so the choice arrives through the signals, and showFontPanel() may
    // be called again meanwhile.
    fontPanel_->open();
}

void GeneralPreferencesController::fontChanged(const QFont& font) {
    // The font is stored first because updateFontAndPreview() takes it from the defaults, not from
    // an argument.
    setDiffFont(font, userDefaults);
    updateFontAndPreview();
}

void GeneralPreferencesController::updateFontAndPreview() {
    const QFont font = diffFont(userDefaults);
    fontTextField->setText(fontDescription(font));
    diffTextView->setFont(font);
    // The distance depends on the font, so it is worked out again whenever the font is set;
    // otherwise the tabs would keep the width of the previous font.
    diffTextView->setTabStopDistance(TextDiffViewChild::tabDistance(kPreviewTabWidth, font));
    // An example that does not parse leaves the preview as it was.
    const GitResult<std::shared_ptr<const Patch>> patch =
        PatchParser().parse(QString::fromUtf8(kDiffExample), PatchParser::srcPrefix, PatchParser::dstPrefix);
    if (!patch || (*patch)->diffs().empty())
        return;
    // The check above guarantees a first diff, which front() needs.
    diffTextView->setVisualPatch(std::make_shared<const VisualPatch>(
        splitVisualPatch((*patch)->diffs().front(), false, VisualDiff::Location::revision)));
}
