// The AI request editor on a tab on the offscreen platform: what it shows, the trimmed text it hands back,
// the reset to the default, and cancel.

#include <gtest/gtest.h>

#include "Controllers/Preferences/EditAiRequestController.h"
#include "Controllers/Preferences/IntegrationPreferencesModel.h"
#include "GitFixture.h"
#include "SheetTestSupport.h"

namespace {

class EditAiRequestControllerTest : public tarn::test::GitFixture {};

// Runs the editor once for each case, on a window and tab of its own, so that no text carries
// over.
TEST_F(EditAiRequestControllerTest, SaveResetAndCancel) {
    using IntegrationPreferencesModel::AiRequest;
    const QString defaultText = IntegrationPreferencesModel::defaultAiRequest(AiRequest::codeReview);
    struct Case {
        const char* typed;
        bool reset;
        bool save;
        std::optional<QString> edited;
    };
    // Trimming touches only the ends of the text. An empty text is a result of its own and differs
    // from the nullopt of a cancel. A reset takes effect only when saved: the third case gives the
    // default, the fourth nothing.
    const Case cases[] = {
        {"\n\n  Review ${target} closely.  \n", false, true, QString("Review ${target} closely.")},
        {"", false, true, QString("")},
        {"anything", true, true, defaultText},
        {"anything", true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        tarn::test::TestWindow window;
        const auto tab = window.addTab("repo");
        auto sheet = std::make_shared<EditAiRequestController>(
            QStringLiteral("Stored ${target}"), defaultText,
            IntegrationPreferencesModel::aiRequestVariables(AiRequest::codeReview));
        // No case expects this value, so a callback that never ran would fail every case, the
        // cancelled one included.
        std::optional<QString> edited = QStringLiteral("untouched");
        ASSERT_TRUE(tab->showSheet(
            sheet, false, [&](EditAiRequestController& controller) { edited = controller.editedRequest; }));
        EXPECT_EQ(sheet->submitButton().text(), "Save");
        EXPECT_EQ(sheet->subtitleLabel->text(), "Available Variables: ${target}");
        EXPECT_EQ(sheet->textView->toPlainText(), "Stored ${target}");
        EXPECT_EQ(sheet->textView->font().pointSize(), 12);
        sheet->textView->setPlainText(QString::fromUtf8(c.typed));
        // The reset comes after the typing, so it has to replace "anything" with the default text.
        if (c.reset)
            sheet->resetButton->click();
        if (c.save)
            sheet->submitButton().click();
        else
            sheet->cancelButton->click();
        EXPECT_EQ(edited, c.edited) << c.typed;
    }
}

} // namespace
