// The ignore templates: reading them from their text, the rows, the preselection for untracked files and
// the resulting text as tables; the sheet on a tab writes the file, next to existing rules unless the user
// chose to replace them.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Commands/IgnoreCommands.h"
#include "Controllers/Sheets/Ignore/AddGitignoreTemplateController.h"
#include "Controllers/Sheets/Ignore/GitignoreTemplates.h"
#include "RemoteSheetTestSupport.h"

using GitignoreTemplates::Template;
using tarn::test::waitUntil;

namespace {

// Text before the first heading belongs to no template. Linux comes after Swift here, so the row
// order checked below cannot simply be the order of this text.
const QString kText = QStringLiteral("Preamble\n### Swift\n.build/\n### Unknown\nu\n### Linux\n*~\n"
                                     "### Python\n__pycache__/\n### Node\nnode_modules/\n");

TEST(GitignoreTemplatesTest, ParsesRowsPreselectsAndJoins) {
    const std::vector<Template> templates = GitignoreTemplates::parse(kText);
    ASSERT_EQ(templates.size(), 5u);
    // A template runs from its heading up to the next one, without the newline that separates
    // them. The last one has no heading after it and so keeps its final newline.
    EXPECT_EQ(templates[0], (Template{"Swift", "### Swift\n.build/"}));
    EXPECT_EQ(templates[1].name, "Unknown");
    EXPECT_EQ(templates[4], (Template{"Node", "### Node\nnode_modules/\n"}));

    // Every group heading, its templates in resource order; "Unknown" is in no group.
    QStringList rows;
    // An item without an index is a group heading, written here in brackets; the others point into
    // templates.
    for (const auto& item : GitignoreTemplates::displayItems(templates))
        rows.push_back(item.index ? templates[size_t(*item.index)].name : "[" + item.group + "]");
    EXPECT_EQ(rows, QStringList({"[OS]", "Linux", "[IDE]", "[Language]", "Swift", "Python", "Node"}));

    // Linux is chosen even with no files. A node_modules directory is enough for Node, without any
    // .js file, and the extension is matched in any letter case. It must be the file's own
    // extension: the directory dir.py does not select Python.
    const struct {
        QStringList files;
        QStringList selected;
    } cases[] = {
        {{"src/tool/app.py", "node_modules/x/index.js"}, {"Linux", "Python", "Node"}},
        {{"node_modules/readme"}, {"Linux", "Node"}},
        {{"Sources/Main.SWIFT"}, {"Linux", "Swift"}},
        {{"dir.py/README"}, {"Linux"}},
        {{}, {"Linux"}},
    };
    for (const auto& item : cases) {
        // Both lists are sorted because only the choice matters here, not its order.
        QStringList selected = GitignoreTemplates::preselect(templates, item.files);
        QStringList expected = item.selected;
        selected.sort();
        expected.sort();
        EXPECT_EQ(selected, expected) << item.files.join(',').toStdString();
    }
    // Row order, not ticking order; nothing after the last text.
    EXPECT_EQ(GitignoreTemplates::selectedText(templates, {"Swift", "Linux", "Unknown"}),
              "### Linux\n*~\n\n### Swift\n.build/");
    // An empty choice gives an empty text, with no separator left over.
    EXPECT_EQ(GitignoreTemplates::selectedText(templates, {}), "");
    // Without a heading the whole text is preamble, so there is no template.
    EXPECT_TRUE(GitignoreTemplates::parse("no headings").empty());
}

TEST(GitignoreTemplatesTest, TheResourceHoldsEveryGroupedTemplate) {
    const std::vector<Template> templates = GitignoreTemplates::loadResource();
    // Counts template rows only; group headings carry no index.
    qsizetype shown = 0;
    for (const auto& item : GitignoreTemplates::displayItems(templates))
        shown += item.index ? 1 : 0;
    EXPECT_EQ(shown, 24);
    // A template of the resource that is in no group, like "Unknown" above, gets no row and would
    // make the left side larger.
    EXPECT_EQ(qsizetype(templates.size()), shown);
}

class AddGitignoreTemplateControllerTest : public tarn::test::RemoteSheetTest {
protected:
    std::string fileText(const std::string& file) {
        std::ifstream in(path(file), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Submits the sheet and runs the event loop until the tab has no sheet left. A failed ASSERT
    // returns from this helper only, so the calling test goes on after it.
    void submit(AddGitignoreTemplateController& sheet) {
        ASSERT_TRUE(sheet.submitButton().isEnabled());
        sheet.submitButton().click();
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return !tab_->sheetPresenter().hasSheets();
        }));
        EXPECT_TRUE(sheet.result.isSuccess());
    }
};

