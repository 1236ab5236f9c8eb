/*
 * Checks the reading of git pack files and their .idx files: listing the packs of an objects
 * directory, finding an object by id, rebuilding it from deltas, and the exact error text for
 * damaged input. Small encoders feed build_pack, which writes a pack and a matching index by hand,
 * so that a case can bend a single field. The fixture then loads the directory anew and turns the
 * outcome into one string, content or error chain, to compare. Later tests read packs written by
 * git, look ids up in copied index ranges, and corrupt a real pack byte by byte. Offsets in the
 * expected messages follow from the layout build_pack writes, so a change there shifts them.
 */
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include "GitFixture.h"
#include "object_db/pack.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using object_db::pack::PackFile;

// Gives a complete zlib stream, the form in which a pack stores the data of an entry.
std::string deflate(std::string_view raw) {
    // An upper bound for the compressed size. compress2 replaces it with the size really written,
    // and the resize below cuts the unused tail, which would otherwise end up in the pack between
    // two entries.
    uLongf length = compressBound(raw.size());
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
              raw.size(), 6);
    out.resize(length);
    return out;
}

// Replaces the whole file, creating its directories first. The stream is a temporary, so it is
// flushed and closed when the statement ends, and a test can load the file right after the call.
void write_bytes(const std::string& path, std::string_view bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_bytes(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// Appends the most significant byte first, as pack and index files store their integers: 258
// becomes 00 00 01 02.
void put_be32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

void put_be64(std::string& out, uint64_t value) {
    put_be32(out, static_cast<uint32_t>(value >> 32));
    put_be32(out, static_cast<uint32_t>(value));
}

// The little-endian base-128 number of delta data.
std::string delta_size(uint64_t value) {
    // Seven bits a byte, lowest group first, with the top bit set while more follow. 300 is 0x2C
    // in the low seven bits and 2 above them, so it becomes AC 02. The loop tests at its end so
    // that 0 still gives one byte.
    std::string out;
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out.push_back(static_cast<char>(byte));
    } while (value);
    return out;
}

// Delta data: the two sizes, then the instructions.
std::string delta(uint64_t base_size, uint64_t result_size, std::string_view instructions) {
    // Neither size is checked against the instructions, so a case can declare sizes that the
    // instructions contradict.
    return delta_size(base_size) + delta_size(result_size) + std::string(instructions);
}

// The first byte holds the type in bits 4 to 6 and the low four bits of the size; later bytes hold
// seven bits each, lowest first. Type 3 with size 100 (0x64) gives 0x34 with the top bit set, then
// 6: B4 06.
std::string entry_header(uint8_t type, uint64_t size) {
    std::string out;
    uint8_t byte = static_cast<uint8_t>(type << 4 | (size & 0x0F));
    size >>= 4;
    while (size) {
        // A byte is held back until it is known whether another follows, because only then can its
        // continuation bit be decided. The last one goes out below without the bit.
        out.push_back(static_cast<char>(byte | 0x80));
        byte = size & 0x7F;
        size >>= 7;
    }
    out.push_back(static_cast<char>(byte));
    return out;
}

// git's encoding of the distance back to an offset delta's base.
std::string base_distance(uint64_t distance) {
    // Built from the end: the last byte carries the lowest seven bits and no continuation bit, and
    // higher groups are put in front of it.
    std::string out(1, static_cast<char>(distance & 0x7F));
    while (distance >>= 7) {
        // Each further byte stands for one more than its bits say, so that no distance has two
        // encodings. 127 is the single byte 7F; for 128 the rest is 1, lowered to 0, which gives
        // 80 00.
        --distance;
        out.insert(out.begin(), static_cast<char>(0x80 | (distance & 0x7F)));
    }
    return out;
}

// The first byte chooses the fanout slot and the last one tells ids within a slot apart; the bytes
// between are the same in every id made here. Index order is therefore by first, then by last.
ObjectId make_id(uint8_t first, uint8_t last = 0) {
    ObjectId id;
    id.bytes.fill(0x11);
    id.bytes[0] = first;
    id.bytes[19] = last;
    return id;
}

// One entry of a pack made by hand, for the shapes git never writes.
struct Entry {
    // The cases name these fields in designated initializers, which C++ accepts only in the order
    // of declaration. Each field has a default, so a case states just what makes it special.
    ObjectId id{};
    // Git's number for a blob. The delta cases use 6 for a base given by distance and 7 for a base
    // given by id.
    uint8_t type = 3;
    // Compressed as the entry's data: content, or delta data.
    std::string body{};
    // Offset delta: the index of the base entry in the list; or this distance; or a distance of the entry's
    // own offset plus this.
    std::optional<size_t> ofs_base = std::nullopt;
    // Of the three ways to give a distance, build_pack takes this one first, then beyond_offset,
    // then ofs_base. None of them changes the type, which a case must set to 6 itself.
    std::optional<uint64_t> distance = std::nullopt;
    std::optional<uint64_t> beyond_offset = std::nullopt;
    // Written as 20 raw bytes after the header, for type 7. The id need not belong to an entry of
    // the pack.
    std::optional<ObjectId> ref_base = std::nullopt;
    // The header's size, when it should not be the body's; the header bytes as they are; everything after
    // the header as it is; where the index says the entry lies, when not where it does.
    std::optional<uint64_t> declared_size = std::nullopt;
    // Replaces the encoded header completely, so type and declared_size no longer have an effect
    // on the bytes written.
    std::optional<std::string> header = std::nullopt;
    // Written without compression by build_pack. The header still declares the size of body unless
    // declared_size or header is set too.
    std::optional<std::string> raw = std::nullopt;
    // Changes only what the index and BuiltPack::offsets say; the entry's bytes stay where they
    // fall.
    std::optional<uint64_t> offset = std::nullopt;
};

// The offsets are in the order of the entry list, not in the id order of the index, so that a case
// can refer to an entry by its place in the list.
struct BuiltPack {
    std::string objects_dir, pack_path, index_path;
    std::vector<uint64_t> offsets;
};

struct PackOptions {
    uint32_t version = 2;
    std::optional<uint32_t> count = std::nullopt; // the header's object count, when it should disagree
    // Any 20 bytes serve, as long as the pack and the index carry the same ones: the reader
    // compares the two copies. HeaderOrDeltaBasePastTheEnd also uses these bytes as an entry
    // header.
    std::string checksum = std::string(20, '\x5c');
    bool wide_offsets = false; // every offset through the 64-bit table
};

// Writes the pack first, noting where each entry starts, then the version 2 index from those
// notes. The index has an 8-byte header, 256 fanout counts up to byte 1032, then the ids, CRCs,
// 4-byte offsets, optional 8-byte offsets and two checksums. Two entries with narrow offsets make
// 1032 + 2 * 28 + 40 = 1128 bytes.
BuiltPack build_pack(const std::string& objects_dir, const std::vector<Entry>& entries,
                     const PackOptions& options = {}, const std::string& name = "pack-test") {
    BuiltPack built{
        objects_dir, objects_dir + "/pack/" + name + ".pack", objects_dir + "/pack/" + name + ".idx", {}};
    std::string pack = "PACK";
    put_be32(pack, options.version);
    put_be32(pack, options.count.value_or(static_cast<uint32_t>(entries.size())));
    for (const Entry& entry : entries) {
        // The signature, version and count take 12 bytes, so the first entry is at 12, the number
        // seen in many expected messages.
        const uint64_t at = pack.size();
        built.offsets.push_back(entry.offset.value_or(at));
        pack +=
            entry.header.value_or(entry_header(entry.type, entry.declared_size.value_or(entry.body.size())));
        // At most one distance is written. An ofs_base must name an earlier entry, since its
        // offset is looked up in the list filled so far.
        if (entry.distance)
            pack += base_distance(*entry.distance);
        else if (entry.beyond_offset)
            pack += base_distance(at + *entry.beyond_offset);
        else if (entry.ofs_base)
            pack += base_distance(at - built.offsets[*entry.ofs_base]);
        if (entry.ref_base)
            pack.append(reinterpret_cast<const char*>(entry.ref_base->bytes.data()), 20);
        // For a delta entry the body is the delta data, so the size in the header above is that of
        // the delta and not that of the object it produces.
        pack += entry.raw.value_or(deflate(entry.body));
    }
    pack += options.checksum;

    // The index lists ids in ascending order for binary search, whatever the order of the pack.
    // Every per-object table below is written through this one permutation, which keeps row n of
    // each about the same object.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return entries[a].id < entries[b].id; });
    std::string index = "\xff\x74\x4f\x63"s;
    put_be32(index, 2);
    // Each count covers the ids whose first byte is at most this one, so the counts never fall and
    // the last is the total. Ids starting with 1 and 9 give 0 for slot 0, 1 for slots 1 to 8, and
    // 2 from slot 9 on.
    for (int byte = 0; byte < 256; ++byte)
        put_be32(index,
                 static_cast<uint32_t>(std::count_if(entries.begin(), entries.end(),
                                                     [&](const Entry& e) { return e.id.bytes[0] <= byte; })));
    for (const size_t i : order)
        index.append(reinterpret_cast<const char*>(entries[i].id.bytes.data()), 20);
    // The CRC column. It is zero here, and lookups still succeed, but its four bytes per object
    // must be present or the offsets after it would be read from the wrong place.
    for (size_t i = 0; i < order.size(); ++i)
        put_be32(index, 0);
    // With the top bit set, the other 31 bits are a row number in the 8-byte table. Numbering the
    // rows in id order matches the order in which that table is filled below.
    uint32_t wide = 0;
    for (const size_t i : order)
        put_be32(index,
                 options.wide_offsets ? (0x80000000u | wide++) : static_cast<uint32_t>(built.offsets[i]));
    if (options.wide_offsets)
        for (const size_t i : order)
            put_be64(index, built.offsets[i]);
    index += options.checksum;
    index += std::string(20, '\0');
    write_bytes(built.pack_path, pack);
    write_bytes(built.index_path, index);
    return built;
}

class PackTest : public tarn::test::GitFixture {
protected:
    // Builds a new list at each call, so files changed between two calls are seen.
    Result<object_db::pack::PackList> load(const std::string& objects_dir) {
        return object_db::pack::load_packs({objects_dir});
    }

    // Packs count blobs in repo with git, its index written again with the offsets from wide_from on in the
    // table of 8-byte ones; the index's path.
    std::string pack_blobs(const std::string& repo, int count, int wide_from) {
        // One fast-import command per blob. The data line gives the exact byte count, newline
        // included, so the content needs no escaping. Every content differs, so count blobs give
        // count objects.
        std::string stream;
        for (int i = 0; i < count; ++i) {
            const std::string data = "blob number " + std::to_string(i) + "\n";
            stream += "blob\ndata " + std::to_string(data.size()) + "\n" + data + "\n";
        }
        const tarn::test::ProcessOutput imported =
            tarn::test::run_process({"git", "fast-import", "--quiet"}, repo, git_environment(), stream);
        // A failed import is recorded but does not stop here, because a fatal assertion is
        // possible only in a function that returns void.
        EXPECT_EQ(imported.exit_code, 0) << imported.err;
        const std::string pack_dir = repo + "/.git/objects/pack/";
        std::string index_path;
        for (const auto& entry : fs::directory_iterator(pack_dir))
            if (entry.path().extension() == ".pack") {
                index_path = pack_dir + entry.path().stem().string() + ".idx";
                // The index made by fast-import gives way to one at the same path in which objects
                // beyond wide_from go through the 8-byte table. Real packs need that table only
                // past 2 GiB, so this reaches it with a tiny file.
                fs::remove(index_path);
                git(repo, {"index-pack", "--index-version=2," + std::to_string(wide_from), "-o", index_path,
                           entry.path().string()});
            }
        return index_path;
    }

    // Reads id from the one pack of objects_dir: the content, or the error's whole chain.
    std::string read(const std::string& objects_dir, const ObjectId& id) {
        auto list = load(objects_dir);
        if (!list)
            return "load: " + list.error().to_string();
        if (list->packs.size() != 1)
            return "packs: " + std::to_string(list->packs.size());
        Inflater inflater;
        auto found = object_db::pack::find_in_pack_index(list->packs[0], id, inflater);
        if (!found)
            return "error: " + found.error().to_string();
        // A missing id is a success with an empty optional, not an error, hence the second test.
        if (!*found)
            return "not found";
        return std::string(object_db::object_kind_name((*found)->kind)) + " " + (*found)->data;
    }
};

TEST(PackFilePath, AddsASlashOnlyWhenMissing) {
    EXPECT_EQ(object_db::pack::pack_file_path("/r/objects", "pack-1", ".idx"), "/r/objects/pack/pack-1.idx");
    EXPECT_EQ(object_db::pack::pack_file_path("/r/objects/", "pack-1", ".pack"),
              "/r/objects/pack/pack-1.pack");
}

TEST_F(PackTest, ListsOnlyIndexesThatHaveTheirPack) {
    // An objects directory that does not exist counts as one without packs.
    auto none = load(path("empty/objects"));
    ASSERT_TRUE(none) << none.error().to_string();
    EXPECT_TRUE(none->packs.empty());

    // One complete pair among near misses: an index without its pack, an index with another
    // extension, a pack without its index, an unrelated file, and a pair whose name is not UTF-8.
    // Only the first may be listed, and the content of the last index would fail if it were
    // opened.
    const std::string objects = path("g/objects");
    build_pack(objects, {Entry{.id = make_id(1), .body = "one"}}, {}, "good");
    build_pack(objects, {Entry{.id = make_id(2), .body = "two"}}, {}, "lonely");
    fs::remove(objects + "/pack/lonely.pack");
    build_pack(objects, {Entry{.id = make_id(3), .body = "three"}}, {}, "renamed");
    fs::rename(objects + "/pack/renamed.idx", objects + "/pack/renamed.idx.old");
    build_pack(objects, {Entry{.id = make_id(4), .body = "four"}}, {}, "no-index");
    fs::remove(objects + "/pack/no-index.idx");
    write_bytes(objects + "/pack/notes.txt", "other file");
    write_bytes(objects + "/pack/\xff.idx", "not UTF-8, never opened");
    write_bytes(objects + "/pack/\xff.pack", "");

    auto list = load(objects);
    ASSERT_TRUE(list) << list.error().to_string();
    ASSERT_EQ(list->packs.size(), 1u);
    EXPECT_EQ(list->packs[0].pack_path, objects + "/pack/good.pack");
    EXPECT_EQ(list->packs[0].object_count, 1u);
}

TEST_F(PackTest, IndexFaults) {
    const std::string objects = path("g/objects");
    const BuiltPack built = build_pack(
        objects, {Entry{.id = make_id(1), .body = "one"}, Entry{.id = make_id(9), .body = "nine"}});
    const std::string good = read_bytes(built.index_path);
    const std::string context =
        "read packs in '" + objects + "': open .idx file '" + built.index_path + "': ";
    std::string decreasing = good;
    // The header takes 8 bytes and each slot 4, so this is the low byte of slot 5. With ids
    // starting with 1 and 9 it held 1. Raised to 5, it exceeds slot 6, which still holds 1 and is
    // the one the error names, while the total stays 2.
    decreasing[8 + 4 * 5 + 3] = 5; // fanout[5] above fanout[6..8]
    // 1064 bytes pass the check that 1063 fail, so this case reaches the later comparison with the
    // size that two objects need.
    std::string short_table = good.substr(0, 1064);
    struct Case {
        std::string name;
        std::string index;
        std::string error;
    };
    // The version is the big-endian number in bytes 4 to 7, so replacing byte 7 alone makes it 3.
    // The version 1 case overwrites the signature instead, since that format has none.
    const std::vector<Case> cases = {
        {"1063 bytes", good.substr(0, 1063),
         "Invalid .idx file '" + built.index_path + "'. File is too small (1063)"},
        {"version 1", std::string(4, '\0') + good.substr(4), "v1 .idx is not supported"},
        {"version 3", good.substr(0, 7) + "\x03" + good.substr(8),
         "Unsupported .idx version 3 in '" + built.index_path + "'"},
        {"decreasing fanout", decreasing,
         "Invalid .idx file '" + built.index_path + "'. Fanout entry 6 decreases"},
        {"id table past the end", short_table,
         "Invalid .idx file '" + built.index_path + "'. 2 objects need 1128 bytes but the file has 1064"},
    };
    for (const Case& c : cases) {
        write_bytes(built.index_path, c.index);
        auto list = load(objects);
        ASSERT_FALSE(list) << c.name;
        EXPECT_EQ(list.error().to_string(), context + c.error) << c.name;
    }

    fs::remove(built.index_path);
    // The link appears in the directory listing but leads nowhere, so the failure comes from
    // opening the index, not from listing it.
    fs::create_symlink(path("nowhere.idx"), built.index_path);
    auto list = load(objects);
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error().to_string(),
              context + "open '" + built.index_path + "': No such file or directory (os error 2)");
}

