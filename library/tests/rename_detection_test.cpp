/*
 * Checks how file contents are reduced to hashed chunks, how two such fingerprints are scored, and
 * how deleted and added files are paired into renames. The fingerprint tests work on plain strings
 * and need no repository. The rename tests make blobs through the fixture, build a list of changes
 * from their ids and pass it to detect(), which opens the database and runs the pairing. Results
 * are compared as raw text lines or by looking into single changes, so the order of the returned
 * list matters as much as the pairs.
 */
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "object_db/rename_detection.h"
#include "tree_fixture.h"

namespace {

using object_db::FileChange;
using object_db::tree::content_fingerprint;
using object_db::tree::similarity_score;
using tarn::test::oid;
using tarn::test::raw_lines;

TEST(Fingerprints, CarriageReturnsOfTextLineEndsAreIgnored) {
    const auto lf = content_fingerprint("first line\nsecond\n");
    const auto crlf = content_fingerprint("first line\r\nsecond\r\n");
    EXPECT_EQ(lf.chunks, crlf.chunks);
    EXPECT_EQ(lf.size, 18u);
    EXPECT_EQ(crlf.size, 20u);
    // The matched bytes are divided by the larger size: 18 of 20 give 90, so a change of line ends
    // alone matches in every chunk and still scores below 100.
    EXPECT_EQ(similarity_score(lf, crlf), 18u * 100 / 20);

    const auto lone = content_fingerprint("a\rb\n");
    ASSERT_EQ(lone.chunks.size(), 1u);
    EXPECT_EQ(lone.chunks[0].second, 4u) << "a lone carriage return counts";

    // The length is passed because the literal starts with a zero byte, where construction from a
    // bare pointer would stop.
    const std::string binary_text("\0\r\n", 3);
    const auto binary = content_fingerprint(binary_text);
    ASSERT_EQ(binary.chunks.size(), 1u);
    EXPECT_EQ(binary.chunks[0].second, 3u) << "in a binary blob every byte counts";
    // If the carriage return were dropped here too, both inputs would come down to the same two
    // bytes and the chunks would be equal.
    EXPECT_NE(binary.chunks, content_fingerprint(std::string("\0\n", 2)).chunks);
}

TEST(Fingerprints, LongLinesAreCutEvery64Bytes) {
    // The 131 bytes split into 64, 64 and 3, the last being two x and the line feed. The equal
    // chunks have one hash, so their counts add up to 128 in a single entry.
    const auto print = content_fingerprint(std::string(130, 'x') + "\n");
    ASSERT_EQ(print.chunks.size(), 2u) << "two equal 64-byte chunks merge";
    uint64_t counted = 0, largest = 0;
    for (const auto& [hash, count] : print.chunks) {
        counted += count;
        largest = std::max(largest, count);
    }
    EXPECT_EQ(counted, 131u);
    EXPECT_EQ(largest, 128u);
    EXPECT_TRUE(std::is_sorted(print.chunks.begin(), print.chunks.end()));
}

TEST(Fingerprints, Scores) {
    EXPECT_EQ(similarity_score(content_fingerprint(""), content_fingerprint("")), 100u);
    EXPECT_EQ(similarity_score(content_fingerprint(""), content_fingerprint("a\n")), 0u);
    // Twice 100 is less than 201, so the sizes alone decide. By chunks the two would still share
    // 64 of 201 bytes, a score of 31.
    EXPECT_EQ(similarity_score(content_fingerprint(std::string(100, 'a')),
                               content_fingerprint(std::string(201, 'a'))),
              0u)
        << "sizes differ by more than half";
    // Exactly half the size is still scored. The larger text counts its repeated chunk as 128
    // bytes, the smaller one as 64, and the lesser count is what they share: 64 of 128.
    EXPECT_EQ(similarity_score(content_fingerprint(std::string(64, 'a')),
                               content_fingerprint(std::string(128, 'a'))),
              50u);
    EXPECT_EQ(similarity_score(content_fingerprint("one\ntwo\n"), content_fingerprint("one\ntwo\n")), 100u);
    EXPECT_EQ(similarity_score(content_fingerprint("one\ntwo\n"), content_fingerprint("one\nTWO\n")), 50u);
}

// Builds changes from blobs made for the test and runs the detection on them. Each detect() opens
// the database anew, while the inflater is reused for all calls of a test.
class Renames : public tarn::test::TreeFixture {
protected:
    Inflater inflater;

