// The card of one side of a conflicted file and the drawing of the sides that flow into the result.

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "Controls/GitAvatarImageView.h"
#include "Controls/GitPointView.h"
#include "Controls/ImageView.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Models/Reference.h"
#include "Services/Theme.h"
#include "UI/Merge/MergeConflictButton.h"
#include "UI/Merge/MergerSelectAllCheckbox.h"

namespace {

TEST(MergeConflictButtonTest, ThePointTheCommitAndTheChangeKindEachShowOrClear) {
    MergeConflictButton card;
    card.resize(360, 81);
    // Shown, so that every resize lays the card out as in a window.
    card.show();
    card.setChangeType(QStringLiteral("Modified"));
    card.setChangeTypeIcon(QStringLiteral("NSCaution"));
    EXPECT_TRUE(card.gitPointImageView()->isHidden());
    EXPECT_TRUE(card.gitPointTextField()->text().isEmpty());
    EXPECT_TRUE(card.avatarImageView()->isHidden());
    EXPECT_TRUE(card.authorDateTextField()->text().isEmpty());
    EXPECT_TRUE(card.subjectTextField()->text().isEmpty());
    EXPECT_EQ(card.changeTypeTextField()->text(), QStringLiteral("Modified"))
        << "the change kind shows alone";

    card.setGitPoint(std::make_shared<LocalBranch>(1, "refs/heads/feature/x", "feature/x", QDateTime(), false,
                                                   std::nullopt));
    EXPECT_FALSE(card.gitPointImageView()->isHidden());
    EXPECT_EQ(card.gitPointImageView()->imageName(), GitPointView::imageName(*card.gitPoint()));
    EXPECT_FALSE(card.gitPointImageView()->imageName().isEmpty());
    EXPECT_EQ(card.gitPointTextField()->text(), QStringLiteral("feature/x"));
    EXPECT_EQ(card.gitPointTextField()->toolTip(), QStringLiteral("feature/x"));

    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    struct Case {
        QString message;
        QString subject;
    };
    for (const Case& c : {Case{"  One line only \n", "One line only"},
                          Case{"Subject line\n\nA body that is not shown", "Subject line"}}) {
        SCOPED_TRACE(c.message.toStdString());
        card.setCommit(CommitSummary{"Ada", "ada@example.com", date, c.message});
        EXPECT_EQ(card.subjectTextField()->text(), c.subject);
        EXPECT_EQ(card.subjectTextField()->toolTip(), c.subject) << "the tooltip is the first line too";
        // The select-all card above a merger's pane shows the same subject; its tooltip is the message.
        MergerSelectAllCheckbox side;
        side.setCommit(CommitSummary{"Ada", "ada@example.com", date, c.message});
        EXPECT_EQ(side.subjectTextField()->text(), c.subject);
        EXPECT_EQ(side.subjectTextField()->toolTip(), c.message.trimmed());
        EXPECT_FALSE(card.avatarImageView()->isHidden());
        EXPECT_EQ(card.avatarImageView()->user()->email(), QStringLiteral("ada@example.com"));
        EXPECT_FALSE(card.authorDateTextField()->text().isEmpty());
    }

    // A narrow card shortens the subject at its end but keeps it at least half its row: the date gives way
    // in the rest, to its day alone, then cut (whole in its tooltip); the two never overlap.
    const QString date_ = card.authorDateTextField()->text();
    EXPECT_EQ(date_, mediumDateShortTimeText(date));
    card.setCommit(CommitSummary{"Ada", "ada@example.com", date, QString(80, QLatin1Char('s'))});
    const QFontMetrics metrics(card.authorDateTextField()->font());
    const int whole = metrics.horizontalAdvance(date_) + 2;
    const int day = metrics.horizontalAdvance(mediumDateText(date)) + 2;
    struct Width {
        int row; // the commit row between the avatar's column and the card's edge
        QString shown;
    };
    for (const Width& w : {Width{2 * whole + 2, date_}, Width{2 * day + 2, mediumDateText(date)},
                           Width{day + 10, QString()}}) {
        SCOPED_TRACE(w.row);
        card.resize(w.row + 15 + 38 + 2, 81);
        if (w.shown.isEmpty()) {
            EXPECT_TRUE(card.authorDateTextField()->text().endsWith(QChar(0x2026)));
        } else {
            EXPECT_EQ(card.authorDateTextField()->text(), w.shown);
        }
        EXPECT_EQ(card.authorDateTextField()->toolTip(), date_);
        EXPECT_TRUE(card.subjectTextField()->text().endsWith(QChar(0x2026)));
        EXPECT_GE(card.subjectTextField()->width(), w.row / 2);
        EXPECT_LE(card.subjectTextField()->geometry().right(), card.authorDateTextField()->geometry().left());
    }

    // A seven-digit id keeps its width on a narrow card; the change kind is then told by its icon, its name
    // in the icon's tooltip.
    card.setGitPoint(std::make_shared<Reference>(1, QString(), QStringLiteral("b369d89"), QDateTime()));
    // Room for the id, the kind's icon and the card's margins, not for the kind's name.
    const int id =
        QFontMetrics(card.gitPointTextField()->font()).horizontalAdvance(QStringLiteral("b369d89"));
    card.resize(38 + id + 2 + 4 + 16 + 15, 81);
    EXPECT_EQ(card.gitPointTextField()->text(), QStringLiteral("b369d89"));
    EXPECT_TRUE(card.changeTypeTextField()->isHidden());
    EXPECT_EQ(card.changeTypeImageView()->toolTip(), QStringLiteral("Modified"));
    EXPECT_LE(card.gitPointTextField()->geometry().right(), card.changeTypeImageView()->geometry().left());
    card.resize(360, 81);
    EXPECT_FALSE(card.changeTypeTextField()->isHidden());

    card.setGitPoint(nullptr);
    card.setCommit(std::nullopt);
    EXPECT_TRUE(card.gitPointImageView()->isHidden());
    EXPECT_TRUE(card.gitPointTextField()->text().isEmpty());
    EXPECT_TRUE(card.avatarImageView()->isHidden());
    EXPECT_TRUE(card.subjectTextField()->text().isEmpty());
}

TEST(MergeConflictButtonTest, AClickAnywhereOnTheCardTogglesItAndTheBorderShowsTheState) {
    MergeConflictButton card;
    card.resize(300, 81);
    card.setChangeType(QStringLiteral("Deleted"));
    card.show();
    int toggles = 0;
    QObject::connect(&card, &QAbstractButton::toggled, [&] { ++toggles; });
    // On a label and on the empty middle of the card alike.
    for (const QPoint at : {card.changeTypeTextField()->geometry().center(), QPoint(150, 45)}) {
        QMouseEvent press(QEvent::MouseButtonPress, at, card.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, card.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QWidget* target = card.childAt(at) ? card.childAt(at) : &card;
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
    EXPECT_EQ(toggles, 2);
    const auto border = [&] { return card.grab().toImage().pixelColor(150, 1); };
    card.setChecked(true);
    const QColor on = border();
    card.setChecked(false);
    const QColor off = border();
    EXPECT_NE(on, off);
}

TEST(MergeConflictGraphTest, TheRemoteArmComesFromTheLeftTheLocalFromTheRight) {
    MergeConflictGraph graph;
    graph.resize(100, 20);
    const auto drawn = [&](int x, int y) {
        const QImage image = graph.grab().toImage();
        return image.pixelColor(x, y) != image.pixelColor(99, 19);
    };
    struct Case {
        bool remote, local;
        bool left, right, stem;
    };
    for (const Case& c : {Case{false, false, false, false, false}, Case{true, false, true, false, true},
                          Case{false, true, false, true, true}, Case{true, true, true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.remote << c.local);
        graph.setRemote(c.remote);
        graph.setLocal(c.local);
        EXPECT_EQ(drawn(10, 0), c.left);
        EXPECT_EQ(drawn(90, 0), c.right);
        EXPECT_EQ(drawn(50, 15), c.stem);
    }
}

} // namespace
