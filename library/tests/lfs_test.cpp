// Git LFS pointer files and the blob and SHA-256 hashing the comparison uses.

#include <string>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "lfs.h"
#include "oid_hash.h"

namespace tarn::test {
namespace {

const std::string kDigest = "4d7a214614ab2935c943f9e0ff69d22eadbb8f32b1258daaa5e2ca24d17e2393";

// Puts the body after the v1 version line; cases about the version line itself spell out the whole
// text.
std::string pointer(const std::string& body) {
    return "version https://git-lfs.github.com/spec/v1\n" + body;
}

TEST(LfsPointer, ParsesTheFormat) {
    struct Case {
        std::string text;
        bool is_pointer;
        uint64_t size = 0;
        bool extensions = false;
    };
    // Accepted are either order of oid and size, the hawser version line, a plus sign before the
    // size, and ext- lines. The digest must be lower-case hex, and 99999999999999999999 is refused
    // because it is above the 64-bit limit of 18446744073709551615.
    const Case cases[] = {
        {pointer("oid sha256:" + kDigest + "\nsize 12345\n"), true, 12345},
        {pointer("size 7\noid sha256:" + kDigest + "\n"), true, 7},
        {"version https://hawser.github.com/spec/v1\noid sha256:" + kDigest + "\nsize +3\n", true, 3},
        {pointer("ext-0-foo sha256:" + kDigest + "\noid sha256:" + kDigest + "\nsize 1\n"), true, 1, true},
        {pointer("oid sha256:" + std::string(64, 'A') + "\nsize 1\n"), false},
        {pointer("oid sha256:" + kDigest + "\nsize 1"), false},           // no final line feed
        {pointer("oid sha256:" + kDigest + "\n"), false},                 // no size
        {pointer("oid sha256:" + kDigest + "\nsize 1\nsize 1\n"), false}, // size twice
        {pointer("oid sha256:" + kDigest + "\nsize \n"), false},          // empty size
        {pointer("oid sha256:" + kDigest + "\nsize 99999999999999999999\n"), false},
        {pointer("oid md5:" + kDigest + "\nsize 1\n"), false},
        {pointer("oid sha256:" + kDigest + "\nsize 1\nxy z\n"), false}, // unknown key
        {pointer("oid sha256:" + kDigest + "\n\nsize 1\n"), false},     // empty line
        {"version https://git-lfs.github.com/spec/v2\noid sha256:" + kDigest + "\nsize 1\n", false},
        {"version https://git-lfs.github.com/spec/v1\n", false},
        {pointer("oid sha256:" + kDigest + "\nsize 1\n" + std::string(1000, 'x') + " y\n"), false},
    };
    for (const Case& c : cases) {
        const auto parsed = lfs::parse_lfs_pointer(c.text);
        ASSERT_EQ(parsed.has_value(), c.is_pointer) << c.text;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->size, c.size);
        EXPECT_EQ(parsed->has_extensions, c.extensions);
        // The first and last bytes of kDigest, 4d and 93, show that the hex was decoded in order
        // and to its end.
        EXPECT_EQ(parsed->sha256[0], 0x4d);
        EXPECT_EQ(parsed->sha256[31], 0x93);
    }
}

TEST(LfsPointer, FormatsWhatItParses) {
    const std::array<uint8_t, 32> digest = lfs::sha256("hello world\n");
    // The 12 is the byte length of the hashed text, its line feed included. The formatted text is
    // also parsed again below, so both directions must agree on one form.
    const std::string text = lfs::format_lfs_pointer(digest, 12);
    EXPECT_EQ(
        text,
        pointer("oid sha256:a948904f2f0f479b8f8197694b30184b0d2ed1c1cd2a1ec0fb85d299a192a447\nsize 12\n"));
    const auto parsed = lfs::parse_lfs_pointer(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->sha256, digest);
    EXPECT_EQ(parsed->size, 12u);
}

TEST(LfsPointer, SizeText) {
    EXPECT_EQ(*lfs::parse_pointer_size("+42"), 42u);
    // The largest 64-bit value still parses; one more must fail and not wrap round to 0.
    EXPECT_EQ(*lfs::parse_pointer_size("18446744073709551615"), UINT64_MAX);
    EXPECT_FALSE(lfs::parse_pointer_size("18446744073709551616"));
    EXPECT_FALSE(lfs::parse_pointer_size("+"));
    EXPECT_FALSE(lfs::parse_pointer_size("1 2"));
    EXPECT_EQ(lfs::strip_sha256_prefix("sha256:ab"), "ab");
    EXPECT_FALSE(lfs::strip_sha256_prefix("sha1:ab"));
}

TEST(BlobHash, EqualsGitHashObject) {
    for (const std::string& content : {std::string(), std::string("hello\n"), std::string(200000, 'z')}) {
        const ProcessOutput git = run_process({"git", "hash-object", "--stdin"}, "/", {}, content);
        ASSERT_EQ(git.exit_code, 0);
        // git ends its answer with a line feed, which to_hex does not add.
        EXPECT_EQ(oid::hash_blob(content).to_hex() + "\n", git.out);
        // A git blob id covers a header with the content's size before the content, so the hasher
        // needs the total up front. Splitting at a third (2 and 4 bytes for the 6 of hello and its
        // line feed) must give the same id as one call; the empty content makes both updates
        // empty.
        oid::BlobHasher pieces = oid::new_blob_hasher(content.size());
        pieces.update(std::string_view(content).substr(0, content.size() / 3));
        pieces.update(std::string_view(content).substr(content.size() / 3));
        EXPECT_EQ(oid::finish_blob_hasher(pieces), oid::hash_blob(content));
    }
}

} // namespace
} // namespace tarn::test