    // Lines numbered below shared have the same text whatever the tag, so two texts with different
    // tags match in their common leading lines only: lines(10, "old", 6) and lines(10, "moved",
    // 10) have six lines of 21 bytes in common.
    static std::string lines(int count, const std::string& tag, int shared = 0) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += i < shared ? fmt::format("common text line {:03}\n", i)
                               : fmt::format("{} line {:03}\n", tag, i);
        return text;
    }

    // With mode 0160000, a submodule, content is the commit id itself and no blob is made of it.
    // The same holds for deleted().
    FileChange added(const std::string& path, const std::string& content, uint32_t mode = 0100644) {
        return FileChange::Added{path, oid(mode == 0160000 ? content : blob(content)), mode};
    }
    FileChange deleted(const std::string& path, const std::string& content, uint32_t mode = 0100644) {
        return FileChange::Deleted{path, oid(mode == 0160000 ? content : blob(content)), mode};
    }

    // The arguments are evaluated first, so the blobs made by added() and deleted() exist before
    // the database is opened.
    Result<std::vector<FileChange>> detect(std::vector<FileChange> changes, const uint8_t* flag = nullptr) {
        ObjectDb db = open_db();
        return object_db::tree::detect_renames(db, inflater, std::move(changes), utils::CancelFlag(flag));
    }

    static std::string rename_line(const FileChange& change) { return raw_lines({change}); }
};

TEST_F(Renames, IdenticalContentPairsFirstInListOrder) {
    const std::string text = lines(10, "same");
    // Both deleted texts equal z; one/x stands first and takes it, which leaves two/y a deletion.
    // The two empty files have the same id and pair as well.
    auto result = detect({deleted("one/x", text), deleted("two/y", text), added("z", text),
                          added("empty", ""), deleted("was-empty", "")});
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    const std::string id = blob(text), empty = blob("");
    EXPECT_EQ(raw_lines(*result), fmt::format(":100644 100644 {0} {0} R100\twas-empty\tempty\n"
                                              ":100644 000000 {1} {2} D\ttwo/y\n"
                                              ":100644 100644 {1} {1} R100\tone/x\tz\n",
                                              empty, id, std::string(40, '0')));
}

TEST_F(Renames, FilesLinksAndSubmodulesAreKeptApart) {
    const std::string commit(40, 'c');
    // The link and exec carry the blob id of file, yet only exec pairs: the executable bit leaves
    // it a regular file. The submodules stay apart even from each other, although their commit is
    // the same.
    auto result = detect({deleted("file", "target\n"), added("link", "target\n", 0120000),
                          deleted("sub-old", commit, 0160000), added("sub-new", commit, 0160000),
                          added("exec", "target\n", 0100755)});
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    const std::string id = blob("target\n"), zero(40, '0');
    EXPECT_EQ(raw_lines(*result), fmt::format(":100644 100755 {0} {0} R100\tfile\texec\n"
                                              ":000000 120000 {1} {0} A\tlink\n"
                                              ":000000 160000 {1} {2} A\tsub-new\n"
                                              ":160000 000000 {2} {1} D\tsub-old\n",
                                              id, zero, commit));
}

TEST_F(Renames, SameBaseNamePairsBeforeBetterContentElsewhere) {
    const std::string moved = lines(10, "moved", 10);
    // old/x.txt shares 6 of 10 lines, other.txt 9 of 10: the unique base name decides first.
    auto result = detect({deleted("old/x.txt", lines(10, "old", 6)),
                          deleted("other.txt", lines(10, "other", 9)), added("new/x.txt", moved)});
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    ASSERT_EQ(result->size(), 2u);
    const auto* rename = (*result)[0].get_if<FileChange::Rename>();
    ASSERT_NE(rename, nullptr) << raw_lines(*result);
    EXPECT_EQ(rename->old_path, "old/x.txt");
    // Six shared lines of 21 bytes are 126 bytes, out of 210 in the larger file.
    EXPECT_EQ(rename->similarity, 60u);
    // The candidate with 90 finds its target already taken and stays a deletion.
    EXPECT_NE((*result)[1].get_if<FileChange::Deleted>(), nullptr);
}

