// "Reveal in the tab": the tab's window comes forward, its commit list is shown without moving to HEAD, and
// the commit is selected with the file in its details and the focus on the list; a tab without a view is
// asked nothing.

#include <optional>
#include <vector>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/Shared/RevealInTab.h"
#include "FakeRepositoryController.h"

namespace {

using tarn::test::waitUntil;

// A tab whose view sits in a window of its own, recording the selections it is asked for.
class RevealedTab : public tarn::test::FakeRepositoryController {
public:
    RevealedTab()
        : FakeRepositoryController(QString()) {}
    QWidget* view() const override { return shownView; }
    void selectRevision(const Sha& sha, const std::optional<QString>& filePath,
                        bool makeFirstResponder) override {
        selections.push_back({sha, filePath, makeFirstResponder});
    }

    struct Selection {
        Sha sha;
        std::optional<QString> path;
        bool focus;
    };
    QWidget* shownView = nullptr;
    std::vector<Selection> selections;
};

const Sha kCommit = Sha::parsing(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));

TEST(RevealInTabTest, TheTabsWindowComesForwardWithTheCommitAndFileSelected) {
    QWidget tabWindow;
    tabWindow.resize(300, 200);
    auto* layout = new QVBoxLayout(&tabWindow);
    auto* view = new QWidget;
    layout->addWidget(view);
    QWidget history;
    history.resize(200, 100);
    history.show();
    history.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &history; }));

    RevealedTab tab;
    tab.shownView = view;
    revealInTab(tab, kCommit, QStringLiteral("src/main.cpp"));
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &tabWindow; }));
    EXPECT_EQ(tab.revisionListShown, std::vector<bool>{false});
    ASSERT_EQ(tab.selections.size(), 1u);
    EXPECT_EQ(tab.selections[0].sha, kCommit);
    EXPECT_EQ(tab.selections[0].path, std::optional<QString>(QStringLiteral("src/main.cpp")));
    EXPECT_TRUE(tab.selections[0].focus);
}

TEST(RevealInTabTest, ATabWithoutAViewIsAskedNothing) {
    RevealedTab tab;
    revealInTab(tab, kCommit, std::nullopt);
    EXPECT_TRUE(tab.revisionListShown.empty());
    EXPECT_TRUE(tab.selections.empty());
}

} // namespace
