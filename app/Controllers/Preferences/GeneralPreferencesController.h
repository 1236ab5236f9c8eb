#pragma once

// The General pane: the source folders that the repository browser scans (kept in the repository list,
// not in the defaults), the commit order, the appearance, the automatic behaviours, the create-branch
// sheet's memory, compact branch labels, syntax highlighting and change marks in diffs, the diff font with
// a preview, and the character that replaces blanks in new reference names. The check boxes, radio buttons
// and menus store their key at once and post the notification that open windows follow.

#include <functional>
#include <optional>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include "Controllers/Preferences/PreferencePane.h"
#include "Platform/Settings.h"
#include "UI/Diff/DiffTextView.h"

class RepositoryManager;

class GeneralPreferencesController : public PreferencePane {
public:
    GeneralPreferencesController(UserDefaults& defaults, RepositoryManager& repositories,
                                 QWidget* parent = nullptr);

    QString preferencesIdentifier() const override { return QStringLiteral("general"); }
    QString preferencesTitle() const override { return QStringLiteral("General"); }
    QIcon preferencesIcon() const override;

    // Ascending, case-insensitive, digit runs by value, in the current locale.
    static void sortSourceDirectories(QStringList& paths);

    // Chooses a folder starting at a path; tests replace it. None when cancelled.
    std::function<std::optional<QString>(const QString& start)> chooseDirectory;
    // Asks whether to delete a source folder; tests replace it.
    std::function<bool(const QString& path)> confirmDelete;

    // Reads the source folders again: the window lives for the whole run, and the list may have changed
    // while it was closed.
    void viewWillAppear() override;

    // Each edit changes only its own folder in the repository list as the list is then, so that a folder
    // set elsewhere meanwhile (the welcome window, a reload of the file) stays.
    void addSourceDir();
    void editSourceDir(int row);
    void deleteSourceDir(int row);
    const QStringList& sourceDirs() const { return sourceDirs_; }

    QPointer<QListWidget> tableView;
    QPointer<QPushButton> addSrcDirButton;
    QPointer<QPushButton> deleteSrcDirButton;
    QPointer<QRadioButton> topologicalOrderRadioButton;
    QPointer<QRadioButton> dateOrderRadioButton;
    QPointer<QCheckBox> disableSyntaxHighlightingCheckBox;
    QPointer<QComboBox> appearancePopUpButton;
    QPointer<QCheckBox> rememberCreateBranchDialogStateCheckBox;
    QPointer<QCheckBox> pushAutomaticallyOnCommitCheckbox;
    QPointer<QCheckBox> fetchRemotesAutomaticallyCheckbox;
    QPointer<QCheckBox> fetchAllTagsCheckbox;
    QPointer<QCheckBox> updateRepoStatusAutomaticallyCheckbox;
    QPointer<QCheckBox> updateSubmodulesAutomaticallyCheckbox;
    QPointer<QCheckBox> compactBranchLabelsCheckbox;
    QPointer<DiffTextView> diffTextView;
    QPointer<QLineEdit> fontTextField;
    QPointer<QPushButton> fontButton;
    QPointer<QCheckBox> showChangeMarksCheckBox;
    QPointer<QComboBox> spaceCharacterPopUpButton;

    // The font field's text: the face's full name (the family and its style), " - " and the size with one
    // decimal.
    static QString fontDescription(const QFont& font);
    // Opens the font panel on the diff font (brings it forward when it is open); a font chosen there goes
    // to fontChanged().
    void showFontPanel();
    QFontDialog* fontPanel() const { return fontPanel_; }
    // Stores font as the diff font, posts "diffFontChanged" and updates the field and preview.
    void fontChanged(const QFont& font);

private:
    void reloadTable(const std::optional<QString>& select = std::nullopt);
    void readSourceDirs();
    // Takes removed out of the repository list's folders and puts added in, saves the list, shows it, and
    // makes recent (unless empty) the latest clone folder.
    void storeSourceDirChange(const std::optional<QString>& removed, const std::optional<QString>& added,
                              const QString& recent);
    void updateFontAndPreview();
    // A check box that shows setting (inverted when asked) and stores it the moment it changes.
    QCheckBox* addCheckBox(const QString& title, const Settings::Setting<bool>& setting, bool inverted);

    RepositoryManager& repositories_;
    QStringList sourceDirs_;
    QPointer<QFontDialog> fontPanel_;
};