TEST_F(PackTest, NewestIndexAnswersFirst) {
    const std::string repo_objects = path("repo/.git/objects");
    fs::create_directories(repo_objects);
    // The same id in both packs with different content, which real packs would not have, so the
    // answer reveals which pack was asked first.
    const ObjectId id = make_id(7);
    const BuiltPack older =
        build_pack(repo_objects, {Entry{.id = id, .body = "from the older pack"}}, {}, "pack-a");
    const BuiltPack newer =
        build_pack(repo_objects, {Entry{.id = id, .body = "from the newer pack"}}, {}, "pack-b");
    const auto set_time = [](const std::string& file, time_t seconds, long nanoseconds) {
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    // Opens a new database at each call, because one that has already built its pack list could
    // answer in the old order.
    const auto read_through_db = [&] {
        auto db = object_db::open_object_db(RepoPath{path("repo"), path("repo/.git"), std::nullopt});
        Inflater inflater;
        auto found = object_db::find_object(*db, id, inflater);
        return found && *found ? (*found)->data : std::string("failed");
    };
    // The times differ by one nanosecond within the same second, so comparing whole seconds would
    // not be enough. Below, the seconds outweigh the nanoseconds: 1001 s and 0 ns is newer than
    // 1000 s and 6 ns. The order changes although names and contents do not.
    set_time(older.index_path, 1000, 5);
    set_time(newer.index_path, 1000, 6);
    EXPECT_EQ(read_through_db(), "from the newer pack");
    set_time(older.index_path, 1001, 0);
    EXPECT_EQ(read_through_db(), "from the older pack");
}

TEST_F(PackTest, PackFileFaults) {
    const std::string objects = path("g/objects");
    const ObjectId id = make_id(1);
    const BuiltPack built = build_pack(objects, {Entry{.id = id, .body = "content"}});
    const std::string good = read_bytes(built.pack_path);
    const std::string pack = built.pack_path;
    // The "error:" prefix shows that loading succeeded: the faults below are found when the pack
    // is opened for the first read.
    const std::string context = "error: open .pack file '" + pack + "': ";
    struct Case {
        std::string name;
        std::string pack;
        std::string expected;
    };
    std::string other_checksum = good;
    // Changes the last byte of the pack, part of its checksum, while the index keeps the original
    // copy.
    other_checksum.back() ^= 1;
    // Byte 7 is the low byte of the version and byte 11 that of the object count. Version 3 is
    // accepted like version 2. The short file has 11 bytes, one less than the header.
    const std::vector<Case> cases = {
        {"good", good, "blob content"},
        {"version 3", good.substr(0, 7) + "\x03" + good.substr(8), "blob content"},
        {"version 4", good.substr(0, 7) + "\x04" + good.substr(8),
         context + "Unsupported .pack version 4 in '" + pack + "'"},
        {"too small", good.substr(0, 11),
         context + "Invalid .pack file '" + pack + "'. File is too small (11)"},
        {"signature", "KCAP" + good.substr(4), context + "Incorrect .pack signature in '" + pack + "'"},
        {"count", good.substr(0, 11) + "\x02" + good.substr(12),
         context + "Pack '" + pack + "' holds 2 objects but its index lists 1"},
        {"checksum", other_checksum,
         context + "Pack '" + pack + "' does not match its index (checksum differs)"},
    };
    for (const Case& c : cases) {
        write_bytes(pack, c.pack);
        EXPECT_EQ(read(objects, id), c.expected) << c.name;
    }
    write_bytes(pack, good);
    auto list = load(objects);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->packs.size(), 1u);
    fs::remove(pack);
    fs::create_directory(pack); // listed before, replaced by the time of the first read
    Inflater inflater;
    auto found = object_db::pack::find_in_pack_index(list->packs[0], id, inflater);
    ASSERT_FALSE(found);
    // Only the second message and the last are compared, which leaves the steps between them free
    // to change.
    EXPECT_EQ(found.error().messages()[1], "open '" + pack + "'");
    EXPECT_EQ(found.error().messages().back(), Error::from_errno(EISDIR).to_string());
}

