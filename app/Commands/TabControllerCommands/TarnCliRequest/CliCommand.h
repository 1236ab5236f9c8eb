#pragma once

// What a tarn_cli request asks the application to do with the repository of its folder.

#include <optional>

#include <QString>

struct CliCommandType {
    enum class Kind {
        // Open the repository and show the commit list, or, with a file path, that file's history.
        log,
        // Open the repository.
        open,
        // Open the repository and show the commit view (local changes).
        status,
    };

    Kind kind = Kind::open;
    // Only for log: the file whose history is shown, as the user typed it.
    std::optional<QString> filepath;

    static CliCommandType open() { return {Kind::open, std::nullopt}; }
    static CliCommandType status() { return {Kind::status, std::nullopt}; }
    static CliCommandType log(std::optional<QString> filepath = std::nullopt) {
        return {Kind::log, std::move(filepath)};
    }

    friend bool operator==(const CliCommandType&, const CliCommandType&) = default;
};
