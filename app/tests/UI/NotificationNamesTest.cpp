/*
 * Checks that the notification names are distinct, stable objects and that a posted notification
 * reaches its observers by name and by sender. The first test reads names from the settings and
 * from the name functions. The second registers three observers on a local center, posts twice and
 * compares the call counts.
 */
#include "UI/NotificationNames.h"
#include "AppTestSupport.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"

namespace {

TEST(NotificationNamesTest, EachNameIsItsOwnTextAndMadeOnce) {
    EXPECT_EQ(Settings::commitSubjectLimitLow.notice.name, "commitSubjectLimitChanged");
    EXPECT_EQ(Settings::diffFontName.notice.name, "diffFontChanged");
    EXPECT_EQ(Settings::disableAutomaticStatusUpdate.notice.name, "updateRepoStatusAutomaticallyChanged");
    EXPECT_EQ(NotificationName::workspaceDidChange(), "workspaceDidChange");
    // Comparing addresses shows that repeated calls return the same object and not merely an equal
    // text.
    EXPECT_EQ(&NotificationName::repositoryStatusUpdated(), &NotificationName::repositoryStatusUpdated());
    EXPECT_EQ(NotificationName::all().size(), 6);
    QStringList names = NotificationName::all();
    // removeDuplicates returns how many entries it removed, so 0 means that all the names differ.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

TEST(NotificationNamesTest, RepositoryStatusUpdatedReachesOnlyTheObserversOfItsController) {
    NotificationCenter center;
    int first = 0;
    int second = 0;
    int everyone = 0;
    // Only the addresses of these two ints count, as two different senders; their equal values do
    // not matter.
    const int controllerA = 0;
    const int controllerB = 0;
    ObserverToken a = center.addObserver(NotificationName::repositoryStatusUpdated(), &controllerA,
                                         [&](const Notification&) { ++first; });
    ObserverToken b = center.addObserver(NotificationName::repositoryStatusUpdated(), &controllerB,
                                         [&](const Notification&) { ++second; });
    ObserverToken all = center.addObserver(NotificationName::repositoryManagerDataUpdated(),
                                           [&](const Notification&) { ++everyone; });
    center.post(NotificationName::repositoryStatusUpdated(), &controllerA);
    center.post(NotificationName::repositoryManagerDataUpdated());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(everyone, 1);
}

} // namespace
