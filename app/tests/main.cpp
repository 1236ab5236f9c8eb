#include <optional>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "Jobs/JobQueue.h"
#include "Platform/Settings.h"
#include "Platform/UrlSession.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/Hosting/HostingEndpoints.h"
#include "Services/RepositoryManager.h"
#include "Support/IsolatedProfile.h"

namespace {

// The application takes the modifiers of the last key event it delivered as the keyboard's state, so a
// test whose last key was pressed with Control would leave Control held for the clicks of the next test.
// Each test ends with no modifier held.
class ReleaseHeldModifiers : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
            return;
        QWidget receiver;
        QTest::keyRelease(&receiver, Qt::Key_Control);
    }
};

} // namespace

// Widgets need one QApplication for the whole test program; tests run on its (main) thread.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Each test program keeps its settings, caches and logs in a folder of its own: test programs run
    // side by side, and one that changes a setting must neither reach another nor the user's profile.
    // A test program that a test starts as its child keeps the folders that test gave it.
    std::optional<tarn::test::IsolatedProfile> profile;
    if (!qEnvironmentVariableIsSet("TARN_TEST_PROFILE")) {
        profile.emplace();
        qputenv("TARN_TEST_PROFILE", profile->path().toLocal8Bit());
    }
    QApplication application(argc, argv);
    // No test reaches an outside service: every hosting and avatar address answers from a closed local
    // port unless a test points it at a server of its own (registered defaults are never written).
    QVariantMap nowhere;
    for (const QString& key : {Settings::hostingGitHubApiUrl.key, Settings::hostingGitHubWebUrl.key,
                               Settings::hostingGitLabApiUrl.key, Settings::hostingGitLabWebUrl.key,
                               Settings::hostingBitbucketApiUrl.key, Settings::hostingBitbucketWebUrl.key,
                               Settings::hostingGitHubAvatarUrl.key, Settings::hostingGravatarUrl.key})
        nowhere.insert(key, QStringLiteral("http://127.0.0.1:9"));
    // Views that show avatars draw the placeholder instead of asking the closed port, so that no request
    // is still open when the program ends; the avatar tests turn the service on with defaults of their own.
    nowhere.insert(QStringLiteral("disableExternalAvatarService"), true);
    byKey(UserDefaults::standard()).registerDefaults(nowhere);
    // The application's repository list is read once and then kept in the file it came from: its file
    // lies in the program's folders, not in those of the first test that would read it, which go with
    // that test, so that the list is saved in every test.
    RepositoryManager::shared();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseHeldModifiers);
    const int status = RUN_ALL_TESTS();
    // As the application does: the jobs that tests left running end before the program's objects go.
    JobQueue::Registry::shared().endAll(JobQueue::Registry::exitBound);
    endUrlSession();
    return status;
}
