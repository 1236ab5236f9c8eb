/*
 * Tests the shared base of the checkout sheets through a minimal subclass that builds just the
 * optional name row and the local changes row. Asking for window() builds the rows and then loads
 * the data they are checked against. From there, typing a name drives the status message and the
 * Submit button.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "Controllers/SheetFramework/CheckoutSheetController.h"

namespace {

// A sheet of the base with only its rows: the name row when existsStart is given, and the local changes.
class RowsSheet : public CheckoutSheetController {
public:
    explicit RowsSheet(QString existsStart)
        : existsStart_(std::move(existsStart)) {}

    // Stays null when the sheet is made without a name row.
    QPointer<QLineEdit> nameField;

protected:
    QWidget* loadWindow() override {
        const BranchSheetFrame frame = makeCheckoutFrame(QStringLiteral("RowsSheet"), 520);
        if (!existsStart_.isEmpty()) {
            nameField = new QLineEdit(frame.window);
            addNewBranchNameRow(frame, *nameField, QStringLiteral("nameField"), QStringLiteral("Branch name"),
                                existsStart_);
        }
        addLocalChangesRow(frame);
        return frame.window;
    }
    // The branch list has to be loaded before the extra branch can be appended. Its mixed case,
    // "feature/Work", lets a test clash with it by case alone.
    void windowDidLoad() override {
        CheckoutSheetController::windowDidLoad();
        loadLocalBranches();
        localBranches->push_back(std::make_shared<const LocalBranch>(
            OidHandle{1}, QStringLiteral("refs/heads/feature/Work"), QStringLiteral("feature/Work"),
            QDateTime(), false, std::nullopt));
        fillLocalChangesRow();
    }

private:
    QString existsStart_;
};

} // namespace

TEST(CheckoutSheetControllerTest, TheNameRowChecksTheTypedNameAndSetsSubmit) {
    RowsSheet sheet(QStringLiteral("Local branch "));
    ASSERT_TRUE(sheet.window());
    EXPECT_EQ(sheet.nameField->objectName(), QStringLiteral("nameField"));
    EXPECT_EQ(sheet.nameField->placeholderText(), QStringLiteral("Branch name"));
    // The cases run in order on one sheet, so the empty name after "a..b" also proves that an old
    // message is cleared. "FEATURE/work" clashes despite its case, while "feature" is accepted
    // beside feature/Work.
    const struct {
        const char* typed;
        bool longOperation;
        SheetStatus status;
        const char* message;
        bool enabled;
    } cases[] = {
        {"new/work", false, SheetStatus::idle, nullptr, true},
        {"FEATURE/work", false, SheetStatus::warning, "Local branch FEATURE/work already exists", false},
        {"a..b", false, SheetStatus::error, "Name cannot contain '..'", false},
        {"", false, SheetStatus::idle, nullptr, false},
        {"feature", false, SheetStatus::idle, nullptr, true},
        {"other", true, SheetStatus::idle, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set before the text, because the text change is what reruns the check. A line edit
        // signals changes only, so neighbouring cases need different names.
        sheet.longOperationInProgress = c.longOperation;
        sheet.nameField->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet.submitButton().isEnabled(), c.enabled);
        // isHidden() reads the label's own flag; isVisible() would be false throughout, as the
        // sheet is never shown.
        EXPECT_EQ(!sheet.statusLabel->isHidden(), c.message != nullptr);
        if (c.message)
            EXPECT_EQ(sheet.statusLabel->text(), QString::fromUtf8(c.message));
    }
}

TEST(CheckoutSheetControllerTest, WithoutANameRowTheSheetIsValidAndShowsTheChoicesOnlyForChanges) {
    for (const bool dirty : {false, true}) {
        SCOPED_TRACE(dirty);
        RowsSheet sheet{QString()};
        // Has to precede window(), since loading the window fills the local changes row.
        sheet.workingDirectoryIsDirty = dirty;
        ASSERT_TRUE(sheet.window());
        EXPECT_TRUE(sheet.isValid());
        EXPECT_TRUE(sheet.gitPointView);
        EXPECT_EQ(!sheet.localChangesOptionsView->isHidden(), dirty);
    }
}