// "{0}", "{1}": the offsets of the entries.
std::string with_offsets(std::string text, const std::vector<uint64_t>& offsets) {
    // Each placeholder is taken to be three characters, which holds for entries 0 to 9. The inner
    // loop ends because the digits put in never form a new placeholder.
    for (size_t i = 0; i < offsets.size(); ++i)
        for (size_t at; (at = text.find("{" + std::to_string(i) + "}")) != std::string::npos;)
            text.replace(at, 3, std::to_string(offsets[i]));
    return text;
}

TEST_F(PackTest, EntryFaults) {
    // The target sorts before the other id, yet most delta cases put it second in the list, so the
    // id order of the index differs from the pack order there.
    const ObjectId target = make_id(0x50);
    const ObjectId other = make_id(0x60);
    const ObjectId elsewhere = make_id(0x99);
    const std::string big = std::string(70000, 'b') + "tail";
    struct Case {
        std::string name;
        std::vector<Entry> entries; // the one with the id target is read
        std::string expected;       // "kind content", or "error: " and the chain
        PackOptions options = {};
    };
    // In the delta data, a byte below 0x80 inserts that many following bytes, and one from 0x80 on
    // copies from the base, its low bits telling which offset and size bytes follow. So 05 HELLO
    // 91 05 05 inserts five bytes, then copies five from offset 5 of "hello world": "HELLO worl".
    // A copy size of zero means 65536. A distance equal to the entry's own offset leads to byte 0
    // of the pack, where the "P" of the signature, 0x50, reads as type 5.
    const std::vector<Case> cases = {
        {"type 5",
         {{.id = target, .type = 5, .body = "x"}},
         "error: Cannot decode object header at 12: Invalid .pack file object type 5"},
        {"type 0",
         {{.id = target, .type = 0, .body = "x"}},
         "error: Cannot decode object header at 12: 0 is an invalid type for a packfile object"},
        {"endless size",
         {{.id = target, .header = std::string(20, '\xbf')}},
         "error: Cannot decode object header at 12: Read 18 bytes and failed to find a 0-MSB byte. Failed to "
         "parse "
         "object's variable length"},
        {"size beyond 64 bits",
         {{.id = target, .header = "\xbf"s + std::string(8, '\xff') + "\x7f", .raw = deflate("x")}},
         "error: Cannot decode object header at 12: convert u128 object length to usize"},
        {"offset past the end",
         {{.id = target, .body = "x", .offset = 40}},
         "error: Cannot decode object header at 40: read object header at 40"},
        {"compressed data longer than declared",
         {{.id = target, .body = "hello world", .declared_size = 5}},
         "error: Decompressed required size, but buffer has more"},
        {"compressed data shorter than declared",
         {{.id = target, .body = "abc", .declared_size = 5}},
         "error: Decompressed unexpected number of bytes. Decompressed 3 but expected 5"},
        {"corrupt stream",
         {{.id = target, .declared_size = 5, .raw = "not zlib at all, really not"}},
         "error: decompress packed object at '13': corrupt deflate stream: incorrect header check"},
        {"declared size beyond what the data can hold",
         {{.id = target, .declared_size = uint64_t(1) << 40, .raw = deflate("x")}},
         "error: decompress packed object at '19': Object size 1099511627776 is more than the 29 bytes after "
         "it can "
         "hold"},
        {"offset delta",
         {{.id = other, .body = "hello world"},
          {.id = target, .type = 6, .body = delta(11, 10, "\x05HELLO\x91\x05\x05"), .ofs_base = 0}},
         "blob HELLO worl"},
        {"distance equal to its offset",
         {{.id = other, .body = "base"},
          {.id = target, .type = 6, .body = delta(4, 4, "\x90\x04"), .beyond_offset = 0}},
         "error: Cannot decode object header at 0: Invalid .pack file object type 5"},
        {"distance past the start",
         {{.id = other, .body = "base"},
          {.id = target, .type = 6, .body = delta(4, 4, "\x90\x04"), .beyond_offset = 1}},
         "error: Detected a offset delta object has an offset of -26 bytes from {1}, which is out of bounds"},
        {"distance 0",
         {{.id = target, .type = 6, .body = delta(4, 4, "\x90\x04"), .distance = 0}},
         "error: Delta chain from 12 leads back to the entry at 12"},
        {"reference delta",
         {{.id = other, .body = "hello"},
          {.id = target, .type = 7, .body = delta(5, 6, "\x90\x05\x01!"), .ref_base = other}},
         "blob hello!"},
        {"reference delta to a base elsewhere",
         {{.id = target, .type = 7, .body = delta(5, 5, "\x90\x05"), .ref_base = elsewhere}},
         "error: find src " + elsewhere.to_hex() + " for ref-delta at 12"},
        {"reference cycle",
         {{.id = other, .type = 7, .body = delta(1, 1, "\x90\x01"), .ref_base = target},
          {.id = target, .type = 7, .body = delta(1, 1, "\x90\x01"), .ref_base = other}},
         "error: find src " + other.to_hex() +
             " for ref-delta at {1}: Delta chain from {1} leads back to the entry at {1}"},
        {"error below a reference delta",
         {{.id = other, .type = 5, .body = "x"},
          {.id = target, .type = 7, .body = delta(1, 1, "\x90\x01"), .ref_base = other}},
         "error: find src " + other.to_hex() +
             " for ref-delta at {1}: Cannot decode object header at 12: Invalid .pack file object type 5"},
        {"base size differs",
         {{.id = other, .body = "hello"},
          {.id = target, .type = 6, .body = delta(6, 5, "\x90\x05"), .ofs_base = 0}},
         "error: Expected base object size doesn't match actual object size"},
        {"copy without size bytes",
         {{.id = other, .body = big},
          {.id = target, .type = 6, .body = delta(big.size(), 65536, "\x80"), .ofs_base = 0}},
         "blob " + big.substr(0, 65536)},
        {"copy past the base",
         {{.id = other, .body = "hello"},
          {.id = target, .type = 6, .body = delta(5, 6, "\x91\x01\x06"), .ofs_base = 0}},
         "error: Delta copies 6 bytes from offset 1 of a base of 5 bytes"},
        {"write past the result",
         {{.id = other, .body = "hello"},
          {.id = target, .type = 6, .body = delta(5, 4, "\x90\x05"), .ofs_base = 0}},
         "error: Delta writes past the result size of 4 bytes"},
        {"result not filled",
         {{.id = other, .body = "hello"},
          {.id = target, .type = 6, .body = delta(5, 6, "\x90\x05"), .ofs_base = 0}},
         "error: Delta result size differs from its header (5 vs 6)"},
        {"opcode 0",
         {{.id = other, .body = "hello"},
          {.id = target, .type = 6, .body = delta(5, 5, "\x00"s), .ofs_base = 0}},
         "error: Unexpected delta opcode 0"},
        {"insert past the instructions",
         {{.id = other, .body = "hello"},
          {.id = target, .type = 6, .body = delta(5, 5, "\x05hel"), .ofs_base = 0}},
         "error: Condition failed: `i == delta.len()` (6 vs 4)"},
        {"wide offsets",
         {{.id = other, .body = "hello"},
          {.id = target, .type = 6, .body = delta(5, 2, "\x02ok"), .ofs_base = 0}},
         "blob ok",
         PackOptions{.wide_offsets = true}},
    };
    // Each case has its own directory, named after it, so no pack of an earlier case is listed.
    for (const Case& c : cases) {
        const std::string objects = path(c.name + "/objects");
        const BuiltPack built = build_pack(objects, c.entries, c.options);
        EXPECT_EQ(read(objects, target), with_offsets(c.expected, built.offsets)) << c.name;
    }
}

