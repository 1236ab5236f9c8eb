// The rows of the Git LFS files window: the merge of the file and lock listings, the filter, the rows
// selected again after a reload, and the texts of the lock and unlock jobs.

#include <gtest/gtest.h>

#include "Controllers/Sheets/GitLfs/LfsFilesList.h"

namespace {

// Stands for the missing owner of a file that nobody has locked.
const std::optional<QString> none;

// Digits compare as numbers and letter case is ignored, so Img2 comes before img9 and img9 before
// img10. A path in both listings, such as img9.psd, gives one row with its owner. A locked path
// that is not listed, gone/lost.bin, still gets a row.
TEST(LfsFilesListTest, MergesListedAndLockedPathsInNaturalOrder) {
    const QStringList listed{"img10.psd", "b/a.bin", "img9.psd", "Img2.psd"};
    const std::map<QString, QString> locks{{"img9.psd", "ada"}, {"gone/lost.bin", "bob"}};
    const std::vector<LfsFile> expected{
        {"b/a.bin", none},   {"gone/lost.bin", QString("bob")},
        {"Img2.psd", none},  {"img9.psd", QString("ada")},
        {"img10.psd", none},
    };
    EXPECT_EQ(LfsFilesList::merged(listed, locks), expected);
    EXPECT_TRUE(LfsFilesList::merged({}, {}).empty());
    EXPECT_EQ(LfsFilesList::merged({}, {{"x", "ada"}}), (std::vector<LfsFile>{{"x", QString("ada")}}));
}

// The filter is trimmed first, so one of only blanks keeps every row, as the empty one does.
// "none" finds nothing: a row without an owner can match by its path alone.
TEST(LfsFilesListTest, FilterMatchesPathOrOwnerWithoutLetterCase) {
    const std::vector<LfsFile> rows{
        {"art/Logo.psd", QString("Ada Lovelace")}, {"art/photo.jpg", none}, {"docs/ada.pdf", none}};
    const struct {
        const char* filter;
        std::vector<QString> paths;
    } cases[] = {
        {"", {"art/Logo.psd", "art/photo.jpg", "docs/ada.pdf"}},
        {"   \t\n", {"art/Logo.psd", "art/photo.jpg", "docs/ada.pdf"}},
        {"LOVELACE", {"art/Logo.psd"}},
        {"ada", {"art/Logo.psd", "docs/ada.pdf"}},
        {"  logo ", {"art/Logo.psd"}},
        {"art/", {"art/Logo.psd", "art/photo.jpg"}},
        {"none", {}},
    };
    for (const auto& item : cases) {
        std::vector<QString> paths;
        for (const LfsFile& row : LfsFilesList::filtered(rows, QString::fromUtf8(item.filter)))
            paths.push_back(row.path);
        EXPECT_EQ(paths, item.paths) << item.filter;
    }
}

// The result follows the remembered paths, not the rows: "c" is row 2 and "a" row 0, hence {2, 0}.
// A path that is gone is skipped, and "B" does not find "b", since paths compare with their letter
// case.
TEST(LfsFilesListTest, SelectsTheRememberedPathsThatRemainInTheirOrder) {
    const std::vector<LfsFile> rows{{"a", none}, {"b", none}, {"c", none}};
    EXPECT_EQ(LfsFilesList::rowsToSelect(rows, {"c", "gone", "a"}), (std::vector<int>{2, 0}));
    EXPECT_EQ(LfsFilesList::rowsToSelect(rows, {"B"}), std::vector<int>{});
    EXPECT_TRUE(LfsFilesList::rowsToSelect(rows, {}).empty());
}

// Only a list of exactly one path is named; an empty one takes the counting form with 0.
TEST(LfsFilesListTest, RunningTextsNameOnePathOrCountThem) {
    EXPECT_EQ(LfsFilesList::runningText(true, {"a.psd"}), "Locking 'a.psd'");
    EXPECT_EQ(LfsFilesList::runningText(false, {"a.psd"}), "Unlocking 'a.psd'");
    EXPECT_EQ(LfsFilesList::runningText(true, {"a", "b"}), "Locking 2 files");
    EXPECT_EQ(LfsFilesList::runningText(false, {}), "Unlocking 0 files");
}

} // namespace
