/*
 * Reads loose object files and decodes them in two steps, so that the content can go straight into
 * a string of its final size. A first inflate into a small stack buffer yields the header and
 * perhaps the first content bytes; a second one continues the same stream into the rest of the
 * string. The declared size is checked against what the stream produces on every path, and the
 * stream must also reach its end. An absent file is an empty result, not an error.
 */
#include "object_db/loose.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>

#include "object_db/object_buffer.h"
#include "unique_fd.h"
#include "utils.h"

namespace object_db::loose {

namespace {

// The header and its NUL must fit in this many inflated bytes. The longest valid one, "commit", a
// blank, 20 digits and the NUL, takes 28.
constexpr size_t kHeaderRoom = 64;

struct LooseHeader {
    ObjectKind kind;
    uint64_t size;
};

Result<LooseHeader> parse_header(std::string_view inflated) {
    const size_t nul = inflated.find('\0');
    if (nul == std::string_view::npos)
        return std::unexpected(Error("find index of \\0"));
    const std::string_view header = inflated.substr(0, nul);
    const size_t blank = header.find(' ');
    // Without a blank the whole header is tried as a kind, so that an unknown kind is reported as
    // such and only a known one as lacking its size.
    if (blank == std::string_view::npos) {
        Result<ObjectKind> kind = parse_object_kind(header);
        if (!kind)
            return std::unexpected(std::move(kind).error());
        return std::unexpected(Error("read object size string"));
    }
    BT_ASSIGN_OR_RETURN(const ObjectKind kind, parse_object_kind(header.substr(0, blank)));
    std::string_view digits = header.substr(blank + 1);
    // find gives npos when no second blank follows, and min turns that into the full length. Text
    // after a second blank is ignored: "blob 12 x" has the digits "12".
    digits = digits.substr(0, std::min(digits.find(' '), digits.size()));
    // Only decimal digits that fit: anything else would give a size the content cannot match.
    uint64_t size = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::unexpected(
                Error::format("parse object size '{}'", utils::display_utf8_or_marker(digits)));
        const uint64_t value = static_cast<uint64_t>(digit - '0');
        // The test comes before the multiplication, which could wrap. With size at
        // 1844674407370955161 a next digit 5 gives exactly the 64-bit maximum and passes; a 6
        // lowers the limit to ...160 and fails.
        if (size > (std::numeric_limits<uint64_t>::max() - value) / 10)
            return std::unexpected(
                Error::format("parse object size '{}'", utils::display_utf8_or_marker(digits)));
        size = size * 10 + value;
    }
    return LooseHeader{kind, size};
}

Error size_mismatch(uint64_t actual, uint64_t declared) {
    return mismatch_error("Loose object content size differs from its header", actual, declared);
}

} // namespace

std::string loose_object_path(const std::string& directory, const ObjectId& id) {
    const std::string hex = id.to_hex();
    std::string path = directory;
    if (path.empty() || path.back() != '/')
        path += '/';
    // An id beginning "ab12" gives "ab/12" and the remaining digits.
    path.append(hex, 0, 2);
    path += '/';
    path.append(hex, 2);
    return path;
}

Result<std::optional<RawObject>> read_loose_object(const std::string& path, Inflater& inflater) {
    int open_error = 0;
    Result<UniqueFd> fd = utils::open_for_reading(path, &open_error);
    if (!fd) {
        // ENOTDIR counts as absent too: a component of the path is not a directory, so the object
        // cannot be there.
        if (open_error == ENOENT || open_error == ENOTDIR)
            return std::nullopt;
        return std::unexpected(std::move(fd).error().context(fmt::format("open '{}'", path)));
    }
    Result<std::string> compressed = utils::read_to_end(fd->get());
    fd->reset();
    if (!compressed)
        return std::unexpected(std::move(compressed).error().context(fmt::format("read to end '{}'", path)));
    // The file is there and was read: what does not decode is damage of the repository.
    Result<RawObject> object = decode_loose_object(*compressed, path, inflater);
    if (!object)
        return std::unexpected(damaged_file(std::move(object).error(), path));
    return std::move(*object);
}

