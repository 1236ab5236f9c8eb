#include <filesystem>
#include <fstream>

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include "GitRunSupport.h"
#include "Platform/DesktopApplications.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "Platform/ToolProcess.h"
#include "TextPrinting.h"
#include "ToolEnvironment.h"

namespace {

class DesktopApplicationsTest : public tarn::test::GitFixture {};

TEST_F(DesktopApplicationsTest, EntriesAndExecutables) {
    tarn::test::ToolEnvironment environment(root());
    const std::string onPath = environment.onPath("tool", "exit 0\n");
    write_file("tool-bin/plain", "not executable\n");
    const std::string spaced = environment.script(path("with space"), "exit 0\n");
    const auto entry = [&](const std::string& id, const std::string& exec) {
        std::ofstream(path("tool-data/applications/" + id))
            << "[Desktop Action other]\nExec=/bin/false\n[Desktop Entry]\nName=T\nExec=" << exec
            << "\nIcon=tool-icon\n";
    };
    entry("quoted.desktop", "\"" + spaced + "\" --new %F");
    entry("bare.desktop", "tool %U");
    entry("missing.desktop", "/nowhere/tool %F");

    EXPECT_EQ(DesktopApplications::findExecutable("tool"), QString::fromStdString(onPath));
    EXPECT_EQ(DesktopApplications::findExecutable("plain"), std::nullopt);
    EXPECT_EQ(DesktopApplications::findExecutable("../tool"), std::nullopt);
    EXPECT_EQ(DesktopApplications::desktopEntryExecutable("quoted.desktop"), QString::fromStdString(spaced));
    EXPECT_EQ(DesktopApplications::desktopEntryExecutable("bare.desktop"), QString::fromStdString(onPath));
    EXPECT_EQ(DesktopApplications::desktopEntryExecutable("missing.desktop"), std::nullopt);
    EXPECT_EQ(DesktopApplications::desktopEntryExecutable("absent.desktop"), std::nullopt);
    EXPECT_EQ(DesktopApplications::desktopEntryIcon("bare.desktop"), "tool-icon");
    EXPECT_EQ(DesktopApplications::desktopEntryPath("../applications/bare.desktop"), std::nullopt);
}

TEST_F(DesktopApplicationsTest, AToolProcessReportsItsEndAndAFailedStart) {
    tarn::test::ToolEnvironment environment(root());
    const std::string tool = environment.script(path("tool"), "pwd > '" + path("where") + "'\nexit 3\n");
    std::optional<int> exitCode;
    ASSERT_TRUE(startToolProcess(QString::fromStdString(tool), {}, QString::fromStdString(path("")),
                                 [&](int code) { exitCode = code; }));
    ASSERT_TRUE(tarn::test::eventually([&] {
        QCoreApplication::processEvents();
        return exitCode.has_value();
    }));
    EXPECT_EQ(*exitCode, 3);
    EXPECT_EQ(read_file("where"), root() + "\n");

    write_file("text", "not a program\n");
    bool called = false;
    const auto failed =
        startToolProcess(QString::fromStdString(path("text")), {}, QString(), [&](int) { called = true; });
    EXPECT_FALSE(failed);
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST_F(DesktopApplicationsTest, PrivateSubfoldersAreNewEachTime) {
    const std::optional<QString> first = makePrivateTemporarySubfolder("merge-");
    const std::optional<QString> second = makePrivateTemporarySubfolder("merge-");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    for (const QString& folder : {*first, *second}) {
        EXPECT_TRUE(isPrivateDirectory(folder));
        EXPECT_EQ(QFileInfo(folder).dir().path(), *privateTemporaryDirectory());
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("merge-"));
        EXPECT_TRUE(QDir(folder).removeRecursively());
    }
}

} // namespace
