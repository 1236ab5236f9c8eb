// The copy commands against git's own formats, the pins written to the repository's settings, and the
// reference names copied as the sidebar shows them.

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "Commands/ClipboardCommands.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/LibraryReads.h"
#include "LoadedRepositorySupport.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"

namespace {

class ClipboardCommandsTest : public tarn::test::LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        repo_ = init_repository("repo");
        for (const char* line : {"one", "two", "three", "four"})
            commit_file(repo_, "a.txt", std::string(line) + "\n", std::string("Subject ") + line);
        open(repo_);
    }

    // The commits with their headers read through the library, as the commit list holds them.
    std::vector<Revision> revisions(const std::vector<std::string>& names) {
        std::vector<OidHandle> handles;
        for (const std::string& name : names) {
            const std::string id = git(repo_, {"rev-parse", name});
            handles.push_back(controller_->commitStore()->oidHandle(
                *Sha::fromHexString(QString::fromStdString(id).trimmed())));
        }
        const auto headers =
            getRevisionHeaders(*controller_->gitModule(), handles, *controller_->commitStore());
        EXPECT_TRUE(headers.has_value());
        std::vector<Revision> result;
        for (size_t index = 0; index < handles.size(); ++index)
            result.emplace_back(controller_->commitStore()->sha(handles[index]), handles[index],
                                (*headers)[index]);
        return result;
    }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }
    // git's answer without its final line feed.
    std::string log(const std::string& format, const std::vector<std::string>& names) {
        std::vector<std::string> arguments{"log", "--no-walk=unsorted", "--abbrev=7", "--format=" + format};
        arguments.insert(arguments.end(), names.begin(), names.end());
        std::string text = git(repo_, arguments);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    std::string repo_;
};

} // namespace

// The ids are git's "%H" of the selection in its order, and the summaries git's "%h - %s" with seven
// digits: lines between, no line feed after the last.
TEST_F(ClipboardCommandsTest, CopiedCommitsAreGitsOwnLinesOfTheSelection) {
    const std::vector<std::vector<std::string>> selections{
        {"HEAD"}, {"HEAD~2", "HEAD", "HEAD~1"}, {"HEAD~3", "HEAD~1"}};
    for (const auto& selection : selections) {
        SCOPED_TRACE(selection.size());
        CopyRevisionSha::shared().execute(revisions(selection));
        EXPECT_EQ(clipboard().toStdString(), log("%H", selection));
        CopyRevisionInfo::shared().execute(revisions(selection));
        EXPECT_EQ(clipboard().toStdString(), log("%h - %s", selection));
    }
}

// The short names in the given order; an empty list empties the clipboard's text.
TEST_F(ClipboardCommandsTest, ReferenceNamesAreTheShortNamesLineByLine) {
    git(repo_, {"branch", "feature/x"});
    git(repo_, {"tag", "v1"});
    reload();
    std::vector<std::shared_ptr<const Reference>> chosen;
    for (const QString& name : {QStringLiteral("refs/tags/v1"), QStringLiteral("refs/heads/feature/x")})
        for (const auto& reference : controller_->repositoryData()->references()->items())
            if (reference->fullReference() == name)
                chosen.push_back(reference);
    ASSERT_EQ(chosen.size(), 2u);
    CopyReferenceName::shared().execute(chosen);
    EXPECT_EQ(clipboard(), QStringLiteral("v1\nfeature/x"));
    CopyReferenceName::shared().execute({});
    EXPECT_EQ(clipboard(), QString());
}

// A pin is written to the settings file before the reference settings are read again; unpinning takes
// it out; every other field stays, and a tab width out of range is brought inside.
TEST_F(ClipboardCommandsTest, PinsAreWrittenToTheRepositorySettings) {
    git(repo_, {"branch", "side"});
    reload();
    ASSERT_TRUE(PinReference::shared().execute(*controller_, QStringLiteral("refs/heads/side"), true));
    ASSERT_TRUE(PinReference::shared().execute(*controller_, QStringLiteral("refs/heads/main"), true));
    waitForIdle();
    const auto loaded = [&] { return RepositoryConfig::loadFromDisk(*controller_->gitModule()).config; };
    QStringList pins = loaded()->pinnedReferences();
    pins.sort();
    EXPECT_EQ(pins, (QStringList{QStringLiteral("refs/heads/main"), QStringLiteral("refs/heads/side")}));
    ASSERT_TRUE(PinReference::shared().execute(*controller_, QStringLiteral("refs/heads/side"), false));
    waitForIdle();
    EXPECT_EQ(loaded()->pinnedReferences(), QStringList{QStringLiteral("refs/heads/main")});
    EXPECT_EQ(controller_->repositoryConfig()->pinnedReferences(),
              QStringList{QStringLiteral("refs/heads/main")});

    RepositoryConfig::Fields fields;
    fields.signOff = true;
    fields.recentRemote = QStringLiteral("origin");
    for (const auto& [width, kept] :
         std::vector<std::pair<int64_t, int64_t>>{{-3, 0}, {8, 8}, {int64_t(1) << 40, int64_t(4294967295)}}) {
        fields.tabWidth = width;
        const RepositoryConfig::Fields changed =
            PinReference::withPins(fields, {QStringLiteral("refs/tags/v1")});
        EXPECT_EQ(changed.tabWidth, kept);
        EXPECT_TRUE(changed.signOff);
        EXPECT_EQ(changed.recentRemote, fields.recentRemote);
        EXPECT_EQ(changed.pinnedReferences, QStringList{QStringLiteral("refs/tags/v1")});
    }
}
