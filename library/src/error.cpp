#include "error.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

Error::Error(std::string message) {
    layers_.push_back({Kind::Message, std::move(message)});
}

Error::Error(Kind kind, std::string text) {
    layers_.push_back({kind, std::move(text)});
}

Error Error::canceled() {
    return Error(Kind::Canceled, "canceled");
}

Error Error::unsupported() {
    return Error(Kind::Unsupported, "unsupported");
}

Error Error::from_errno(int errno_value) {
    return Error(fmt::format("{} (os error {})", std::generic_category().message(errno_value), errno_value));
}

Error&& Error::context(std::string message) && {
    layers_.push_back({Kind::Message, std::move(message)});
    return std::move(*this);
}

Error& Error::context(std::string message) & {
    layers_.push_back({Kind::Message, std::move(message)});
    return *this;
}

Error&& Error::context(Error outer) && {
    for (auto& layer : outer.layers_)
        layers_.push_back(std::move(layer));
    return std::move(*this);
}

std::vector<std::string> Error::messages() const {
    std::vector<std::string> result;
    result.reserve(layers_.size());
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
        result.push_back(it->text);
    return result;
}

std::string Error::to_string() const {
    std::string text;
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if (it != layers_.rbegin())
            text += ": ";
        text += it->text;
    }
    return text;
}

bool Error::is_canceled() const {
    for (const auto& layer : layers_)
        if (layer.kind == Kind::Canceled)
            return true;
    return false;
}

bool Error::is_unsupported() const {
    for (const auto& layer : layers_)
        if (layer.kind == Kind::Unsupported)
            return true;
    return false;
}

Error damaged_file(Error cause, std::string_view path) {
    return std::move(cause).context(fmt::format("damaged file '{}'", path));
}

Error damaged_object(Error cause, std::string_view id_hex) {
    return std::move(cause).context(fmt::format("damaged object {}", id_hex));
}

bool names_damage(const Error& error) {
    const std::vector<std::string> messages = error.messages();
    return std::any_of(messages.begin(), messages.end(), [](const std::string& message) {
        return message.starts_with("damaged file '") || message.starts_with("damaged object ");
    });
}

Error file_read_failure(Error cause, int error_number, std::string_view path) {
    if (error_number == ENOENT || error_number == ENOTDIR || error_number == EACCES || error_number == EPERM)
        return cause;
    return damaged_file(std::move(cause), path);
}