TEST_F(AddGitignoreTemplateControllerTest, TicksForUntrackedFilesAndAppendsUnlessReplacing) {
    // These two files account for the Python and Node ticks expected below; Linux is ticked
    // regardless.
    write_file("local/src/tool/app.py", "print()\n");
    write_file("local/node_modules/x/index.js", "x\n");
    openLocal();
    const auto sheet = IgnoreCommands::showAddGitignoreTemplateSheet(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    // There is no ignore file yet, so there is nothing to replace and the choice is not offered.
    EXPECT_FALSE(sheet->replaceCheckbox->isVisibleTo(sheet->window()));
    QStringList selected = sheet->selectedTemplateNames();
    selected.sort();
    EXPECT_EQ(selected, QStringList({"Linux", "Node", "Python"}));
    ASSERT_TRUE(sheet->checkbox("Python"));
    EXPECT_TRUE(sheet->checkbox("Python")->isChecked());
    EXPECT_FALSE(sheet->checkbox("Rust")->isChecked());

    // Unticking everything empties the preview and disables Submit.
    for (const char* name : {"Node", "Python", "Linux"})
        sheet->checkbox(name)->setChecked(false);
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    EXPECT_EQ(sheet->previewTextView->toPlainText(), "");
    // Rust is ticked before Linux, yet the preview must start with Linux: the order is that of the
    // rows.
    sheet->checkbox("Rust")->setChecked(true);
    sheet->checkbox("Linux")->setChecked(true);
    // Kept from before the submit, because the file must then hold exactly the text that was
    // previewed.
    const QString text = sheet->previewTextView->toPlainText();
    EXPECT_TRUE(text.startsWith("### Linux\n"));
    EXPECT_TRUE(text.contains("\n\n### Rust\n"));
    submit(*sheet);
    EXPECT_EQ(QString::fromStdString(fileText("local/.gitignore")), text);

    // A second run keeps what is there, unless the user asks to replace it.
    write_file("local/.gitignore", "own-rule");
    // "own-rule" has no final newline, so appending adds two: one ends that line, the other leaves
    // a blank line before the first heading. Replacing starts the file with the heading itself.
    const struct {
        bool replace;
        std::string expectedFront;
    } runs[] = {{false, "own-rule\n\n### Linux\n"}, {true, "### Linux\n"}};
    for (const auto& run : runs) {
        const auto again = IgnoreCommands::showAddGitignoreTemplateSheet(*controller_, tab_.get());
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->replaceCheckbox->isVisibleTo(again->window()));
        again->replaceCheckbox->setChecked(run.replace);
        // The names are taken once, before any box is unticked, so the loop does not depend on a
        // selection that it changes. Only Linux stays ticked, which fixes the heading expected
        // first.
        const QStringList names = again->selectedTemplateNames();
        for (const QString& name : names)
            if (name != "Linux")
                again->checkbox(name)->setChecked(false);
        submit(*again);
        // Only the front is compared, as the rest is the text of the Linux template from the
        // resource.
        EXPECT_EQ(fileText("local/.gitignore").substr(0, run.expectedFront.size()), run.expectedFront);
        // Puts the same starting file back, so that the replacing run does not begin with what the
        // appending run wrote.
        write_file("local/.gitignore", "own-rule");
    }
}

} // namespace