Result<RawObject> decode_loose_object(std::string_view compressed, std::string_view path,
                                      Inflater& inflater) {
    const auto* input = reinterpret_cast<const uint8_t*>(compressed.data());
    uint8_t head[kHeaderRoom];
    // The inflater is shared between reads and may have stopped in the middle of another stream.
    inflater.reset();
    // finish stays false, because the output may fill long before the stream ends.
    BT_ASSIGN_OR_RETURN(const Inflater::Step first,
                        inflater.inflate(input, compressed.size(), head, kHeaderRoom));
    const std::string_view inflated(reinterpret_cast<const char*>(head), first.produced);
    Result<LooseHeader> header = parse_header(inflated);
    if (!header)
        return std::unexpected(
            std::move(header).error().context(fmt::format("decode loose object header in {}", path)));
    // parse_header succeeded, so the NUL is there. What follows it is content already inflated:
    // "blob 100" and its NUL take 9 bytes, which leaves up to 55 in the buffer.
    const size_t header_length = inflated.find('\0') + 1;
    const std::string_view early = inflated.substr(header_length);
    const uint64_t size = header->size;
    const auto in_context = [&](Error error) {
        return std::unexpected(std::move(error).context(fmt::format("decode loose object {}", path)));
    };

    // The whole object fitted into the buffer, so its length is final and must match exactly.
    if (first.stream_end) {
        if (early.size() != size)
            return in_context(size_mismatch(early.size(), size));
        return RawObject{header->kind, std::string(early)};
    }
    // Besides catching excess content, this keeps the unsigned subtractions below from wrapping.
    if (early.size() > size)
        return in_context(size_mismatch(early.size(), size));
    const size_t remaining_input = compressed.size() - first.consumed;
    // The size is only a claim of the header. Bounding it by what the remaining input could
    // inflate to stops a damaged header from causing a huge allocation.
    if (size - early.size() > max_inflated_size(remaining_input))
        return in_context(Error::format("Object size {} is more than the {} compressed bytes left can hold",
                                        size, remaining_input));

    // Errors of the inflater itself pass unchanged; those of the size checks name the object.
    const auto checked = [&](Error error) -> Result<void> {
        return std::unexpected(std::move(error).context(fmt::format("decode loose object {}", path)));
    };
    Result<std::string> content = make_filled_string(size, [&](char* output) -> Result<void> {
        std::memcpy(output, early.data(), early.size());
        auto* out = reinterpret_cast<uint8_t*>(output) + early.size();
        // This can be 0: "blob 56" with its NUL and content fills the 64 bytes exactly. The call
        // below then produces nothing, and the checks after it decide whether the stream ends
        // there.
        const size_t room = size - early.size();
        BT_ASSIGN_OR_RETURN(const Inflater::Step rest,
                            inflater.inflate(input + first.consumed, remaining_input, out, room, true));
        // Fewer bytes mean that the stream ended, or its input ran out, before the declared size
        // was reached.
        if (rest.produced != room)
            return checked(size_mismatch(early.size() + rest.produced, size));
        if (rest.stream_end)
            return {};
        // The room is full but the stream has not said it ended: either only its checksum is left, or
        // there is more content than the header declared.
        uint8_t scratch = 0;
        const size_t consumed = first.consumed + rest.consumed;
        // One spare byte of output tells the two cases apart: a byte written proves excess
        // content, while an end with none written means that only the trailer was left.
        BT_ASSIGN_OR_RETURN(
            const Inflater::Step probe,
            inflater.inflate(input + consumed, compressed.size() - consumed, &scratch, 1, true));
        if (probe.produced == 0 && probe.stream_end)
            return {};
        if (probe.produced != 0)
            return checked(
                Error::format("Loose object holds more content than its header declares ({})", size));
        // Reached when the probe used up input but came to neither content nor an end, as with a
        // checksum cut short.
        return checked(Error("Loose object stream does not end"));
    });
    if (!content)
        return std::unexpected(std::move(content).error());
    return RawObject{header->kind, std::move(*content)};
}

} // namespace object_db::loose
