#pragma once

// The create-tag sheet: makes an annotated tag (signed when the repository names a signing key) at a commit
// or reference, with an optional message, and when its check box is on pushes it to every remote in
// order. Control-Return creates the tag from the message view too. Tag names are unique without regard to
// case. The check box's state is remembered as "createTagSheetPush". Main thread, except the job.

#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QPointer>

#include "Controllers/SheetFramework/GitOperationSheetController.h"
#include "Controls/AutoCompleteTextField.h"
#include "Controls/GitPointView.h"
#include "Controls/PlaceHolderTextView.h"
#include "Models/GitModule.h"
#include "Models/GitPoint.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class UserDefaults;

class CreateTagController : public GitOperationSheetController {
    Q_OBJECT
public:
    CreateTagController(std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const GitPoint> gitPoint,
                        std::vector<std::shared_ptr<const Tag>> tags, std::vector<Remote> remotes,
                        std::optional<QString> signingKey, UserDefaults* defaults = nullptr);

    QPointer<AutoCompleteTextField> tagNameTextField;
    QPointer<PlaceHolderTextView> tagMessageTextView;
    QPointer<GitPointView> gitPointView;
    QPointer<QCheckBox> pushCheckbox;

    // What git tags: a tag's commit (its full name with "^{}"), else the point's own name.
    QString target() const;
    QString jobName() const;

    bool isValid() override;
    void submit() override;
    void updateSubmitTitle();

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const GitPoint> gitPoint_;
    std::vector<std::shared_ptr<const Tag>> tags_;
    std::vector<Remote> remotes_;
    std::optional<QString> signingKey_;
    UserDefaults* defaults_;
};
