#include "object_db/refs_db/packed_refs.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

#include <fmt/format.h>

#include "utils.h"

namespace object_db::refs_db::packed_refs {

namespace {

constexpr size_t kHexLength = ObjectId::kSize * 2;

// git's white space: blank, tab, line feed, carriage return.
bool is_git_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

Error unexpected_line(std::string_view rest) {
    return Error::format("unexpected line in packed-refs: '{}'",
                         utils::printable_bytes(rest.substr(0, rest.find('\n'))));
}

Error unterminated_line(std::string_view rest) {
    return Error::format("unterminated line in packed-refs: '{}'", utils::printable_bytes(rest));
}

Traits parse_traits(std::string_view text) {
    Traits traits;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (word == "peeled")
            traits.peeled = true;
        else if (word == "fully-peeled")
            traits.fully_peeled = true;
        else if (word == "sorted")
            traits.sorted = true;
        start = end + 1;
    }
    return traits;
}

} // namespace

Result<PackedRefs> parse(std::string_view text) {
    PackedRefs result;
    size_t pos = 0;
    if (!text.empty() && text.front() == '#') {
        static constexpr std::string_view kHeader = "# pack-refs with:";
        const size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::unexpected(unterminated_line(text));
        const std::string_view line = text.substr(0, end);
        if (!line.starts_with(kHeader))
            return std::unexpected(unexpected_line(text));
        result.traits = parse_traits(line.substr(kHeader.size()));
        pos = end + 1;
    }
    result.refs.reserve(std::min<size_t>(512, text.size() / (kHexLength + 2) + 1));

    while (pos < text.size()) {
        const std::string_view rest = text.substr(pos);
        if (rest.size() < kHexLength + 2)
            return std::unexpected(rest.find('\n') == std::string_view::npos ? unterminated_line(rest)
                                                                             : unexpected_line(rest));
        const std::optional<ObjectId> id = ObjectId::from_hex(rest.substr(0, kHexLength));
        if (!id || !is_git_space(rest[kHexLength]))
            return std::unexpected(unexpected_line(rest));
        const size_t end = rest.find('\n', kHexLength + 1);
        if (end == std::string_view::npos)
            return std::unexpected(unterminated_line(rest));
        const std::string_view name = rest.substr(kHexLength + 1, end - kHexLength - 1);
        pos += end + 1;

        // Only "fully-peeled" is taken at its word. An older writer's "peeled" covers refs/tags/ alone,
        // and git's own listings (for-each-ref, log) peel such a tag from its object all the same, so a
        // tag whose peel line is missing there is read from the object rather than shown as the tag.
        PackedRef ref{name, *id, std::nullopt, result.traits.fully_peeled};
        if (pos < text.size() && text[pos] == '^') {
            const std::string_view peel = text.substr(pos + 1);
            std::optional<ObjectId> peeled;
            if (peel.size() > kHexLength)
                peeled = ObjectId::from_hex(peel.substr(0, kHexLength));
            if (!peeled || peel[kHexLength] != '\n')
                return std::unexpected(unexpected_line(text.substr(pos)));
            ref.peeled = *peeled;
            ref.peel_known = true;
            pos += 1 + kHexLength + 1;
        }

        if (!is_valid_ref_name(name)) {
            if (!is_safe_ref_name(name))
                return std::unexpected(
                    Error::format("packed reference name is dangerous: '{}'", utils::printable_bytes(name)));
            result.skipped.push_back({utils::printable_bytes(name), "is not a valid reference name"});
            continue;
        }
        result.refs.push_back(ref);
    }
    return result;
}

const PackedRef* PackedRefsFile::find(std::string_view name) const {
    for (const PackedRef& ref : content.refs)
        if (ref.name == name)
            return &ref;
    return nullptr;
}

Result<PackedRefsFile> read(const std::string& git_dir) {
    const std::string path = utils::join_path(git_dir, "packed-refs");
    const auto context = [&] { return fmt::format("read packed-refs file at '{}'", git_dir); };
    int error_number = 0;
    auto text = utils::read_file(path, &error_number);
    if (!text) {
        // Only a missing file means there are no packed references; any other failure hides references.
        if (error_number == ENOENT || error_number == ENOTDIR)
            return PackedRefsFile{std::make_unique<const std::string>(), {}};
        return std::unexpected(
            file_read_failure(std::move(text).error(), error_number, path).context(context()));
    }
    PackedRefsFile file{std::make_unique<const std::string>(std::move(*text)), {}};
    Result<PackedRefs> content = parse(*file.text);
    if (!content)
        return std::unexpected(damaged_file(std::move(content).error(), path).context(context()));
    file.content = std::move(*content);
    return file;
}

} // namespace object_db::refs_db::packed_refs
