/*
 * Saves and loads WorktreeConfig for a main working tree and a linked one on real files. Loading
 * yields a config together with canSave, and falls back to the default config when there is
 * nothing usable to read. The tests follow the fields through a save and a load, through the
 * takeover of a legacy JSON file, and past a damaged or unreadable file. The sidebar's expanded
 * items are a tree, whose conversion to lists of titles and back is tested without a repository.
 */
#include <filesystem>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/WorktreeConfig.h"
#include "GitFixture.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

ExpandedOutlineViewItem item(const char* title, QList<ExpandedOutlineViewItem> children = {}) {
    return ExpandedOutlineViewItem{title, std::move(children)};
}

class WorktreeConfigTest : public tarn::test::GitFixture {
protected:
    // The order matters: git needs a commit before it can check out a linked worktree, and the
    // worktree has to exist before it is opened. value() throws if opening fails, which GoogleTest
    // reports as a failure of the set-up.
    void SetUp() override {
        GitFixture::SetUp();
        const std::string repository = init_repository();
        commit_file(repository, "a.txt", "a\n", "first");
        git(repository, {"worktree", "add", "--quiet", path("wt")});
        main_ = OpenRepositoryGitCommand::execute(qs(repository)).value();
        linked_ = OpenRepositoryGitCommand::execute(qs(path("wt"))).value();
    }

    // Serves as the value to save and as the value expected back, and the JSON of the legacy test
    // spells out the same content. A change here needs the same change there.
    static WorktreeConfig::Fields everythingSet() {
        WorktreeConfig::Fields fields;
        fields.draftMessage = "Subject\n\nBody ü\n";
        fields.hideStashes = true;
        fields.hideTags = true;
        fields.hideUntrackedFiles = true;
        fields.filterReferences = {"refs/heads/main"};
        fields.hiddenReferences = {"refs/remotes/origin/old", "refs/tags/x"};
        fields.collapseAllMode = true;
        fields.collapseToggledShas = {QString(40, '1')};
        fields.expandedSidebarItems =
            QList{item("Branches", {item("feature", {item("x")}), item("main")}), item("Tags")};
        return fields;
    }

    std::shared_ptr<const GitModule> main_;
    std::shared_ptr<const GitModule> linked_;
};

TEST(ExpandedItemPaths, LeavesAsPathsAndBack) {
    const QList tree = {item("A", {item("B", {item("C")}), item("D")}), item("E")};
    // Only leaves get a path; "A" and "B" show up as the front part of one. A tree of five items
    // thus gives three paths, in depth-first order.
    const std::vector<QStringList> paths = {{"A", "B", "C"}, {"A", "D"}, {"E"}};
    EXPECT_EQ(expandedItemPaths(tree), paths);
    EXPECT_EQ(expandedItems(paths), tree);

    // "A/D" joins the "A" that the first path made, although "C" came in between, and the items
    // keep the order in which they first appeared.
    EXPECT_EQ(expandedItemsFromJoinedPaths({"A/B", "C", "A/D"}),
              (QList{item("A", {item("B"), item("D")}), item("C")}));
    // An empty path adds nothing, and a repeated one adds no second item.
    EXPECT_EQ(expandedItems({{}, {"A"}, {"A"}}), QList{item("A")});
    // A title holding "/" comes back as two levels.
    EXPECT_EQ(expandedItemsFromJoinedPaths({expandedItemPaths({item("a/b")})[0].join('/')}),
              QList{item("a", {item("b")})});
}

TEST_F(WorktreeConfigTest, EveryFieldRoundTripsThroughTheLibrarysFile) {
    const WorktreeConfig config(everythingSet());
    ASSERT_TRUE(config.save(*main_).has_value());
    const auto loaded = WorktreeConfig::loadFromDisk(*main_);
    EXPECT_TRUE(loaded.canSave);
    EXPECT_EQ(loaded.config->fields(), everythingSet());

    // An absent tree and an empty tree stay apart.
    WorktreeConfig::Fields fields = everythingSet();
    fields.expandedSidebarItems.reset();
    ASSERT_TRUE(WorktreeConfig(fields).save(*main_).has_value());
    EXPECT_EQ(WorktreeConfig::loadFromDisk(*main_).config->expandedSidebarItems(), std::nullopt);
    // This stores an empty list, whereas reset() above left no list at all, so the saved file has
    // to tell the two cases apart.
    fields.expandedSidebarItems.emplace();
    ASSERT_TRUE(WorktreeConfig(fields).save(*main_).has_value());
    EXPECT_EQ(WorktreeConfig::loadFromDisk(*main_).config->expandedSidebarItems(),
              std::optional(QList<ExpandedOutlineViewItem>{}));

    const auto copy = config.copyWithoutDraftMessage();
    EXPECT_TRUE(copy->draftMessage().isEmpty());
    WorktreeConfig::Fields withoutDraft = everythingSet();
    // The copy may differ in the draft alone, so just this field is cleared in the expected value.
    withoutDraft.draftMessage.clear();
    EXPECT_EQ(copy->fields(), withoutDraft);
}

