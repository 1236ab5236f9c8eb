#pragma once

// The sheet in which one conflicted file is merged with the built-in merger: the file's path on top, the
// merger below and Cancel and "Resolve" at the bottom. It reads the conflict and the commits of the two
// sides in background jobs of its tab, which change nothing; shows three panes for a text conflict or the
// choice of one whole version for a binary, submodule or large-file pointer conflict; keeps Resolve enabled
// only while the merge is complete; and on Resolve writes the merged text and stages it (or takes the
// chosen version) as the sheet's job (runSheetJob), which ends it with success or the error. A conflict
// text that cannot be read as a model beeps and ends the sheet as cancelled. Main thread only; git never
// runs on it.

#include <memory>
#include <optional>

#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/Merge/SideBySideMerge.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/RepositoryState.h"
#include "UI/Merge/MergerContentController.h"

class FilepathLabel;
class QLabel;

class SideBySideMergeController : public TarnSheetController {
    Q_OBJECT
public:
    SideBySideMergeController(std::shared_ptr<const GitModule> gitModule, ChangedFile changedFile,
                              std::optional<RepositoryState> repositoryState);

    MergerContentController* mergerContentController() const { return merger_; }
    QLabel* fileIconImageView() const { return fileIconImageView_; }
    const ChangedFile& changedFile() const { return changedFile_; }
    bool isLoading() const { return loading_; }
    // The tab width of the repository's settings for the merger's panes.
    void setTabWidth(int width);
    int tabWidth() const { return tabWidth_; }

    bool canSubmit() override;
    void submit() override;
    // Loads the conflict (again).
    void refresh();

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    // The path and the file-type (or submodule) icon on top.
    void updateFileHeader();
    // Reads the commits of the two sides for the select-all cards.
    void loadSideCommits();
    void finishLoading(GitResult<std::optional<LoadedMergeConflict>> loaded);

    std::shared_ptr<const GitModule> gitModule_;
    ChangedFile changedFile_;
    std::optional<RepositoryState> repositoryState_;
    MergeConflictText::Encoding encoding_ = MergeConflictText::Encoding::utf8;
    // The loaded unmerged content of a conflict that is not text.
    std::shared_ptr<const UnmergedDiffContent> fileContent_;
    QPointer<MergerContentController> merger_;
    QPointer<FilepathLabel> filepathLabel_;
    QPointer<QLabel> fileIconImageView_;
    bool loading_ = false;
    int tabWidth_ = 4;
};
