#pragma once

// The library's error value: a chain of messages, outermost context first, ending in the first failure.
// Functions that can fail return Result<T>; no exception crosses them.

#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

class Error {
public:
    // Raised by a long operation that sees its cancellation token set. Displays as "canceled".
    static Error canceled();
    // Raised where the repository uses something the library cannot reproduce, so that the caller falls
    // back to git. Displays as "unsupported".
    static Error unsupported();

    explicit Error(std::string message);

    template <typename... Args> static Error format(fmt::format_string<Args...> pattern, Args&&... args) {
        return Error(fmt::format(pattern, std::forward<Args>(args)...));
    }

    // The operating system's description of errno_value, as the innermost cause.
    static Error from_errno(int errno_value);

    // Adds a context message in front of the chain.
    Error&& context(std::string message) &&;
    Error& context(std::string message) &;

    // Adds another error's whole chain in front of this one (a wrapped cause that carries its own chain).
    Error&& context(Error outer) &&;

    // The whole chain, outermost first, joined by ": ".
    std::string to_string() const;

    // The messages, outermost first.
    std::vector<std::string> messages() const;

    bool is_canceled() const;
    bool is_unsupported() const;

private:
    enum class Kind { Message, Canceled, Unsupported };
    struct Layer {
        Kind kind;
        std::string text;
    };
    Error(Kind kind, std::string text);

    // Innermost first, so that adding a context is an append.
    std::vector<Layer> layers_;
};

template <typename T> using Result = std::expected<T, Error>;

// The layer that names what of the repository is damaged, put in front of what is wrong with it:
// "damaged file '<path>'" for a file the repository's own readers cannot take (not a regular file, or
// content that does not parse), "damaged object <id>" for an object. bt.h promises the application these
// forms, so that it can tell a damaged repository from a fault of the library.
Error damaged_file(Error cause, std::string_view path);
Error damaged_object(Error cause, std::string_view id_hex);
// The error names damage in one of those forms.
bool names_damage(const Error& error);
// The failure of reading the file at path (error_number the reader's errno, 0 for content that does not
// parse): damage, unless the file is missing or may not be read.
Error file_read_failure(Error cause, int error_number, std::string_view path);

// Adds a context message to the error of a failed result; a success passes unchanged. The message becomes a
// string of the error's only on failure: the walks pass a constant for every commit, and a string built
// each time (longer than a short string holds in place) would cost an allocation per commit.
template <typename T> Result<T> add_context(Result<T> result, std::string_view message) {
    if (!result)
        return std::unexpected(std::move(result).error().context(std::string(message)));
    return result;
}

// As above, building the message only on failure.
template <typename T, typename MakeMessage>
requires std::is_invocable_r_v<std::string, MakeMessage> Result<T> add_context(Result<T> result,
                                                                               MakeMessage&& make_message) {
    if (!result)
        return std::unexpected(std::move(result).error().context(std::forward<MakeMessage>(make_message)()));
    return result;
}

#define BT_CONCAT_INNER(a, b) a##b
#define BT_CONCAT(a, b) BT_CONCAT_INNER(a, b)

// Evaluates a Result<void> (or any Result whose value is not needed) and returns its error.
#define BT_TRY(expr)                                                                                         \
    do {                                                                                                     \
        auto&& bt_try_result_ = (expr);                                                                      \
        if (!bt_try_result_)                                                                                 \
            return std::unexpected(std::move(bt_try_result_).error());                                       \
    } while (0)

// Declares or assigns lhs from a Result, returning its error.
#define BT_ASSIGN_OR_RETURN(lhs, expr) BT_ASSIGN_OR_RETURN_IMPL(BT_CONCAT(bt_result_, __LINE__), lhs, expr)
#define BT_ASSIGN_OR_RETURN_IMPL(tmp, lhs, expr)                                                             \
    auto tmp = (expr);                                                                                       \
    if (!tmp)                                                                                                \
        return std::unexpected(std::move(tmp).error());                                                      \
    lhs = std::move(tmp).value()
