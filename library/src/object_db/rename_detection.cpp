/*
 * Turns added and deleted files into renames where their contents are the same or alike. Changes
 * that cannot pair are set aside, and the candidates go through three passes of growing cost:
 * equal object ids, then base names unique on both sides, then a comparison of the remaining files
 * with one another. Alikeness is measured on fingerprints, sorted lists of chunk hashes with byte
 * counts, so that two files compare in one merge walk. The passes share the candidate lists and
 * their matched flags, which keep a file from being paired twice. Whatever stays unmatched returns
 * to the result, which is finally sorted by path.
 */
#include "object_db/rename_detection.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

namespace object_db::tree {

namespace {

// SipHash-1-3 with both keys zero: a fast, well-spread hash; only the equality of two hashes matters here.
class SipHash13 {
public:
    // Mixes in one 8-byte word per round, then a closing word and three final rounds. The closing
    // word holds the 0 to 7 bytes left over and, in its top byte, the low 8 bits of the size: 11
    // bytes give one whole word and a closing word with 3 bytes and the value 11 on top.
    static uint64_t hash(const uint8_t* data, size_t size) {
        uint64_t v[4] = {0x736f6d6570736575ULL, 0x646f72616e646f6dULL, 0x6c7967656e657261ULL,
                         0x7465646279746573ULL};
        const size_t whole = size / 8 * 8;
        for (size_t offset = 0; offset < whole; offset += 8) {
            const uint64_t word = read_le(data + offset, 8);
            v[3] ^= word;
            round(v);
            v[0] ^= word;
        }
        const uint64_t last = (uint64_t(size) << 56) | read_le(data + whole, size - whole);
        v[3] ^= last;
        round(v);
        v[0] ^= last;
        v[2] ^= 0xff;
        round(v);
        round(v);
        round(v);
        return v[0] ^ v[1] ^ v[2] ^ v[3];
    }

private:
    // The bit count must lie between 1 and 63, since a shift by 64 is undefined.
    static uint64_t rotl(uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

    // Takes at most 8 bytes and gives 0 for none. Going byte by byte makes the result independent
    // of the machine's byte order and of alignment.
    static uint64_t read_le(const uint8_t* bytes, size_t count) {
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value |= uint64_t(bytes[i]) << (8 * i);
        return value;
    }

    static void round(uint64_t (&v)[4]) {
        v[0] += v[1];
        v[1] = rotl(v[1], 13);
        v[1] ^= v[0];
        v[0] = rotl(v[0], 32);
        v[2] += v[3];
        v[3] = rotl(v[3], 16);
        v[3] ^= v[2];
        v[0] += v[3];
        v[3] = rotl(v[3], 21);
        v[3] ^= v[0];
        v[2] += v[1];
        v[1] = rotl(v[1], 17);
        v[1] ^= v[2];
        v[2] = rotl(v[2], 32);
    }
};

constexpr size_t kChunkLimit = 64;
constexpr size_t kBinaryProbe = 8000;

// A chunk is hashed as its length (8 little-endian bytes) followed by its bytes.
class ChunkHasher {
public:
    // The first 8 bytes of the buffer are kept free for the length. Nothing here checks for room,
    // so the caller must call finish once length reaches kChunkLimit.
    void add(uint8_t byte) { buffer_[8 + length_++] = byte; }
    size_t length() const { return length_; }
    uint64_t finish() {
        for (size_t i = 0; i < 8; ++i)
            buffer_[i] = static_cast<uint8_t>(uint64_t(length_) >> (8 * i));
        // Hashes just the used part, so bytes left from an earlier, longer chunk have no
        // influence.
        const uint64_t hash = SipHash13::hash(buffer_.data(), 8 + length_);
        // Makes the hasher ready for the next chunk; a caller that needs the length must read it
        // before finish.
        length_ = 0;
        return hash;
    }

private:
    std::array<uint8_t, 8 + kChunkLimit> buffer_{};
    size_t length_ = 0;
};

// Returns a view into path, so the string must outlive it and stay unmoved.
std::string_view base_name(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool is_rename_mode(uint32_t mode) {
    return mode == kModeFile || mode == kModeExecutable || mode == kModeSymlink;
}

// An added or deleted file of a kind that renames pair.
bool is_candidate(const FileChange& change) {
    if (const auto* added = change.get_if<FileChange::Added>())
        return is_rename_mode(added->mode);
    if (const auto* deleted = change.get_if<FileChange::Deleted>())
        return is_rename_mode(deleted->mode);
    return false;
}

// An added or deleted file that may take part in a rename.
struct Candidate {
    std::string path;
    ObjectId id;
    uint32_t mode = 0;
    // Set on both sides by emit; a matched file is passed over by later pairings and not put back
    // into the result.
    bool matched = false;
};

// The two positions are indexes into the detector's lists of added and deleted files, not into the
// list of changes.
struct Pairing {
    size_t added;
    size_t deleted;
    uint32_t score;
    bool same_base_name;
};

// What a list of changes holds: whether an added and a deleted file that may pair are both in it, and
// whether it is in the order of before. The staged changes of a large tree are a hundred thousand or more,
// looked at on the pool's threads.
struct ListShape {
    bool added = false;
    bool deleted = false;
    // True by default, so that an empty range leaves the combined answer unchanged.
    bool sorted = true;
};

// Also the grain size of the range: lists shorter than twice this, 32768 changes, are examined on
// the calling thread.
constexpr size_t kChangesShapedPerTask = 16384;

template <typename Before> ListShape shape_of(const std::vector<FileChange>& changes, const Before& before) {
    // Continues from the shape passed in, because parallel_reduce may hand one body call the
    // result of an earlier range.
    const auto shape_range = [&](const tbb::blocked_range<size_t>& range, ListShape shape) {
        for (size_t i = range.begin(); i != range.end(); ++i) {
            const FileChange& change = changes[i];
            if (is_candidate(change)) {
                shape.added = shape.added || change.get_if<FileChange::Added>();
                shape.deleted = shape.deleted || change.get_if<FileChange::Deleted>();
            }
            // Looks back one element even at the start of a range, so the border between two tasks
            // is checked as well. That is why joining two shapes needs no further comparison.
            if (shape.sorted && i > 0 && before(change, changes[i - 1]))
                shape.sorted = false;
        }
        return shape;
    };
    const tbb::blocked_range<size_t> all(0, changes.size(), kChangesShapedPerTask);
    if (changes.size() < 2 * kChangesShapedPerTask)
        return shape_range(all, ListShape{});
    return tbb::parallel_reduce(all, ListShape{}, shape_range, [](ListShape left, const ListShape& right) {
        return ListShape{left.added || right.added, left.deleted || right.deleted,
                         left.sorted && right.sorted};
    });
}

class RenameDetector {
public:
    RenameDetector(const ObjectDb& db, Inflater& inflater, const utils::CancelFlag& cancel)
        : db_(db)
        , inflater_(inflater)
        , cancel_(cancel) {}

    Result<std::vector<FileChange>> run(std::vector<FileChange> changes) {
        // Without both an added and a deleted file nothing pairs: the list is only sorted, into the order
        // the pairing below gives (under one path, the files that could pair after the others), and in
        // place, since it can hold every file of a large tree.
        const auto before = [](const FileChange& left, const FileChange& right) {
            const std::string_view left_path = left.path();
            const std::string_view right_path = right.path();
            if (left_path != right_path)
                return left_path < right_path;
            // Under one path a change that cannot pair sorts before one that can. The pairing
            // route gives the same order because it puts the others into the result first and
            // sorts stably.
            return !is_candidate(left) && is_candidate(right);
        };
        const ListShape shape = shape_of(changes, before);
        if (!shape.added || !shape.deleted) {
            // Skips the sort for a list already in order, which costs just the scan above.
            if (!shape.sorted)
                std::ranges::stable_sort(changes, before);
            return changes;
        }
        // The others stay in the list's storage, moved to its front; the candidates' paths move out.
        size_t kept = 0;
        // Compacts in place while the candidates move out. For other, added, other: the first
        // stays, the second goes to added_, and the third moves from index 2 to index 1. The test
        // of kept against i avoids moving an element onto itself.
        for (size_t i = 0; i < changes.size(); ++i) {
            FileChange& change = changes[i];
            if (auto* file = std::get_if<FileChange::Added>(&change.value);
                file && is_rename_mode(file->mode))
                added_.push_back({std::move(file->path), file->id, file->mode});
            else if (auto* gone = std::get_if<FileChange::Deleted>(&change.value);
                     gone && is_rename_mode(gone->mode))
                deleted_.push_back({std::move(gone->path), gone->id, gone->mode});
            else if (kept++ != i)
                changes[kept - 1] = std::move(change);
        }
        changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(kept), changes.end());
        result_ = std::move(changes);
        // The passes run from the surest evidence to the weakest, and each takes files away from
        // the next. This first one reads no blobs.
        pair_identical();
        BT_TRY(pair_same_base_names());
        BT_TRY(pair_similar());
        // Paths may be moved from now on, since the passes whose base-name views pointed into them
        // have ended.
        for (auto& file : added_)
            if (!file.matched)
                result_.emplace_back(FileChange::Added{std::move(file.path), file.id, file.mode});
        for (auto& file : deleted_)
            if (!file.matched)
                result_.emplace_back(FileChange::Deleted{std::move(file.path), file.id, file.mode});
        // Must be stable: under equal paths the entries keep the order in which they were
        // appended, namely the others, the renames, the unmatched additions, the unmatched
        // deletions.
        std::stable_sort(result_.begin(), result_.end(), [](const FileChange& left, const FileChange& right) {
            return std::string_view(left.path()) < std::string_view(right.path());
        });
        // Leaves the detector used up. The candidate lists are not cleared, so a detector serves a
        // single run.
        return std::move(result_);
    }

private:
    // Takes indexes into added_ and deleted_, in that order.
    bool compatible(size_t added, size_t deleted) const {
        return modes_of_same_kind(added_[added].mode, deleted_[deleted].mode);
    }

    void emit(size_t added, size_t deleted, uint32_t similarity) {
        Candidate& new_side = added_[added];
        Candidate& old_side = deleted_[deleted];
        new_side.matched = old_side.matched = true;
        // Copies the paths instead of moving them: the base-name maps and views held by the
        // callers still point into these strings.
        result_.emplace_back(FileChange::Rename{old_side.path, new_side.path, old_side.id, old_side.mode,
                                                new_side.id, new_side.mode, similarity});
    }

    Result<std::string> read(const Candidate& candidate) {
        // Checked before a blob is loaded, so a cancelled run stops between two reads.
        BT_TRY(cancel_.check());
        return read_blob(db_, candidate.id, inflater_);
    }

    void pair_identical() {
        // Positions under one id stay in list order, so the first free deleted file of a matching
        // kind wins. With two added files and one deleted file of the same id, the first added
        // file takes it and the second goes on to the later passes.
        std::unordered_map<ObjectId, std::vector<size_t>> deleted_by_id;
        for (size_t d = 0; d < deleted_.size(); ++d)
            deleted_by_id[deleted_[d].id].push_back(d);
        for (size_t a = 0; a < added_.size(); ++a) {
            const auto found = deleted_by_id.find(added_[a].id);
            if (found == deleted_by_id.end())
                continue;
            for (const size_t d : found->second) {
                if (!deleted_[d].matched && compatible(a, d)) {
                    // Equal ids mean equal content, hence the full score without a comparison.
                    // Empty files can pair here too, though the later passes leave them out.
                    emit(a, d, 100);
                    break;
                }
            }
        }
    }

    Result<void> pair_same_base_names() {
        // The keys are views into the candidates' paths, so neither list may grow, nor a path
        // change, while the maps are in use.
        std::unordered_map<std::string_view, std::vector<size_t>> added_by_name, deleted_by_name;
        for (size_t a = 0; a < added_.size(); ++a)
            if (!added_[a].matched)
                added_by_name[base_name(added_[a].path)].push_back(a);
        for (size_t d = 0; d < deleted_.size(); ++d)
            if (!deleted_[d].matched)
                deleted_by_name[base_name(deleted_[d].path)].push_back(d);
        // Each pair stands alone, so visiting in added-list order gives the same result as any other order.
        for (size_t a = 0; a < added_.size(); ++a) {
            if (added_[a].matched)
                continue;
            const std::string_view name = base_name(added_[a].path);
            const auto deleted = deleted_by_name.find(name);
            // The name must be unique among the unmatched files on both sides. If two deleted
            // files are called Makefile, an added Makefile is left to the similarity pass.
            if (added_by_name[name].size() != 1 || deleted == deleted_by_name.end() ||
                deleted->second.size() != 1)
                continue;
            const size_t d = deleted->second.front();
            if (!compatible(a, d))
                continue;
            BT_ASSIGN_OR_RETURN(const std::string new_blob, read(added_[a]));
            BT_ASSIGN_OR_RETURN(const std::string old_blob, read(deleted_[d]));
            const uint64_t larger = std::max(new_blob.size(), old_blob.size());
            const uint64_t difference = larger - std::min(new_blob.size(), old_blob.size());
            // Spares the fingerprints when the sizes differ by more than half of the larger. Sizes
            // 1000 and 400 are skipped, as 50000 < 60000; 1000 and 500 go on, as the two products
            // are equal. Empty blobs are left out because they have no chunks to compare.
            if (new_blob.empty() || old_blob.empty() || larger * 50 < difference * 100)
                continue;
            const uint32_t score =
                similarity_score(content_fingerprint(new_blob), content_fingerprint(old_blob));
            if (score >= kRenameThreshold)
                emit(a, d, score);
        }
        return {};
    }

    // Entry i of the result belongs to members[i]. An empty blob gets an empty entry instead of
    // being dropped, which keeps the two lists aligned.
    Result<std::vector<std::optional<Fingerprint>>> fingerprints(const std::vector<Candidate>& side,
                                                                 const std::vector<size_t>& members) {
        std::vector<std::optional<Fingerprint>> result;
        result.reserve(members.size());
        for (const size_t member : members) {
            // The blob lives for one iteration, so just the fingerprints of a whole side are in
            // memory together.
            BT_ASSIGN_OR_RETURN(const std::string blob, read(side[member]));
            if (blob.empty())
                result.emplace_back();
            else
                result.emplace_back(content_fingerprint(blob));
        }
        return result;
    }

    Result<void> pair_similar() {
        std::vector<size_t> unmatched_added, unmatched_deleted;
        for (size_t a = 0; a < added_.size(); ++a)
            if (!added_[a].matched)
                unmatched_added.push_back(a);
        for (size_t d = 0; d < deleted_.size(); ++d)
            if (!deleted_[d].matched)
                unmatched_deleted.push_back(d);
        // The product is formed in 64 bits. Above the limit the whole pass is skipped before a
        // blob is read, and the files stay plain additions and deletions.
        if (unmatched_added.empty() || unmatched_deleted.empty() ||
            uint64_t(unmatched_added.size()) * unmatched_deleted.size() > kMaxRenamePairs)
            return {};

        BT_ASSIGN_OR_RETURN(const auto added_prints, fingerprints(added_, unmatched_added));
        BT_ASSIGN_OR_RETURN(const auto deleted_prints, fingerprints(deleted_, unmatched_deleted));

        std::vector<Pairing> pairings;
        for (size_t i = 0; i < unmatched_added.size(); ++i) {
            BT_TRY(cancel_.check());
            if (!added_prints[i])
                continue;
            const size_t a = unmatched_added[i];
            const std::string_view name = base_name(added_[a].path);
            // The best four deleted files for this one, kept in slots; the weakest is replaced first.
            std::array<std::optional<Pairing>, 4> slots;
            size_t weakest = 0;
            for (size_t j = 0; j < unmatched_deleted.size(); ++j) {
                if (!deleted_prints[j])
                    continue;
                const uint32_t score = similarity_score(*added_prints[i], *deleted_prints[j]);
                if (score < kRenameThreshold)
                    continue;
                const size_t d = unmatched_deleted[j];
                const Pairing pairing{a, d, score, base_name(deleted_[d].path) == name};
                // Comparing with the weakest slot is enough. With scores 90, 80, 70 and 60 held, a
                // new 75 replaces the 60, and the 70 becomes the next to go.
                if (!beats(pairing, slots[weakest]))
                    continue;
                slots[weakest] = pairing;
                // Must be found again after a replacement, as the new pairing may be stronger than
                // another slot.
                weakest = weakest_slot(slots);
            }
            for (const auto& slot : slots)
                if (slot)
                    pairings.push_back(*slot);
        }

        // Best score first, with an equal base name as the tie-breaker. Full ties keep the order
        // of the added files and, within one file, that of its slots, so the sort has to be
        // stable.
        std::stable_sort(pairings.begin(), pairings.end(), [](const Pairing& left, const Pairing& right) {
            if (left.score != right.score)
                return left.score > right.score;
            return left.same_base_name && !right.same_base_name;
        });
        // Takes pairings greedily. A file can occur in several, so both flags are tested again: if
        // one added file scores 95 with a deleted file and another scores 90 with it, the first
        // gets it and the second falls back on its other slots.
        for (const Pairing& pairing : pairings) {
            if (added_[pairing.added].matched || deleted_[pairing.deleted].matched ||
                !compatible(pairing.added, pairing.deleted))
                continue;
            emit(pairing.added, pairing.deleted, pairing.score);
        }
        return {};
    }

    // Whether a new pairing takes the place of a slot's: an empty slot loses to every pairing.
    static bool beats(const Pairing& pairing, const std::optional<Pairing>& slot) {
        if (!slot)
            return true;
        // On a full tie the pairing already held stays.
        return pairing.score > slot->score ||
               (pairing.score == slot->score && pairing.same_base_name && !slot->same_base_name);
    }

    // The lowest score; among equals one without the same base name; among full ties the highest slot. An
    // empty slot is weaker than any filled one.
    static size_t weakest_slot(const std::array<std::optional<Pairing>, 4>& slots) {
        const auto weaker_or_equal = [](const std::optional<Pairing>& left,
                                        const std::optional<Pairing>& right) {
            if (!left)
                return true;
            if (!right)
                return false;
            if (left->score != right->score)
                return left->score < right->score;
            // Reached with equal scores. Answering true for full ties is what moves the choice to
            // the later slot.
            return !left->same_base_name || right->same_base_name;
        };
        size_t weakest = 0;
        // With slot 0 filled the empty ones are chosen from the back, so slots fill in the order
        // 0, 3, 2, 1. That order reaches the stable sort of the pairings, so a change to the tie
        // rule can change which of two equal pairings wins.
        for (size_t slot = 1; slot < slots.size(); ++slot)
            if (weaker_or_equal(slots[slot], slots[weakest]))
                weakest = slot;
        return weakest;
    }

    // These three are borrowed and must outlive the detector.
    const ObjectDb& db_;
    Inflater& inflater_;
    const utils::CancelFlag& cancel_;
    // Filled by run before the first pass and not resized afterwards, since pairings hold indexes
    // and the base-name views point into the paths.
    std::vector<Candidate> added_, deleted_;
    std::vector<FileChange> result_;
};

} // namespace

Fingerprint content_fingerprint(std::string_view blob) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(blob.data());
    const size_t size = blob.size();
    // A zero byte within the first 8000 bytes marks the content as binary, and carriage returns
    // are then hashed like other bytes.
    const bool binary = std::memchr(bytes, 0, std::min(size, kBinaryProbe)) != nullptr;

