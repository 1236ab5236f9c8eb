/*
 * Opens the start window on a path inside and one outside a git repository and checks the text it
 * shows.
 */
#include <QDir>

#include "GitFixture.h"
#include "StartWindow.h"

namespace {

using StartWindowTest = tarn::test::GitFixture;

TEST_F(StartWindowTest, ShowsTheRepositoryOfASubfolder) {
    const std::string repository = init_repository();
    // The window must climb from here to the folder that holds .git.
    QDir().mkpath(QString::fromStdString(repository + "/src/deep"));
    StartWindow window(QString::fromStdString(repository + "/src/deep"));
    EXPECT_EQ(window.windowTitle(), "Tarn");
    EXPECT_EQ(window.text(), QString::fromStdString("Working tree: " + repository + "\nGit directory: " +
                                                    repository + "/.git"));
}

TEST_F(StartWindowTest, ShowsTheLibraryErrorOutsideARepository) {
    // Nothing here creates this folder, and the expected message names the root instead.
    StartWindow window(QString::fromStdString(path("nowhere")));
    EXPECT_EQ(window.text(), QString::fromStdString("discover repository: not a git repository (or any parent "
                                                    "up to root): '" + root() + "'"));
}

} // namespace