TEST_F(PackTest, WideOffsetEntryOutsideItsTable) {
    const std::string objects = path("g/objects");
    const BuiltPack built = build_pack(objects, {{.id = make_id(1), .body = "x"}});
    std::string index = read_bytes(built.index_path);
    // With one object the offsets start after 20 bytes of id and 4 of CRC. The top bit sends the
    // reader to row 9. The fault shows up only when this entry is read, not when the index is
    // loaded.
    index.replace(1032 + 24, 4, "\x80\x00\x00\x09"s); // entry 9 of a 64-bit table that has none
    write_bytes(built.index_path, index);
    EXPECT_EQ(read(objects, make_id(1)), "error: Cannot read 8-byte table entry 9");
}

TEST_F(PackTest, HeaderOrDeltaBasePastTheEnd) {
    // An entry whose header lies in the last 18 bytes: the checksum bytes serve as its header.
    for (const auto& [type_byte, message] : std::vector<std::pair<char, std::string>>{
             {'\x60', "read negative offset data from ofs-delta object"},
             {'\x70', "Detected a ref delta, but failed to read 20 bytes SHA"}}) {
        const std::string objects = path(std::to_string(type_byte) + "/objects");
        PackOptions options;
        options.checksum[2] = type_byte;
        // The entry takes one header byte plus its compressed data, and the checksum starts 20
        // bytes before the end. Offset end - 18 is therefore byte 2 of the checksum, the one set
        // above. As a header, 0x60 is type 6 and 0x70 type 7, both with size 0. For type 7, 17
        // bytes remain where a base id needs 20.
        const uint64_t end = 12 + 1 + deflate("x").size() + 20;
        build_pack(objects, {{.id = make_id(1), .body = "x", .offset = end - 18}}, options);
        EXPECT_EQ(read(objects, make_id(1)), "error: " + message);
    }
}