    Fingerprint fingerprint;
    // The full size, including the carriage returns that the chunks leave out. "a\r\n" has size 3
    // but a chunk count of 2, so against "a\n" it scores 2 * 100 / 3 = 66.
    fingerprint.size = size;
    ChunkHasher chunk;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = bytes[i];
        // In text the carriage return of a CR LF pair is neither counted nor hashed, so that line ends of
        // either style give the same chunks.
        if (!binary && byte == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            continue;
        chunk.add(byte);
        // A chunk ends after a line feed or at 64 bytes, whichever comes first: a line of 100
        // characters and its line feed give chunks of 64 and 37 bytes.
        if (byte == '\n' || chunk.length() == kChunkLimit) {
            // Read before finish, which resets the length to 0.
            const uint64_t counted = chunk.length();
            fingerprint.chunks.emplace_back(chunk.finish(), counted);
        }
    }
    // The end of the content closes a last chunk that has no line feed.
    if (chunk.length() > 0) {
        const uint64_t counted = chunk.length();
        fingerprint.chunks.emplace_back(chunk.finish(), counted);
    }

    auto& chunks = fingerprint.chunks;
    // Sorting brings equal hashes together, and the loop below joins them in place. (5,3), (9,2),
    // (5,3) becomes (5,6), (9,2). similarity_score relies on the result, where hashes ascend
    // without repeats.
    std::sort(chunks.begin(), chunks.end());
    size_t merged = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (merged > 0 && chunks[merged - 1].first == chunks[i].first)
            chunks[merged - 1].second += chunks[i].second;
        else
            chunks[merged++] = chunks[i];
    }
    chunks.resize(merged);
    return fingerprint;
}

