/*
 * Compares the tag details sheet with what git itself prints for the same tag. The fixture makes a
 * real repository with an annotated and a lightweight tag; each sheet test opens it, runs git for
 * the expected values and reads the sheet's widgets. Calling window() comes before any widget is
 * read. The last test goes through the command instead and checks when it agrees to run.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/ShowTagDetails.h"
#include "Controllers/RevisionDetails/TagDetailsController.h"
#include "Controllers/RevisionDetails/TagDetailsDateFormatter.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controls/GitAvatarImageView.h"
#include "FakeRepositoryController.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"
#include "SheetTestSupport.h"

namespace {

class TagDetailsControllerTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = init_repository();
        commit_file(repository_, "a.txt", "a\n", "base");
        // The message has an indented line and one of over 400 characters, so lost indentation or
        // wrapping into the text would show up in the comparison.
        git(repository_, {"tag", "-a", "release-1", "-m",
                          "Release one\n\n  indented notes\n" + std::string(400, 'x') + " end"});
        git(repository_, {"tag", "light"});
    }

    // Builds the tag from its name alone, with a default object id and date, so it also works for
    // a tag that does not exist. The sheet cannot take tagger details from this object.
    std::shared_ptr<const Tag> tag(const std::string& name) {
        return std::dynamic_pointer_cast<const Tag>(
            Reference::make(QString::fromStdString("refs/tags/" + name), OidHandle{}, QDateTime()));
    }

    std::string repository_;
};

// What git's own object printer says of a tag object: header fields, an empty line, the message.
struct CatFile {
    std::string name, email, message;
    qint64 seconds = 0;
};

// Works on a line such as "tagger Ann <a@b> 1700000000 +0100". The search text "\ntagger " is 8
// characters long, so adding 8 lands on the first letter of the name. Needs an annotated tag: the
// searches are not checked for a miss.
CatFile parseCatFile(const std::string& object) {
    CatFile parsed;
    const size_t tagger = object.find("\ntagger ") + 8;
    const size_t open = object.find(" <", tagger);
    const size_t close = object.find("> ", open);
    parsed.name = object.substr(tagger, open - tagger);
    parsed.email = object.substr(open + 2, close - open - 2);
    // Takes the digits up to the next space; the zone offset after them is left out, as the
    // seconds already fix the instant.
    parsed.seconds = std::stoll(object.substr(close + 2, object.find(' ', close + 2) - close - 2));
    parsed.message = object.substr(object.find("\n\n") + 2);
    // Git ends the message with a newline that the text view is not expected to show.
    while (!parsed.message.empty() && parsed.message.back() == '\n')
        parsed.message.pop_back();
    return parsed;
}

TEST_F(TagDetailsControllerTest, ShowsWhatTheTagObjectHolds) {
    const auto module = *OpenRepositoryGitCommand::execute(qpath("repo"));
    const CatFile expected = parseCatFile(git(repository_, {"cat-file", "-p", "refs/tags/release-1"}));
    TagDetailsController sheet(module, tag("release-1"));
    ASSERT_NE(sheet.window(), nullptr);
    EXPECT_EQ(sheet.taggerNameLabel->text().toStdString(), expected.name);
    EXPECT_EQ(sheet.taggerEmailLabel->text().toStdString(), expected.email);
    // Using the same shared formatter keeps the expected text independent of locale and time zone.
    EXPECT_EQ(sheet.taggerDateLabel->text(),
              TagDetailsDateFormatter::shared().string(QDateTime::fromSecsSinceEpoch(expected.seconds)));
    EXPECT_EQ(sheet.tagDetailsTextView->toPlainText().toStdString(), expected.message);
    ASSERT_TRUE(sheet.taggerAvatarImageView->user().has_value());
    EXPECT_EQ(sheet.taggerAvatarImageView->user()->email().toStdString(), expected.email);
    // Long lines scroll sideways, and the text cannot be edited.
    EXPECT_EQ(sheet.tagDetailsTextView->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(sheet.tagDetailsTextView->isReadOnly());
    EXPECT_EQ(sheet.tagDetailsTextView->font().pointSizeF(), 12);
}

TEST_F(TagDetailsControllerTest, LightweightAndMissingTagsShowTheReferenceText) {
    const auto module = *OpenRepositoryGitCommand::execute(qpath("repo"));
    // "light" points straight at a commit, so git has no tagger for it and %(contents) gives the
    // commit's message. For "missing" git matches no reference and prints nothing.
    for (const std::string name : {"light", "missing"}) {
        SCOPED_TRACE(name);
        const std::string own = git(repository_, {"for-each-ref",
                                                  "--format=%(taggername) %(taggeremail) "
                                                  "%(taggerdate)%0a%0a%(contents)",
                                                  "refs/tags/" + name});
        TagDetailsController sheet(module, tag(name));
        ASSERT_NE(sheet.window(), nullptr);
        EXPECT_EQ(sheet.taggerNameLabel->text(), QString());
        EXPECT_EQ(sheet.taggerEmailLabel->text(), QString());
        EXPECT_EQ(sheet.taggerDateLabel->text(), QString());
        EXPECT_FALSE(sheet.taggerAvatarImageView->user().has_value());
        // Empty tagger fields leave spaces and line breaks before the contents, hence the
        // trimming.
        EXPECT_EQ(sheet.tagDetailsTextView->toPlainText(), QString::fromStdString(own).trimmed());
        // Guards against the comparison above passing with two empty texts.
        if (name == "light") {
            EXPECT_FALSE(sheet.tagDetailsTextView->toPlainText().isEmpty());
        }
    }
}

TEST_F(TagDetailsControllerTest, CommandNeedsARepositoryAndAWindow) {
    tarn::test::FakeRepositoryController controller(qpath("repo"));
    // No host is set yet, so the command refuses although the repository and tag exist.
    EXPECT_FALSE(ShowTagDetails::shared().run(controller, tag("release-1")));
    tarn::test::QueuelessHost host;
    controller.host = &host;
    EXPECT_TRUE(ShowTagDetails::shared().run(controller, tag("release-1")));
    // This one has a host, which leaves the absent repository as the reason for refusing.
    tarn::test::FakeRepositoryController nowhere(qpath("no-repository"));
    nowhere.host = &host;
    EXPECT_FALSE(ShowTagDetails::shared().run(nowhere, tag("release-1")));
}

} // namespace