TEST_F(PackTest, DeltaChainsAreBounded) {
    // Spreads the number over the first and last byte, so ids are distinct up to 65535 and ascend
    // with i. 5000 is 0x1388, which gives first byte 0x13 and last 0x88.
    const auto id_of = [](size_t i) {
        return make_id(static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i));
    };
    // Makes length + 1 entries: a one-byte blob, then deltas that each copy that byte from the
    // entry before. Reading the last one has to walk the whole chain.
    const auto chain = [&](size_t length) {
        std::vector<Entry> entries{{.id = id_of(0), .body = "x"}};
        for (size_t i = 1; i <= length; ++i)
            entries.push_back(
                {.id = id_of(i), .type = 6, .body = delta(1, 1, "\x90\x01"), .ofs_base = i - 1});
        return entries;
    };
    build_pack(path("deep/objects"), chain(5000));
    EXPECT_EQ(read(path("deep/objects"), id_of(5000)), "blob x");
    // One delta more than the limit. The message names the offset of the entry asked for, which is
    // the last one built.
    const size_t too_deep = object_db::pack::kMaxDeltaDepth + 1;
    const BuiltPack built = build_pack(path("too-deep/objects"), chain(too_deep));
    EXPECT_EQ(read(path("too-deep/objects"), id_of(too_deep)), "error: Delta chain from " +
                                                                   std::to_string(built.offsets.back()) +
                                                                   " is deeper than 10000 entries");
}

