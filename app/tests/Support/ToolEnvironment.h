#pragma once

// A desktop of the test's own for finding external tools: PATH holds only a folder of the test (with git
// linked in, so that git still runs) and the desktop entries come from a data folder of the test. Stand-in
// tools are shell scripts written there. Everything is put back when the object ends.

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <QByteArray>
#include <QStandardPaths>

namespace tarn::test {

class ToolEnvironment {
public:
    explicit ToolEnvironment(const std::filesystem::path& root)
        : bin_(root / "tool-bin")
        , data_(root / "tool-data") {
        std::filesystem::create_directories(bin_);
        std::filesystem::create_directories(data_ / "applications");
        const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
        if (!git.isEmpty())
            std::filesystem::create_symlink(git.toStdString(), bin_ / "git");
        set("PATH", bin_.string());
        set("XDG_DATA_HOME", data_.string());
        set("XDG_DATA_DIRS", (data_ / "none").string());
    }
    ~ToolEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name.c_str(), QByteArray::fromStdString(*value));
            else
                qunsetenv(name.c_str());
        }
    }
    ToolEnvironment(const ToolEnvironment&) = delete;
    ToolEnvironment& operator=(const ToolEnvironment&) = delete;

    // An executable script at path (or named name in the PATH folder) with the given body, which finds
    // the system's commands.
    std::string script(const std::filesystem::path& path, const std::string& body) const {
        std::ofstream(path) << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }
    std::string onPath(const std::string& name, const std::string& body) const {
        return script(bin_ / name, body);
    }

    // A tool that writes its working folder and then each argument, one a line, into record, and ends; the
    // record appears whole, once complete.
    std::string recorder(const std::filesystem::path& path, const std::filesystem::path& record) const {
        const std::string target = "'" + record.string() + "'";
        return script(path, "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > " + target +
                                ".part && mv " + target + ".part " + target + "\n");
    }

    // A desktop entry whose Exec starts program.
    void desktopEntry(const std::string& id, const std::string& program, const std::string& icon) const {
        std::ofstream(data_ / "applications" / id) << "[Desktop Entry]\nType=Application\nName=Tool\nExec=\""
                                                   << program << "\" %F\nIcon=" << icon << "\n";
    }

    const std::filesystem::path& bin() const { return bin_; }

private:
    void set(const std::string& name, const std::string& value) {
        if (!saved_.count(name)) {
            const QByteArray old = qgetenv(name.c_str());
            saved_[name] = qEnvironmentVariableIsSet(name.c_str())
                               ? std::optional<std::string>(old.toStdString())
                               : std::nullopt;
        }
        qputenv(name.c_str(), QByteArray::fromStdString(value));
    }

    std::filesystem::path bin_;
    std::filesystem::path data_;
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace tarn::test