// Gives the share of the larger file, from 0 to 100, that both contents have in common, whatever
// the order of their chunks.
uint32_t similarity_score(const Fingerprint& left, const Fingerprint& right) {
    const uint64_t larger = std::max(left.size, right.size);
    const uint64_t smaller = std::min(left.size, right.size);
    // Two empty contents count as equal; returning here also keeps the division below from
    // dividing by zero.
    if (larger == 0)
        return 100;
    // The common part cannot exceed the smaller size, so a difference of more than half the larger
    // could not reach 50 and the walk is spared.
    if (larger * 50 < (larger - smaller) * 100)
        return 0;
    if (left.chunks.empty() || right.chunks.empty())
        return 0;
    uint64_t common = 0;
    auto l = left.chunks.begin();
    auto r = right.chunks.begin();
    // Walks both sorted lists at once, advancing the side with the smaller hash.
    while (l != left.chunks.end() && r != right.chunks.end()) {
        if (l->first < r->first) {
            ++l;
        } else if (r->first < l->first) {
            ++r;
        } else {
            // A chunk counts as often as both sides have it. If the left holds "a\n" three times
            // and the right holds "a\n", "b\n" and "c\n", the common part is min(6, 2) = 2 bytes.
            common += std::min(l->second, r->second);
            ++l;
            ++r;
        }
    }
    // Rounds down: 2 common bytes of 6 give 33.
    return static_cast<uint32_t>(common * 100 / larger);
}

Result<std::vector<FileChange>> detect_renames(const ObjectDb& db, Inflater& inflater,
                                               std::vector<FileChange> changes,
                                               const utils::CancelFlag& cancel) {
    // A fresh detector per call, as run leaves its lists filled.
    RenameDetector detector(db, inflater, cancel);
    return detector.run(std::move(changes));
}

} // namespace object_db::tree