TEST(ApplyDelta, Instructions) {
    const std::string base = "0123456789";
    struct Case {
        std::string name;
        std::string instructions;
        size_t result_size;
        std::string expected; // the result, or the error
    };
    // The empty case shows that apply_delta accepts a result it does not fill; the shortfall is
    // reported when an entry is read, as in "result not filled". B3 02 00 01 00 has two offset
    // bytes and two size bytes: one byte from offset 2, "2". An error gives the position the
    // instruction would reach against the length there is, so 91 01, which lacks its size byte, is
    // 3 vs 2. "\x02" stands apart from "ab" because a hex escape would swallow those letters.
    const std::vector<Case> cases = {
        {"empty", "", 3, "\0\0\0"s},
        {"insert and copy",
         "\x02"
         "ab\x91\x03\x04",
         6, "ab3456"},
        {"copy with zero high bytes", "\xb3\x02\x00\x01\x00"s, 1, "2"},
        {"opcode 0", "\x00"s, 3, "Unexpected delta opcode 0"},
        {"copy size bytes missing", "\x91\x01", 3, "Condition failed: `i == delta.len()` (3 vs 2)"},
        {"insert running past the end",
         "\x03"
         "ab",
         3, "Condition failed: `i == delta.len()` (4 vs 3)"},
    };
    for (const Case& c : cases) {
        std::string result(c.result_size, '\0');
        auto applied = object_db::pack::apply_delta(base, c.instructions, std::span<char>(result));
        EXPECT_EQ(applied ? result : applied.error().to_string(), c.expected) << c.name;
    }
    std::string big_base(70000, 'q');
    std::string result(65536, '\0');
    // The bare opcode has no offset and no size bytes: offset 0, and a size of 0 that means 65536,
    // exactly the length of the result.
    ASSERT_TRUE(object_db::pack::apply_delta(big_base, "\x80", std::span<char>(result)));
    EXPECT_EQ(result, std::string(65536, 'q'));
}

