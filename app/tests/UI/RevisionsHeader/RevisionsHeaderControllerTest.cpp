/*
 * Drives the two-row revisions header with hand-made commits, with the sides of a submodule change
 * and, through a whole details pane, with commits of a real repository. Each test calls show and
 * then reads the row widgets directly: short id, subject, placeholder label and the background
 * colour that marks the old and the new side. The swap button changes nothing in the header itself
 * but runs a callback; in the pane test a click leads to a new load of the reversed range, so the
 * test waits for the job to end before it reads the rows again.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <gtest/gtest.h>

#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controls/GitAvatarImageView.h"
#include "LoadedRepositorySupport.h"
#include "Models/DiffContent.h"
#include "Platform/DesktopStandIn.h"
#include "RevisionDetailsFixture.h"
#include "Screenshot.h"
#include "Services/Theme.h"
#include "UI/RevisionsHeader/LinkedText.h"
#include "UI/RevisionsHeader/RevisionsHeaderController.h"

namespace {

// Builds a commit in memory with an empty object handle, so the header can be filled without a
// repository. The mail address is the author's name in lower case, and the fixed date keeps every
// run alike.
std::shared_ptr<const Revision> revision(const char* hex, const QString& message, const QString& author) {
    RevisionHeader header;
    header.author = std::make_shared<const UserIdentity>(author, author.toLower() + "@example.com");
    header.authorDate = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    header.message = message;
    return std::make_shared<const Revision>(Sha::parsing(std::string_view(hex)), OidHandle{}, header);
}

// Full 40-digit ids that differ from the first digit on, so a row that shows the wrong side is
// noticed. The leading zeros also prove that a short id keeps them: "000012345" and not "12345".
const char* const zeros = "0000123456789abcdef0123456789abcdef01234";
const char* const other = "fedcba9876543210fedcba9876543210fedcba98";

TEST(RevisionsHeaderControllerTest, SubjectsAndShortIds) {
    struct Case {
        QString message, subject;
    };
    // The subject is the trimmed first line, even if that line is empty: a message that starts
    // with a line feed has no subject, while its tooltip still holds the body. The tooltip is the
    // whole message without the blanks around it.
    for (const Case& c : std::vector<Case>{{"  Whole message  ", "Whole message"},
                                           {"\nbody after a line feed", ""},
                                           {"   Leading blanks\n\nThe body", "Leading blanks"}}) {
        RevisionsHeaderController header;
        header.show(*revision(zeros, c.message, "Ann"), nullptr, nullptr, false);
        EXPECT_EQ(header.revisionRow.headerTextView->toPlainText(), c.subject);
        EXPECT_EQ(header.revisionRow.headerTextView->toolTip(), c.message.trimmed());
    }
    // A row shows nine digits, but a placeholder for a commit that could only be named by its id
    // shows seven.
    EXPECT_EQ(RevisionsHeaderController::rowShaText(Sha::parsing(std::string_view(zeros))), "000012345");
    EXPECT_EQ(RevisionsHeaderController::placeholderShaText(Sha::parsing(std::string_view(zeros))),
              "0000123");
}

TEST(RevisionsHeaderControllerTest, AnIssueLinkInTheSubjectOpensInTheBrowserAndTheSubjectStays) {
    RevisionsHeaderController header;
    header.show(*revision(zeros, "Fix #12 now", "Ann"), nullptr, nullptr, false);
    QTextBrowser& subject = *header.revisionRow.headerTextView;
    // The link is put in by hand, so no issue rules or loader are needed. It starts at index 4 and
    // covers the 3 characters of "#12".
    setLinkedText(subject, QStringLiteral("Fix #12 now"), subject.font(), Qt::black,
                  {{4, 3, QStringLiteral("https://issues.example.com/12")}});
    header.view()->resize(600, 60);
    header.view()->show();
    QStringList opened;
    // The handler records the address in place of a browser being opened. It holds a reference to
    // a local list, so it is taken out again right after the click, before that list goes out of
    // scope.
    DesktopStandIn::set([&opened](const DesktopStandIn::Request& request) {
        if (request.kind == DesktopStandIn::Request::Kind::openUrl)
            opened << request.target;
        return true;
    });
    QTextCursor onTheLink(subject.document());
    // Position 5 lies between "#" and "1", within the link that spans 4 to 7. The cursor rectangle
    // is in viewport coordinates, which is why the click goes to the viewport and not to the text
    // browser itself.
    onTheLink.setPosition(5);
    QTest::mouseClick(subject.viewport(), Qt::LeftButton, {}, subject.cursorRect(onTheLink).center());
    DesktopStandIn::set({});
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://issues.example.com/12")});
    // A QTextBrowser by default follows a clicked link and loads it as its own document, which
    // would wipe out the subject. The unchanged text shows that this does not happen.
    EXPECT_EQ(subject.toPlainText(), QStringLiteral("Fix #12 now"));
}

TEST(RevisionsHeaderControllerTest, RowsForOneCommitARangeAndTheWorkingTree) {
    const Theme& theme = Theme::shared();
    RevisionsHeaderController header;
    // The expected colours are resolved for the header's own view, the same widget the labels
    // belong to.
    const QColor deleted = theme.diffDeletedColor.resolve(header.view());
    const QColor added = theme.diffAddedColor.resolve(header.view());
    const auto first = revision(zeros, "First", "Ann");
    const auto second = revision(other, "Second", "Bob");

    // A range: its start in the first row (deleted colour), its end in the second (added colour).
    header.show(*second, nullptr, first.get(), false);
    // The first argument of show is the end of the range and the third its start, so Ann's commit
    // stands in the upper row although Bob's is passed first.
    EXPECT_EQ(header.revisionRow.shaLabel->text(), "000012345");
    EXPECT_EQ(header.revisionRow.authorLabel->text(), "Ann");
    EXPECT_EQ(RevisionsHeaderController::labelBackground(*header.revisionRow.shaLabel), deleted);
    EXPECT_EQ(header.otherRevisionRow.shaLabel->text(), "fedcba987");
    EXPECT_EQ(RevisionsHeaderController::labelBackground(*header.otherRevisionRow.shaLabel), added);
    EXPECT_TRUE(header.swapRevisionsButton->isEnabled());
    int swaps = 0;
    header.onSwapRevisions = [&] { ++swaps; };
    header.swapRevisionsButton->click();
    EXPECT_EQ(swaps, 1);
    // The click leaves the rows as they were; the exchanged sides appear only with a later call of
    // show.
    EXPECT_EQ(header.revisionRow.shaLabel->text(), "000012345");

    // One commit afterwards leaves the second row as it was.
    header.show(*second, nullptr, nullptr, false);
    EXPECT_EQ(header.revisionRow.shaLabel->text(), "fedcba987");
    // A single commit has no old or new side, so the label loses its background. The header is
    // used again without a reset to prove that the range's colour does not stick.
    EXPECT_FALSE(RevisionsHeaderController::labelBackground(*header.revisionRow.shaLabel).has_value());
    EXPECT_EQ(header.otherRevisionRow.shaLabel->text(), "fedcba987");
    EXPECT_TRUE(header.swapRevisionsButton->isEnabled());

    // Against the working tree the other commit is ignored.
    header.show(*first, nullptr, second.get(), true);
    EXPECT_EQ(header.revisionRow.shaLabel->text(), "000012345");
    EXPECT_FALSE(header.otherRevisionRow.customLabel->isHidden());
    EXPECT_EQ(header.otherRevisionRow.customLabel->text(), "Local Changes");
    EXPECT_FALSE(
        RevisionsHeaderController::labelBackground(*header.otherRevisionRow.customLabel).has_value());
    EXPECT_TRUE(header.otherRevisionRow.shaLabel->isHidden());
    EXPECT_TRUE(header.otherRevisionRow.headerTextView->isHidden());
    // The avatar is given an identity with an empty name and address, so Bob's picture from the
    // call before does not stay beside "Local Changes".
    EXPECT_EQ(header.otherRevisionRow.avatarImageView->user(), UserIdentity(QString(), QString()));
    EXPECT_FALSE(header.swapRevisionsButton->isEnabled());
}

TEST(RevisionsHeaderControllerTest, SubmoduleSides) {
    struct Case {
        bool src, dst;
        std::optional<Sha> srcSha, dstSha;
        QString firstPlaceholder, secondPlaceholder;
        bool swapEnabled;
    };
    const Sha zeroSha = Sha::parsing(std::string_view(zeros));
    const Sha otherSha = Sha::parsing(std::string_view(other));
    // A side with a revision needs no placeholder, one with only an id shows seven digits, and one
    // with neither shows "null". In these cases swapping depends on the destination revision
    // alone: the third case has no source at all and can be swapped, the second has both ids and
    // cannot.
    const std::vector<Case> cases{
        {true, true, zeroSha, otherSha, "", "", true},
        {true, false, zeroSha, otherSha, "", "fedcba9", false},
        {false, true, std::nullopt, otherSha, "null", "", true},
        {false, false, zeroSha, std::nullopt, "0000123", "null", false},
    };
    for (const Case& c : cases) {
        // The four pairs of placeholders all differ, so a trace such as "null|" tells which case
        // failed.
        SCOPED_TRACE(c.firstPlaceholder.toStdString() + "|" + c.secondPlaceholder.toStdString());
        SubmoduleDiffContent::Fields fields;
        if (c.src)
            fields.srcRevision = revision(zeros, "Old", "Ann");
        if (c.dst)
            fields.dstRevision = revision(other, "New", "Bob");
        fields.srcSha = c.srcSha;
        fields.dstSha = c.dstSha;
        const SubmoduleDiffContent content(nullptr, fields);
        RevisionsHeaderController header;
        header.show(content);
        // The header is not shown on screen here, so isVisible would be false for each label.
        // isHidden tells whether the label itself was hidden.
        const auto shown = [](const RevisionsHeaderController::Row& row) {
            return row.customLabel->isHidden() ? QString() : row.customLabel->text();
        };
        EXPECT_EQ(shown(header.revisionRow), c.firstPlaceholder);
        EXPECT_EQ(shown(header.otherRevisionRow), c.secondPlaceholder);
        EXPECT_EQ(header.swapRevisionsButton->isEnabled(), c.swapEnabled);
        // The old side has the deleted colour whether or not its revision is known; only the label
        // that carries it changes.
        EXPECT_EQ(RevisionsHeaderController::labelBackground(c.src ? *header.revisionRow.shaLabel
                                                                   : *header.revisionRow.customLabel),
                  Theme::shared().diffDeletedColor.resolve(header.view()));
    }
}

class RevisionsHeaderPaneTest : public tarn::test::LoadedRevisionDetailsTest {
protected:
    // Turns the name of a commit in the loaded repository, such as "root" or "merge", into its Sha
    // by way of the ids table.
    Sha sha(const std::string& name) { return Sha::parsing(std::string_view(ids[name])); }
};

TEST_F(RevisionsHeaderPaneTest, ThePaneNamesARangeAndSwapsIt) {
    RevisionDetailsController pane(host_, RevisionDetailsControllerMode::detachedWindow, nullptr, &defaults(),
                                   &center_);
    pane.view()->resize(1000, 640);
    // Runs the event loop in each poll so that queued results can reach the pane, and ends once
    // the pane holds no loading job. It has to follow each step that starts a load, or the rows
    // would be read with their earlier content.
    const auto wait = [&] {
        return tarn::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return !pane.loadFullRevisionDetailsJob();
        });
    };
    // The range names merge first and root second, while the header puts root, its start, in the
    // upper row.
    pane.show(controller_->gitModule(),
              std::make_shared<RevisionDiffTarget::Range>(sha("merge"), sha("root")), std::nullopt);
    ASSERT_TRUE(wait());
    RevisionsHeaderController* header = pane.revisionsHeader();
    ASSERT_NE(header, nullptr);
    // Expected ids and subjects are asked from git itself, so the pane is compared with an
    // independent reading. The length of 9 matches the digits a row shows.
    const auto shortId = [&](const std::string& name) {
        return QString::fromStdString(
            tarn::test::trimmedLine(git(repository_, {"rev-parse", "--short=9", ids[name]})));
    };
    const auto subject = [&](const std::string& name) {
        return QString::fromStdString(
            tarn::test::trimmedLine(git(repository_, {"log", "-1", "--format=%s", ids[name]})));
    };
    EXPECT_EQ(header->revisionRow.shaLabel->text(), shortId("root"));
    EXPECT_EQ(header->revisionRow.headerTextView->toPlainText(), subject("root"));
    EXPECT_EQ(header->otherRevisionRow.shaLabel->text(), shortId("merge"));
    EXPECT_EQ(header->otherRevisionRow.headerTextView->toPlainText(), subject("merge"));
    EXPECT_FALSE(header->swapRevisionsButton->isHidden());
    EXPECT_FALSE(tarn::test::saveScreenshot(*pane.view(), "revisions-header-range").isEmpty());

    header->swapRevisionsButton->click();
    ASSERT_TRUE(wait());
    // The header pointer from before the click is used again, so the pane has to refill the same
    // header and not replace it.
    EXPECT_EQ(header->revisionRow.shaLabel->text(), shortId("merge"));
    EXPECT_EQ(header->otherRevisionRow.shaLabel->text(), shortId("root"));
}

} // namespace
