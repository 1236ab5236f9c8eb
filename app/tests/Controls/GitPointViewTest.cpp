/*
 * Checks how commits, stashes and references turn into an icon and a partly coloured title, and
 * how two widgets show them. The static functions of GitPointView supply the expected title and
 * icon name, first compared with a table of literal cases and then reused to judge what a live
 * view displays. The list view is fed the same kinds of points and read back through its item
 * model, which follows the points only after a reload. The helpers at the top build the fixed
 * commit and stash that the tests share.
 */
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include "Controls/AttributedLabel.h"
#include "Controls/GitPointView.h"
#include "Controls/GitPointsView.h"
#include "Controls/ImageView.h"
#include "Models/Reference.h"
#include "Models/Revision.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"
#include "WidgetEvents.h"

namespace {

// The parsed optional is dereferenced without a check, so hex must be a string the strict parser
// accepts: exactly 40 lowercase hexadecimal digits.
Sha sha(const char* hex) {
    return *Sha::fromHexString(QString::fromLatin1(hex));
}

const Sha kCommit = sha("0a1b2c3d4e5f60718293a4b5c6d7e8f901234567");

std::shared_ptr<Revision> commit(const QString& message) {
    return std::make_shared<Revision>(kCommit, 7, RevisionHeader{nullptr, QDateTime(), message, false, {}});
}

// The last two arguments matter to the title: the name stash@{0} becomes its coloured prefix, and
// the header's message follows after a space.
std::shared_ptr<StashRevision> stash() {
    return std::make_shared<StashRevision>(
        kCommit, 8, RevisionHeader{nullptr, QDateTime(), "WIP on main: 1234567 fix", false, {}}, 7,
        sha("1111111111111111111111111111111111111111"), "stash@{0}");
}

TEST(Sha, TextsAndStrictParsing) {
    // The first word holds the first eight digits with the leading digit as the most significant,
    // so 0a1b2c3d reads as 0x0a1b2c3d.
    EXPECT_EQ(kCommit.s0, 0x0a1b2c3du);
    EXPECT_EQ(kCommit.hexString(), "0a1b2c3d4e5f60718293a4b5c6d7e8f901234567");
    EXPECT_EQ(kCommit.shortHexString(), "0a1b2c3");
    EXPECT_EQ(Sha().shortHexString(), "0000000");
    // One input per rule: uppercase digits, 39 digits, 41 digits, and 40 characters of which the
    // last is not hexadecimal. Each must give an empty optional rather than a partly filled hash.
    for (const char* bad :
         {"0A1B2C3D4E5F60718293A4B5C6D7E8F901234567", "0a1b2c3d4e5f60718293a4b5c6d7e8f90123456",
          "0a1b2c3d4e5f60718293a4b5c6d7e8f9012345678", "0a1b2c3d4e5f60718293a4b5c6d7e8f90123456g"})
        EXPECT_EQ(Sha::fromHexString(QString::fromLatin1(bad)), std::nullopt) << bad;
}

struct TitleCase {
    std::shared_ptr<GitPoint> point;
    QString imageName;
    QString title;
    // Counts characters from the start of the title. For a commit it is 7, the length of 0a1b2c3;
    // for a stash 9, the length of stash@{0}. Zero means that the title has no colour run at all.
    qsizetype colouredLength;
};

TEST(GitPointView, TitleAndIconOfEachKindOfPoint) {
    const Theme& theme = Theme::shared();
    const QDateTime date;
    const TitleCase cases[] = {
        {commit("Fix the parser"), theme.resourceRevision, "0a1b2c3 Fix the parser", 7},
        {stash(), theme.resourceStash, "stash@{0} WIP on main: 1234567 fix", 9},
        {std::make_shared<LocalBranch>(1, "refs/heads/feature/x", "feature/x", date, true, std::nullopt),
         theme.resourceBranch, "feature/x", 0},
        {std::make_shared<RemoteBranch>(1, "refs/remotes/origin/main", "origin/main", date, "origin", "main"),
         theme.resourceBranch, "origin/main", 0},
        {std::make_shared<Tag>(1, "refs/tags/v1.0", "v1.0", date), theme.resourceTag, "v1.0", 0},
        {std::make_shared<HeadReference>(1, "HEAD", "HEAD", date), theme.resourceBranch, "HEAD", 0},
        {std::make_shared<SymbolicReference>("ORIG_HEAD", "Original head"), theme.resourceBranch,
         "Original head", 0},
    };
    for (const TitleCase& row : cases) {
        SCOPED_TRACE(row.title.toStdString());
        EXPECT_EQ(GitPointView::imageName(*row.point), row.imageName);
        EXPECT_FALSE(GitPointView::image(*row.point).isNull());
        const AttributedText title = GitPointView::attributedTitle(*row.point);
        EXPECT_EQ(title.string, row.title);
        if (row.colouredLength == 0) {
            EXPECT_TRUE(title.runs.isEmpty());
        } else {
            // An assertion that ends the test here, because first() on an empty list of runs is
            // not allowed.
            ASSERT_EQ(title.runs.size(), 1);
            EXPECT_EQ(title.runs.first(), (AttributedText::Run{0, row.colouredLength,
                                                               theme.tableViewUnreachableTextColor.color()}));
        }
    }
    EXPECT_EQ(commit("x")->objectName(), kCommit.hexString());
    EXPECT_EQ(commit("x")->friendlyName(), "0a1b2c3");
}

// The fixed size makes the layout predictable: in a height of 18 the 14 pixel icon sits at (18 -
// 14) / 2 = 2, and the text begins at 20 and gets the remaining 120 - 20 = 100 pixels.
TEST(GitPointView, SetGitPointFillsAndClearsBothParts) {
    GitPointView view;
    view.resize(120, 18);
    view.show();
    const auto point = commit("A long message that does not fit into the narrow badge at all");
    view.setGitPoint(point.get());
    EXPECT_EQ(view.textField()->attributedStringValue().string(),
              GitPointView::attributedTitle(*point).string);
    // Equal cache keys show that the view holds the very image that NamedImage hands out, without
    // comparing pixels.
    EXPECT_EQ(view.imageView()->image().cacheKey(),
              NamedImage::image(Theme::shared().resourceRevision).cacheKey());
    EXPECT_EQ(view.imageView()->geometry(), QRect(0, 2, 14, 14));
    EXPECT_EQ(view.textField()->geometry(), QRect(20, 0, 100, 18));
    // Cut at the end; the whole title shows as tool tip.
    EXPECT_TRUE(view.textField()->isTruncated());
    EXPECT_EQ(view.textField()->toolTip(), GitPointView::attributedTitle(*point).string);

    // A null point is valid input and must also remove the tool tip, or the title of the previous
    // commit would still pop up over an empty badge.
    view.setGitPoint(nullptr);
    EXPECT_TRUE(view.textField()->attributedStringValue().string().isEmpty());
    EXPECT_TRUE(view.imageView()->image().isNull());
    EXPECT_TRUE(view.textField()->toolTip().isEmpty());
}

TEST(GitPointsView, ListsThePointsAndSelectsNothing) {
    GitPointsView view;
    view.resize(300, 120);
    view.show();
    view.setGitPoints(
        {commit("First"), stash(), std::make_shared<Tag>(1, "refs/tags/v2", "v2", QDateTime())});
    // Setting the points leaves the table untouched; the rows appear with reloadData, so a caller
    // has to make both calls.
    EXPECT_EQ(view.tableView()->model()->rowCount(), 0);
    view.reloadData();
    QAbstractItemModel* model = view.tableView()->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(1, 0).data().toString(), "stash@{0} WIP on main: 1234567 fix");
    EXPECT_EQ(model->index(2, 0).data().toString(), "v2");
    EXPECT_EQ(view.contentView()->parentWidget(), &view);
    EXPECT_EQ(view.contentView()->geometry(), view.rect());

    // The click lands in the middle of an existing row, so the missing selection comes from the
    // view and not from a missed target.
    tarn::test::WidgetEvents events;
    events.click(view.tableView()->viewport(), view.tableView()->visualRect(model->index(0, 0)).center());
    EXPECT_FALSE(view.tableView()->selectionModel()->hasSelection());
}

} // namespace
