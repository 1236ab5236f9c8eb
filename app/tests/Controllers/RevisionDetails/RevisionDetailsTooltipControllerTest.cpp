#include <memory>
#include <string>
#include <vector>

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "Controllers/RevisionDetails/RevisionDetailsTooltipController.h"
#include "Controls/GitAvatarImageView.h"
#include "Controls/Tooltips/MouseTrackingView.h"
#include "LoadedRepositorySupport.h"
#include "Models/ResultError.h"
#include "RevisionDetailsFixture.h"
#include "Screenshot.h"
#include "UI/RevisionDetails/ReferencePanelView.h"

namespace {

using tarn::test::RevisionDetailsRepository;

class RevisionDetailsTooltipControllerTest
    : public RevisionDetailsRepository<tarn::test::LoadedRepositoryTest> {
protected:
    void SetUp() override {
        RevisionDetailsRepository<tarn::test::LoadedRepositoryTest>::SetUp();
        repository_ = init_repository();
        makeRepository(repository_);
        ids["long"] = commit_file(repository_, "c.txt", "c\n", std::string(300, 'w') + " tail");
        ids["word"] = commit_file(repository_, "d.txt", "d\n", "Word");
        ids["tagged"] = commit_file(repository_, "e.txt", "e\n", "[PROJ-12] Fix crash\n\nThe body.");
        open(repository_);
        source_.gitModule = [this] { return controller_->gitModule(); };
        source_.repositoryData = [this] { return controller_->repositoryData(); };
        source_.commitStore = [this] { return controller_->commitStore(); };
        source_.showRevisionInSeparateWindow = [this](const Sha& sha) { opened_.push_back(sha); };
    }

    Sha sha(const std::string& name) { return Sha::parsing(std::string_view(ids[name])); }

    std::string repository_;
    RevisionTooltipSource source_;
    std::vector<Sha> opened_;
};

TEST_F(RevisionDetailsTooltipControllerTest, ShowsTheCommitAsGitRecordsIt) {
    struct Case {
        std::string name;
        bool badges;
    };
    for (const Case& c : std::vector<Case>{{"merge", true}, {"root", false}, {"side", true}}) {
        SCOPED_TRACE(c.name);
        RevisionDetailsTooltipController tooltip(source_, sha(c.name));
        const std::string log = tarn::test::trimmedLine(
            git(repository_, {"log", "-1", "--format=%an|%ae|%h|%s", "--abbrev=7", ids[c.name]}));
        ASSERT_TRUE(tooltip.avatarImageView->user().has_value());
        EXPECT_EQ((tooltip.authorLabel->text() + '|' + tooltip.avatarImageView->user()->email() + '|' +
                   tooltip.shaLabel->text() + '|' + tooltip.subjectTextView->toPlainText())
                      .toStdString(),
                  log);
        EXPECT_FALSE(tooltip.authorDateLabel->text().isEmpty());
        EXPECT_EQ(tooltip.referencePanelView->isVisibleTo(tooltip.view()), c.badges);
        EXPECT_EQ(tooltip.subjectTextViewTop, c.badges ? 74 : 46);
        EXPECT_TRUE(tooltip.showRevisionInSeparateWindowButton->isVisibleTo(tooltip.view()));
        if (c.badges) {
            const std::string refs =
                git(repository_, {"for-each-ref", "--points-at", ids[c.name], "--format=%(refname)"});
            const auto lines = QString::fromStdString(refs).split('\n', Qt::SkipEmptyParts);
            EXPECT_EQ(tooltip.referencePanelView->badges().size(), static_cast<size_t>(lines.size()));
            EXPECT_FALSE(tarn::test::saveScreenshot(*tooltip.view(),
                                                    QString::fromStdString("commit-tooltip-" + c.name))
                             .isEmpty());
        }
    }
}

TEST_F(RevisionDetailsTooltipControllerTest, SubjectWidthLiesBetweenItsBounds) {
    RevisionDetailsTooltipController word(source_, sha("word"));
    EXPECT_EQ(word.subjectTextViewWidth, RevisionDetailsTooltipController::minimumSubjectWidth);
    RevisionDetailsTooltipController longer(source_, sha("long"));
    EXPECT_LE(longer.subjectTextViewWidth, RevisionDetailsTooltipController::maximumSubjectWidth);
    EXPECT_GT(longer.subjectTextViewWidth, RevisionDetailsTooltipController::minimumSubjectWidth);
    EXPECT_TRUE(longer.subjectTextView->toPlainText().endsWith(QChar(0x2026)));
    EXPECT_FALSE(longer.subjectTextView->toPlainText().contains("tail"));
}

// The subject reads as in the commit list: its tag emphasised and, for a message with a body, the mark
// after it; a plain subject stays plain.
TEST_F(RevisionDetailsTooltipControllerTest, TheSubjectShowsItsTagAndItsBodyMark) {
    const auto weightAt = [](const QTextEdit& view, int position) {
        QTextCursor cursor(view.document());
        cursor.setPosition(position + 1);
        return cursor.charFormat().fontWeight();
    };
    RevisionDetailsTooltipController tagged(source_, sha("tagged"));
    EXPECT_EQ(tagged.subjectTextView->toPlainText(), QStringLiteral("[PROJ-12] Fix crash \u21A9"));
    EXPECT_EQ(weightAt(*tagged.subjectTextView, 0), QFont::DemiBold);
    EXPECT_EQ(weightAt(*tagged.subjectTextView, 8), QFont::DemiBold);
    EXPECT_NE(weightAt(*tagged.subjectTextView, 10), QFont::DemiBold);

    RevisionDetailsTooltipController word(source_, sha("word"));
    EXPECT_EQ(word.subjectTextView->toPlainText(), QStringLiteral("Word"));
    EXPECT_NE(weightAt(*word.subjectTextView, 0), QFont::DemiBold);
}

TEST_F(RevisionDetailsTooltipControllerTest, NoticesForAMissingCommitOrRepository) {
    RevisionTooltipSource gone;
    struct Case {
        const char* name;
        RevisionTooltipSource source;
        Sha sha;
        QString message;
    };
    const Sha missing = Sha::parsing(std::string_view("0123456789abcdef0123456789abcdef01234567"));
    const std::vector<Case> cases{{"gone", gone, sha("merge"), QStringLiteral("Not available")},
                                  {"missing", source_, missing, ResultError::notFound().description()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RevisionDetailsTooltipController tooltip(c.source, c.sha);
        EXPECT_EQ(tooltip.subjectTextView->toPlainText(), c.message);
        EXPECT_FALSE(tooltip.avatarImageView->user().has_value());
        EXPECT_EQ(tooltip.authorLabel->text() + tooltip.authorDateLabel->text() + tooltip.shaLabel->text(),
                  QString());
        EXPECT_FALSE(tooltip.referencePanelView->isVisibleTo(tooltip.view()));
        EXPECT_FALSE(tooltip.showRevisionInSeparateWindowButton->isVisibleTo(tooltip.view()));
        EXPECT_EQ(tooltip.subjectTextViewTop, 20);
        tooltip.showRevisionInSeparateWindow();
    }
    // Only the source that can open windows opened one.
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], missing);
}

TEST_F(RevisionDetailsTooltipControllerTest, OpenButtonOpensTheCommit) {
    RevisionDetailsTooltipController tooltip(source_, sha("second"));
    tooltip.showRevisionInSeparateWindowButton->click();
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], sha("second"));
}

TEST(MouseTrackingViewTest, ReportsEachExitOnce) {
    MouseTrackingView view;
    int exits = 0;
    view.onMouseExited = [&] { ++exits; };
    view.mouseExited();
    EXPECT_EQ(exits, 0);
    view.mouseEntered();
    EXPECT_TRUE(view.hovered());
    view.mouseExited();
    view.mouseExited();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(view.hovered());
    view.mouseEntered();
    EXPECT_TRUE(view.hovered());
}

} // namespace