// Packs written by git itself: fanout edges (ids starting with 00 and ff) and offsets read through the
// 64-bit table, which git writes for objects above a chosen offset.
TEST_F(PackTest, GitPacksWithFanoutEdgesAndWideOffsets) {
    const std::string repo = init_repository();
    const std::string index_path = pack_blobs(repo, 1500, 64);
    const std::string index = read_bytes(index_path);
    ASSERT_GT(index.size(), 1032u);
    // The last fanout slot, at 8 + 4 * 255 = 1028, holds the number of objects.
    const size_t count = (static_cast<uint8_t>(index[1028]) << 24) |
                         (static_cast<uint8_t>(index[1029]) << 16) |
                         (static_cast<uint8_t>(index[1030]) << 8) | static_cast<uint8_t>(index[1031]);
    // 28 bytes per object and two checksums make up an index without 8-byte offsets. Being larger
    // by more than 800 bytes shows that over 100 objects use the wide table, so the reads below
    // really exercise it.
    ASSERT_GT(index.size(), 1032 + 28 * count + 40 + 8 * 100) << "git wrote no 64-bit offsets";

    const std::string listing = git(repo, {"cat-file", "--batch-all-objects", "--batch-check=%(objectname)"});
    auto db = object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
    ASSERT_TRUE(db);
    Inflater inflater;
    bool saw_00 = false, saw_ff = false;
    size_t read_count = 0;
    // Each line is 40 hex digits and a newline, hence the step of 41.
    for (size_t at = 0; at + 40 <= listing.size(); at += 41) {
        const ObjectId id = *ObjectId::from_hex(listing.substr(at, 40));
        saw_00 |= id.bytes[0] == 0x00;
        saw_ff |= id.bytes[0] == 0xFF;
        auto found = object_db::find_object(*db, id, inflater);
        ASSERT_TRUE(found && *found) << id.to_hex();
        EXPECT_EQ((*found)->data.rfind("blob number ", 0), 0u);
        ++read_count;
    }
    EXPECT_EQ(read_count, 1500u);
    // The blob contents are fixed, so the ids are the same in every run and this does not depend
    // on luck. The two slots matter because 00 has no slot before it to give its start and ff ends
    // at the last id.
    EXPECT_TRUE(saw_00 && saw_ff);
    // Ids just outside the table at both ends are not found.
    for (const char* hex :
         {"0000000000000000000000000000000000000000", "ffffffffffffffffffffffffffffffffffffffff"}) {
        auto found = object_db::find_object(*db, *ObjectId::from_hex(hex), inflater);
        ASSERT_TRUE(found);
        EXPECT_FALSE(*found);
    }
}

// A fanout range copied out of the index file answers as the mapping does, 64-bit offsets included, and the
// copy is refused once the file is not the one mapped.
TEST_F(PackTest, CopiedLookupRangesAnswerAsTheMapping) {
    const std::string repo = init_repository();
    // Every offset past the first few in the table of 8-byte ones.
    const std::string index_path = pack_blobs(repo, 600, 256);
    auto list = load(repo + "/.git/objects");
    ASSERT_TRUE(list && list->packs.size() == 1);
    const PackFile& pack = list->packs[0];
    const UniqueFd file = object_db::pack::open_index_file(pack);
    ASSERT_TRUE(file);

    size_t compared = 0;
    for (int byte = 0; byte < 256; ++byte) {
        // The half-open range of positions whose ids start with this byte. Slots without ids are
        // skipped, since an empty range cannot be copied, as checked further down.
        const auto [begin, end] = object_db::pack::fanout_range(pack, static_cast<uint8_t>(byte));
        if (begin == end)
            continue;
        const std::optional<object_db::pack::LookupRange> copy =
            object_db::pack::copy_lookup_range(pack, file.get(), begin, end);
        ASSERT_TRUE(copy) << byte;
        for (uint64_t position = begin; position < end; ++position) {
            const ObjectId id = object_db::pack::id_at(pack, position);
            EXPECT_EQ(object_db::pack::find_position(pack, *copy, id), position);
            const Result<uint64_t> copied = object_db::pack::entry_offset(pack, *copy, position);
            const Result<uint64_t> mapped = object_db::pack::entry_offset(pack, position);
            ASSERT_TRUE(copied && mapped);
            EXPECT_EQ(*copied, *mapped);
            ++compared;
        }
        // An id of the range that the index does not hold, and one of another range, which the mapping
        // answers.
        ObjectId missing = object_db::pack::id_at(pack, begin);
        // Changing the last byte keeps the first, so the id still belongs to the copied range.
        missing.bytes[19] ^= 0x01;
        EXPECT_EQ(object_db::pack::find_position(pack, *copy, missing),
                  object_db::pack::find_position(pack, missing));
        // The position after the range is the first id of the next slot in use; the remainder
        // wraps from the last range to position 0. Either way the id is outside the copy.
        const ObjectId other = object_db::pack::id_at(pack, end % pack.object_count);
        EXPECT_EQ(object_db::pack::find_position(pack, *copy, other),
                  object_db::pack::find_position(pack, other));
    }
    // The 256 ranges cover each object exactly once, so a gap or an overlap would change this
    // number.
    EXPECT_EQ(compared, 600u);
    // A range that runs past the last object is refused, and so is an empty one.
    EXPECT_FALSE(object_db::pack::copy_lookup_range(pack, file.get(), 0, pack.object_count + 1));
    EXPECT_FALSE(object_db::pack::copy_lookup_range(pack, file.get(), 5, 5));

    // The index file written again (a new time): not the one mapped.
    struct stat status {};
    ASSERT_EQ(::stat(index_path.c_str(), &status), 0);
    // Only the modification time moves, by ten seconds; the content and the access time stay as
    // they were.
    const struct timespec times[2] = {status.st_atim, {status.st_mtim.tv_sec + 10, status.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, index_path.c_str(), times, 0), 0);
    EXPECT_FALSE(object_db::pack::open_index_file(pack));
}

} // namespace