TEST_F(Renames, EqualScoresPreferTheSameBaseName) {
    const std::string target = lines(10, "t", 10);
    // Eight common lines of 21 bytes are 168 of the target's 210, so both deleted files score 80.
    const std::string near = lines(10, "near", 8);
    // Two added files named f.txt keep the base-name step out; the two deleted candidates score alike.
    auto result = detect({deleted("a/g.txt", near), deleted("b/f.txt", near), added("n/f.txt", target),
                          added("m/f.txt", lines(10, "unrelated"))});
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    std::vector<std::string> summary;
    for (const auto& change : *result) {
        if (const auto* rename = change.get_if<FileChange::Rename>())
            summary.push_back("R " + rename->old_path + " " + rename->new_path + " " +
                              std::to_string(rename->similarity));
        else
            summary.push_back(change.path());
    }
    // a/g.txt stands first in the input, so list order alone would have paired it; the base name
    // breaks the tie.
    EXPECT_EQ(summary, (std::vector<std::string>{"a/g.txt", "m/f.txt", "R b/f.txt n/f.txt 80"}));
}

TEST_F(Renames, BestOfSeveralCandidatesWins) {
    const std::string target = lines(20, "t", 20);
    // The best candidate stands in the middle, so taking simply the first or the last one would
    // fail. No deleted file is named target, which leaves the decision to the content.
    auto result = detect({deleted("c1", lines(20, "one", 12)), deleted("c2", lines(20, "two", 18)),
                          deleted("c3", lines(20, "three", 14)), added("target", target)});
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    ASSERT_EQ(result->size(), 3u);
    const auto* rename = (*result)[2].get_if<FileChange::Rename>();
    ASSERT_NE(rename, nullptr) << raw_lines(*result);
    EXPECT_EQ(rename->old_path, "c2");
    EXPECT_EQ(rename->new_path, "target");
}

TEST_F(Renames, ResultIsSortedByNewPath) {
    const std::string text = lines(5, "x");
    auto result = detect({deleted("b/x", text),
                          FileChange::Modified{"c", oid(blob("1")), 0100644, oid(blob("2")), 0100644},
                          added("a/x", text)});
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    ASSERT_EQ(result->size(), 2u);
    EXPECT_NE((*result)[0].get_if<FileChange::Rename>(), nullptr);
    EXPECT_EQ((*result)[1].path(), "c");
}

// With deleted files and no added one (a submodule does not pair) the list is only sorted, and under one
// path what cannot pair still comes first, as when the pairing runs.
TEST_F(Renames, OneSidedListsAreSortedAsPairingSortsThem) {
    const std::string commit(40, 'c');
    auto result = detect({deleted("b", "bee\n"),
                          FileChange::Modified{"c", oid(blob("1")), 0100644, oid(blob("2")), 0100644},
                          deleted("a", "ay\n"), added("a", commit, 0160000)});
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    const std::string zero(40, '0');
    // The submodule was given after the deletion of the same path, so a sort by path that merely
    // kept the input order would fail here.
    EXPECT_EQ(raw_lines(*result),
              fmt::format(":000000 160000 {0} {1} A\ta\n"
                          ":100644 000000 {2} {0} D\ta\n"
                          ":100644 000000 {3} {0} D\tb\n"
                          ":100644 100644 {4} {5} M\tc\n",
                          zero, commit, blob("ay\n"), blob("bee\n"), blob("1"), blob("2")));
}