TEST_F(WorktreeConfigTest, LegacyFileMigratesToEqualValues) {
    // For the main working tree the legacy file is the one the repository settings migrate from.
    write_file(main_->legacyWorktreeSettingsUrl().toStdString(), R"({"draftMessage": "Subject\n\nBody ü\n",
        "hideStashes": true, "hideTags": true, "hideUntrackedFiles": true, "filterReferences": ["refs/heads/main"],
        "hiddenReferences": ["refs/remotes/origin/old", "refs/tags/x"], "collapseAllMode": true,
        "collapseToggledShas": ["1111111111111111111111111111111111111111"],
        "expandedSidebarItems": [{"title": "Branches", "children": [{"title": "feature", "children": [
            {"title": "x", "children": []}]}, {"title": "main", "children": []}, {"title": "no children"}]},
            {"title": "Tags", "children": []}, {"children": []}],
        "tabWidth": 8})");
    // The result equals everythingSet() although the JSON holds more: the entry without
    // "children", the one without "title" and the unknown key "tabWidth" all drop out.
    const auto loaded = WorktreeConfig::loadFromDisk(*main_);
    EXPECT_TRUE(loaded.canSave);
    EXPECT_EQ(loaded.config->fields(), everythingSet());
    // Loading alone has written the new file; nothing here called save().
    ASSERT_TRUE(std::filesystem::is_regular_file(main_->worktreeConfigUrl().toStdString()));
    EXPECT_EQ(WorktreeConfig::loadFromDisk(*main_).config->fields(), everythingSet());

    // The linked worktree has no legacy file of its own: defaults, written to its own file.
    const auto other = WorktreeConfig::loadFromDisk(*linked_);
    EXPECT_EQ(*other.config, *WorktreeConfig::defaultConfig());
    EXPECT_TRUE(std::filesystem::is_regular_file(linked_->worktreeConfigUrl().toStdString()));

    EXPECT_EQ(WorktreeConfig::fromLegacyDictionary(nlohmann::json::array()), std::nullopt);
    // A value of the wrong type falls back to its default without failing the rest. The list ["a",
    // 2] is given up as a whole, so "a" isn't kept either.
    const auto wrongTypes = WorktreeConfig::fromLegacyDictionary(nlohmann::json::parse(
        R"({"draftMessage": 1, "hideTags": "yes", "filterReferences": ["a", 2], "expandedSidebarItems": {}})"));
    ASSERT_TRUE(wrongTypes.has_value());
    EXPECT_EQ(*wrongTypes, *WorktreeConfig::defaultConfig());
}

TEST_F(WorktreeConfigTest, DamagedFileIsSetAsideAndReplaced) {
    // The array is never closed, so the text can't be parsed.
    write_file(linked_->worktreeConfigUrl().toStdString(), "draft_message = [\n");
    tarn::test::LogCapture log;
    const auto loaded = WorktreeConfig::loadFromDisk(*linked_);
    EXPECT_TRUE(loaded.canSave);
    EXPECT_EQ(*loaded.config, *WorktreeConfig::defaultConfig());
    // The old bytes have to survive under the added ".bad", since a draft message in them might
    // still be wanted.
    EXPECT_EQ(read_file(linked_->worktreeConfigUrl().toStdString() + ".bad"), "draft_message = [\n");
    EXPECT_EQ(log.linesContaining("failed to load worktree-config from file://" +
                                  linked_->worktreeConfigUrl().toStdString() + "\n")
                  .size(),
              1u);

    std::filesystem::remove(linked_->worktreeConfigUrl().toStdString());
    // A directory now stands where the file belongs, so there is nothing to parse. The caller
    // still gets the default config, but canSave is false.
    std::filesystem::create_directories(linked_->worktreeConfigUrl().toStdString() + "/inside");
    const auto unreadable = WorktreeConfig::loadFromDisk(*linked_);
    EXPECT_FALSE(unreadable.canSave);
    EXPECT_EQ(unreadable.config, WorktreeConfig::defaultConfig());
}

} // namespace