namespace {

// Every single-byte corruption and many truncations of a real pack and its index: each read either fails or
// gives true content (a corrupt offset may name another object: only checksums would tell), and never reads
// outside a buffer (the sanitizer build checks that).
TEST_F(PackTest, CorruptedCopiesFailCleanly) {
    const std::string repo = init_repository();
    // Each round appends to the same text, so the versions of the file are similar and give git
    // material for deltas when it packs them.
    std::string text;
    for (int round = 0; round < 6; ++round) {
        for (int line = 0; line < 15; ++line)
            text += "round " + std::to_string(round) + " line " + std::to_string(line) + "\n";
        commit_file(repo, "file.txt", text, "round " + std::to_string(round));
    }
    git(repo, {"gc", "--quiet"});
    const std::string objects = repo + "/.git/objects";
    std::string stem;
    for (const auto& entry : fs::directory_iterator(objects + "/pack"))
        if (entry.path().extension() == ".pack")
            stem = objects + "/pack/" + entry.path().stem().string();
    const std::string pack = read_bytes(stem + ".pack");
    const std::string index = read_bytes(stem + ".idx");

    // The true contents, read before anything is damaged. The ids come straight from the index
    // table at byte 1032, 20 bytes each. The list lives only in this inner block, so it is gone
    // before the files are rewritten in place.
    std::vector<std::pair<ObjectId, std::string>> originals;
    {
        auto list = load(objects);
        ASSERT_TRUE(list && list->packs.size() == 1);
        Inflater inflater;
        for (uint64_t i = 0; i < list->packs[0].object_count; ++i) {
            const ObjectId id = ObjectId::from_bytes(list->packs[0].index.data() + 1032 + 20 * i);
            auto found = object_db::pack::find_in_pack_index(list->packs[0], id, inflater);
            ASSERT_TRUE(found && *found);
            originals.emplace_back(id, (*found)->data);
        }
    }
    ASSERT_GT(originals.size(), 15u);

    size_t wrong = 0, failures = 0;
    // Loads the files again and asks for every known id. An index that is refused while loading
    // ends the round without adding to failures, which counts failed lookups only.
    const auto read_all = [&](const std::string& what) {
        auto list = load(objects);
        if (!list || list->packs.empty())
            return;
        Inflater inflater;
        for (const auto& [id, content] : originals) {
            auto found = object_db::pack::find_in_pack_index(list->packs[0], id, inflater);
            if (!found || !*found) {
                ++failures;
                continue;
            }
            // Compared with all the originals, not just the one asked for.
            const bool known = std::any_of(originals.begin(), originals.end(), [&](const auto& original) {
                return original.second == (*found)->data;
            });
            if (!known) {
                ++wrong;
                ADD_FAILURE() << what << ": wrong content for " << id.to_hex();
            }
        }
    };
    for (size_t at = 0; at < pack.size(); ++at) {
        std::string corrupt = pack;
        // The mask is not zero, so the byte is different from the original at every position.
        corrupt[at] = static_cast<char>(corrupt[at] ^ 0x5A);
        write_bytes(stem + ".pack", corrupt);
        read_all("pack byte " + std::to_string(at));
    }
    for (size_t length = 0; length < pack.size(); length += 3) {
        write_bytes(stem + ".pack", pack.substr(0, length));
        read_all("pack cut at " + std::to_string(length));
    }
    // Restores the pack, so that the failures of the next loop come from the index alone.
    write_bytes(stem + ".pack", pack);
    for (size_t at = 0; at < index.size(); ++at) {
        std::string corrupt = index;
        corrupt[at] = static_cast<char>(corrupt[at] ^ 0x5A);
        write_bytes(stem + ".idx", corrupt);
        read_all("index byte " + std::to_string(at));
    }
    EXPECT_EQ(wrong, 0u);
    // The count goes up once per object and damaged copy, so a fault that stops the whole pack
    // from opening adds one for each original.
    EXPECT_GT(failures, pack.size()); // most corruptions are noticed
}

} // namespace

namespace {

// A pack list that fails to build fails the lookup but is not kept: the next lookup of the same database
// builds it again.
TEST_F(PackTest, FailedPackListIsBuiltAgainOnTheNextLookup) {
    const std::string objects = path("repo/.git/objects");
    const ObjectId id = make_id(3);
    const BuiltPack built = build_pack(objects, {{.id = id, .body = "three"}});
    const std::string good = read_bytes(built.index_path);
    // Cuts the index to 100 bytes, far below the smallest size accepted. Opening the database
    // still succeeds, because the pack list is built by the first lookup.
    write_bytes(built.index_path, good.substr(0, 100));
    auto db = object_db::open_object_db(RepoPath{path("repo"), path("repo/.git"), std::nullopt});
    ASSERT_TRUE(db);
    Inflater inflater;
    auto found = object_db::find_object(*db, id, inflater);
    // An error rather than "not found": a caller must not take an unreadable pack list as proof
    // that the object is absent.
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error().messages().back(),
              "Invalid .idx file '" + built.index_path + "'. File is too small (100)");
    write_bytes(built.index_path, good);
    // The same database object, not a new one, so the success shows that the earlier failure was
    // not remembered.
    found = object_db::find_object(*db, id, inflater);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->data, "three");
}

} // namespace
