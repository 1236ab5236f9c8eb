// The keys of the commit changes tab: Space toggles the commit pop-up window (nothing in a detached
// window), Return opens the selected file's commit in a separate window (only from the main window), and
// Escape clears a shown filter.

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "LoadedRepositorySupport.h"
#include "RevisionDetailsFixture.h"

namespace {

class RevisionChangesTabKeysTest : public tarn::test::LoadedRevisionDetailsTest {
protected:
    std::unique_ptr<RevisionDetailsController> pane(RevisionDetailsControllerMode mode) {
        auto made = std::make_unique<RevisionDetailsController>(host_, mode, nullptr, &defaults(), &center_);
        made->view()->resize(1000, 600);
        made->onToggleRevisionPopUp = [this](std::shared_ptr<const RevisionDiffTarget> target,
                                             std::optional<QString> path) {
            toggled_.push_back(target->sha());
            toggledPaths_.push_back(path.value_or(QString()));
        };
        made->onShowInSeparateWindow = [this](std::shared_ptr<const RevisionDiffTarget>,
                                              std::optional<QString> path) {
            separate_.push_back(path.value_or(QString()));
        };
        made->show(controller_->gitModule(),
                   std::make_shared<const RevisionDiffTarget::Revision>(
                       *Sha::fromHexString(QString::fromStdString(ids["second"]))),
                   QStringLiteral("b.txt"));
        EXPECT_TRUE(tarn::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return !made->loadFullRevisionDetailsJob();
        }));
        return made;
    }

    static bool key(RevisionChangesTabController& tab, Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        return tab.keyDown(event);
    }

    std::vector<Sha> toggled_;
    QStringList toggledPaths_;
    QStringList separate_;
};

TEST_F(RevisionChangesTabKeysTest, SpaceTogglesThePopUpAndReturnOpensTheFilesCommit) {
    auto main = pane(RevisionDetailsControllerMode::mainWindow);
    RevisionChangesTabController& tab = main->changesTab();
    ASSERT_EQ(main->activeTabIndex(), RevisionDetailsController::changesTabIndex);
    ASSERT_TRUE(tab.currentItem().has_value());
    EXPECT_TRUE(key(tab, Qt::Key_Space));
    ASSERT_EQ(toggled_.size(), 1u);
    EXPECT_EQ(toggled_.front().hexString().toStdString(), ids["second"]);
    EXPECT_EQ(toggledPaths_, QStringList{"b.txt"});
    // Return goes on to the list after opening the window.
    EXPECT_FALSE(key(tab, Qt::Key_Return));
    EXPECT_EQ(separate_, QStringList{"b.txt"});
    // Escape belongs to a shown filter only.
    EXPECT_FALSE(key(tab, Qt::Key_Escape));
    tab.showFilterPanel();
    EXPECT_TRUE(key(tab, Qt::Key_Escape));
    EXPECT_FALSE(tab.isFilterPanelShown());
    EXPECT_FALSE(key(tab, Qt::Key_A));
}

TEST_F(RevisionChangesTabKeysTest, InADetachedWindowSpaceIsTakenAndNothingOpens) {
    auto detached = pane(RevisionDetailsControllerMode::detachedWindow);
    RevisionChangesTabController& tab = detached->changesTab();
    EXPECT_TRUE(key(tab, Qt::Key_Space));
    EXPECT_FALSE(key(tab, Qt::Key_Return));
    EXPECT_TRUE(toggled_.empty());
    EXPECT_TRUE(separate_.empty());
}

} // namespace