TEST_F(Renames, LargeCandidateSetsSkipSimilarContentPairing) {
    // Ids that no object has: reading any of them would fail the call.
    const auto fake = [](int side, int n) { return oid(fmt::format("{:01x}{:039x}", side, n + 1)); };
    // Ids differ in their first digit between the sides, and so do the base names in their first
    // letter, so only scoring by content could pair anything.
    const auto make = [&](int added_count, int deleted_count) {
        std::vector<FileChange> changes;
        for (int i = 0; i < added_count; ++i)
            changes.emplace_back(FileChange::Added{fmt::format("new/a{}", i), fake(1, i), 0100644});
        for (int i = 0; i < deleted_count; ++i)
            changes.emplace_back(FileChange::Deleted{fmt::format("old/d{}", i), fake(2, i), 0100644});
        return changes;
    };
    // 1001 times 1000 is 1,001,000 pairs, just above the million that is still scored below.
    auto skipped = detect(make(1001, 1000));
    ASSERT_TRUE(skipped.has_value()) << skipped.error().to_string();
    EXPECT_EQ(skipped->size(), 2001u);
    // Paths compare as text, so new/a10 belongs before new/a2, although make() lists them by
    // number.
    EXPECT_TRUE(std::is_sorted(skipped->begin(), skipped->end(),
                               [](const FileChange& l, const FileChange& r) { return l.path() < r.path(); }));

    auto scored = detect(make(1000, 1000));
    ASSERT_FALSE(scored.has_value()) << "a million pairs are still scored";
    EXPECT_EQ(scored.error().to_string(), "find obj " + fake(1, 0).to_hex());
}

// A list as long as a large tree's status is looked at in pieces: an added and a deleted file, or two files
// out of order, in different pieces count as in one.
TEST_F(Renames, LongListsAreLookedAtWhole) {
    const int count = 40000;
    std::vector<FileChange> deletions;
    // Padding to five digits makes path order equal to number order. The product wraps in 32-bit
    // unsigned arithmetic and scatters the leading digits of the ids, while i in the last 32
    // digits keeps them distinct.
    for (int i = 0; i < count; ++i)
        deletions.emplace_back(FileChange::Deleted{
            fmt::format("d/{:05}", i), oid(fmt::format("{:08x}{:032x}", (i + 1) * 2654435761u, i)), 0100644});

    // The call gets a copy, so deletions stays intact as the expected result of the checks below.
    auto in_order = detect(deletions);
    ASSERT_TRUE(in_order.has_value()) << in_order.error().to_string();
    EXPECT_TRUE(*in_order == deletions);

    // The pieces are halves of halves: the first swap straddles the middle one.
    for (const size_t swapped : {size_t(count / 2 - 1), size_t(count - 2)}) {
        SCOPED_TRACE(swapped);
        std::vector<FileChange> changes = deletions;
        std::swap(changes[swapped], changes[swapped + 1]);
        auto sorted = detect(std::move(changes));
        ASSERT_TRUE(sorted.has_value()) << sorted.error().to_string();
        EXPECT_TRUE(*sorted == deletions);
    }

    const std::string text = lines(5, "moved");
    std::vector<FileChange> changes = deletions;
    // The pair sits at the two ends of the list, as far apart as possible. The other ids belong to
    // no blob made here, so the match has to come from equal ids alone.
    changes.front() = deleted("a/moved", text);
    changes.push_back(added("z/moved", text));
    auto paired = detect(std::move(changes));
    ASSERT_TRUE(paired.has_value()) << paired.error().to_string();
    // 40001 changes go in, and the pair comes back as one entry.
    ASSERT_EQ(paired->size(), size_t(count));
    const auto* rename = paired->back().get_if<FileChange::Rename>();
    ASSERT_NE(rename, nullptr) << rename_line(paired->back());
    EXPECT_EQ(rename->old_path, "a/moved");
}

TEST_F(Renames, CancellationAndUnreadableBlobs) {
    uint8_t flag = 0;
    std::atomic_ref<uint8_t>(flag).store(1);
    const std::string text = lines(5, "x");
    auto exact = detect({deleted("a", text), added("b", text)}, &flag);
    ASSERT_TRUE(exact.has_value()) << "exact renames read no blob, so there is no checkpoint";

    // Different content under different base names has to be scored, which means reading blobs,
    // and there the flag that is already set ends the call.
    auto canceled = detect({deleted("a", text), added("b", lines(5, "y"))}, &flag);
    ASSERT_FALSE(canceled.has_value());
    EXPECT_TRUE(canceled.error().is_canceled());

    const std::string missing(40, '7');
    // One unreadable blob fails the whole call; the file is not just left unpaired.
    auto unreadable = detect({FileChange::Deleted{"d/x", oid(missing), 0100644}, added("e/x", text)});
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_EQ(unreadable.error().to_string(), "find obj " + missing);
}

} // namespace
