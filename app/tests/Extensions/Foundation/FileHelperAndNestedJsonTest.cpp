/*
 * Checks searches for project folders in a real temporary directory tree and lookups of strings in
 * nested JSON. The fixture's helpers create files and folders relative to a root that is removed
 * after each test.
 */
#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Extensions/Foundation/FileHelper.h"
#include "Extensions/Foundation/NestedJson.h"

namespace {

class FileHelperTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
    // failed but runs on.
    void folder(const QString& relative) { ASSERT_TRUE(QDir(root.path()).mkpath(relative)); }
    void file(const QString& relative) {
        QFile out(path(relative));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    QString path(const QString& relative) const { return root.filePath(relative); }
    // Works on its own copy and sorts it, so the tests do not depend on the order in which a
    // directory is listed.
    static QStringList names(QStringList paths) {
        for (QString& entry : paths)
            entry = QFileInfo(entry).fileName();
        paths.sort();
        return paths;
    }

    QTemporaryDir root;
};

TEST_F(FileHelperTest, ProjectsLieDirectlyInTheFolder) {
    folder("App.xcodeproj/inner.xcodeproj");
    folder("App.xcworkspace");
    file("Package.swift");
    file("Plain.xcodeproj");
    folder("Upper.XCODEPROJ");
    folder("sub/Deep.xcodeproj");
    // A plain file with the ending .xcodeproj, an ending in capitals and projects inside
    // subfolders or other projects are all left out.
    EXPECT_EQ(names(FileHelper::getXCodeProjects(root.path())),
              (QStringList{"App.xcodeproj", "App.xcworkspace", "Package.swift"}));
    // Package.swift counts by its name, whether it is a file or a folder.
    QDir(root.path()).remove("Package.swift");
    folder("Package.swift");
    EXPECT_EQ(names(FileHelper::getXCodeProjects(root.path())),
              (QStringList{"App.xcodeproj", "App.xcworkspace", "Package.swift"}));
    EXPECT_TRUE(FileHelper::getXCodeProjects(path("missing")).isEmpty());
}

TEST_F(FileHelperTest, FoldersHoldingANamedSubfolder) {
    folder("A/ProjectSettings");
    folder("B/ProjectSettings");
    folder("C/D/ProjectSettings");
    folder("elsewhere/E/ProjectSettings");
    std::filesystem::create_directory_symlink(path("elsewhere/E").toStdString(), path("link").toStdString());
    QStringList found;
    // With a limit of 2 the search finds A and B but not C/D, which is one level deeper.
    // elsewhere/E is as deep as C/D and is reached only through the link, yet it is reported under
    // its real path.
    FileHelper::findSubdirectories("ProjectSettings", root.path(), found, 2);
    found.sort();
    EXPECT_EQ(found, (QStringList{path("A"), path("B"), QFileInfo(path("elsewhere/E")).absoluteFilePath()}));
    QStringList none;
    FileHelper::findSubdirectories("ProjectSettings", root.path(), none, 0);
    EXPECT_TRUE(none.isEmpty());
    folder("ProjectSettings");
    QStringList top;
    FileHelper::findSubdirectories("ProjectSettings", root.path(), top, 2);
    // Once a folder holds the name itself the search goes no deeper, so A and B are no longer
    // listed.
    EXPECT_EQ(top, QStringList{root.path()});
}

TEST(NestedJsonTest, StringsOfNestedObjects) {
    const QJsonObject object =
        QJsonDocument::fromJson(R"({"links": {"self": [{"href": "https://a"}, {"href": 5}], "name": "n",
                                    "count": 3, "list": [], "none": null}, "flat": "x"})")
            .object();
    EXPECT_EQ(nestedJsonString("links", "name", object), "n");
    for (const char* key : {"count", "list", "none", "missing"})
        EXPECT_EQ(nestedJsonString("links", key, object), std::nullopt) << key;
    EXPECT_EQ(nestedJsonString("flat", "name", object), std::nullopt);
    EXPECT_EQ(nestedJsonString("links", "name", QJsonObject()), std::nullopt);
    EXPECT_EQ(nestedJsonString("links", "self", 0, "href", object), "https://a");
    // Entry 1 exists but its href is a number, 2 is past the end of the array, and -1 does not
    // count from the back.
    for (const qsizetype index : {1, 2, -1})
        EXPECT_EQ(nestedJsonString("links", "self", index, "href", object), std::nullopt) << index;
    // "name" is a string, so there is no array to index.
    EXPECT_EQ(nestedJsonString("links", "name", 0, "href", object), std::nullopt);
}

} // namespace
