/*
 * Builds the environment of git children in two forms: a whole map that starts from the
 * application's variables, and a list of pairs to lay over them. Both take their common variables
 * from fixedVariables() and PATH from pathText(), but they rank the extra pairs differently: last
 * in the map, before the trace variables and PATH in the list. PATH may come from the user's login
 * shell, which runs under a watchdog, and its failures end in the application's own PATH.
 * Preferences are read anew on each call, while the askpass, LFS and git-flow locations are looked
 * up once and kept.
 */
#include "Git/GitEnvironment.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <expected>
#include <functional>
#include <mutex>
#include <thread>

#include <QFileInfo>
#include <QProcessEnvironment>

#include "Extensions/Foundation/DataExtensions.h"
#include "Extensions/Stopwatch.h"
#include "Git/ChildProcess.h"
#include "Git/GitSystemConfigFile.h"
#include "Platform/BundleResources.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Utils/StringUtilities.h"

namespace {

const QStringList kTraceVariables = {QStringLiteral("GIT_TRACE"), QStringLiteral("GIT_TRACE_CURL"),
                                     QStringLiteral("GIT_TRACE_PACKFILE"),
                                     QStringLiteral("GIT_TRACE_PERFORMANCE")};

// The folders of Linuxbrew and of locally built tools, before the application's PATH.
const QString kBrewPathPrefix = QStringLiteral("/home/linuxbrew/.linuxbrew/bin:/usr/local/bin:");

bool verboseGitOutput() {
    return UserDefaults::standard().value(Settings::verboseGitOutput);
}

// Each folder found brings its own colon, so a missing one leaves no empty entry, which a PATH
// search would take as the current directory. With "/a" for LFS, no git-flow and "/usr/bin" as the
// rest, the result is "/a:/usr/bin".
QString pathText(EnvPathMode mode) {
    QString text;
    for (const std::optional<QString>& folder : {gitLfsResourceDirectory(), gitFlowResourceDirectory()}) {
        if (folder)
            text += *folder + ':';
    }
    return text + envPath(mode);
}

// The pairs that both builders set, in the order of the pair list, before the extra pairs.
EnvPairs fixedVariables(const GitInstanceType& instance) {
    const QString askPass = askPassProgramPath();
    // LANG and LC_ALL have to stay the first two pairs: gitProcessEnvironmentPairs() inserts
    // LANGUAGE at index 2. A name added here must also join one of the two name lists in
    // gitProcessEnvironment(), which otherwise drops it.
    EnvPairs pairs = {
        {QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8")},
        {QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
        {QStringLiteral("SSH_ASKPASS"), askPass},
        {QStringLiteral("GIT_ASKPASS"), askPass},
        {QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force")},
        {QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
    };
    if (std::optional<QString> command = gitSshCommand())
        pairs.append({QStringLiteral("GIT_SSH_COMMAND"), *command});
    pairs.append({QStringLiteral("TarnProcessId"), QString::number(::getpid())});
    // The chosen git's system configuration, from the application's state: the process environment is
    // never changed for it.
    if (std::optional<QString> systemConfig = GitSystemConfigFile::current())
        pairs.append({QStringLiteral("GIT_CONFIG_SYSTEM"), *systemConfig});
    // The system's git gets no GIT_EXEC_PATH from here and relies on its built-in one. For the
    // others execDirectory() may start git once to ask.
    if (instance.kind() != GitInstanceType::Kind::system) {
        if (std::optional<QString> execDirectory = instance.execDirectory())
            pairs.append({QStringLiteral("GIT_EXEC_PATH"), *execDirectory});
    }
    // The templates path is only computed from the executable's place, so it is passed on only if
    // the folder is there.
    if (std::optional<QString> templates = instance.templatesDirectory();
        templates && QFileInfo(*templates).isDir())
        pairs.append({QStringLiteral("GIT_TEMPLATE_DIR"), *templates});
    return pairs;
}

// What a shell run left behind. The watchdog thread writes timedOut, so it may be read only after
// that thread is joined.
struct ShellRun {
    std::expected<int32_t, ProcessError> status = 0;
    QByteArray out;
    QByteArray err;
    bool timedOut = false;
};

// Runs the shell with a watchdog that kills it (and whatever it started) after the time-out: a login
// shell can hang on its start-up files.
ShellRun runShell(const ChildCommand& command, std::chrono::milliseconds timeout) {
    ShellRun run;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::function<void()> kill;
    // spawnChild() hands over the action that ends the child through this hook. It is stored under
    // the lock, because the watchdog may read it at the same moment.
    const CancelHook hook = [&](std::function<void()> action) {
        std::lock_guard guard(lock);
        kill = std::move(action);
    };
    std::thread watchdog([&] {
        std::unique_lock guard(lock);
        // The predicate makes the wait immune to spurious wake-ups and to a shell that finished
        // before the watchdog began waiting: done is then already true and the thread ends without
        // killing.
        if (finished.wait_for(guard, timeout, [&] { return done; }))
            return;
        run.timedOut = true;
        // The action is copied under the lock but called after unlocking, so that it does not hold
        // up the main thread, which needs the same lock to set done.
        const std::function<void()> action = kill;
        guard.unlock();
        if (action)
            action();
    });
    // Kind 0 is standard output; other kinds are collected as error text.
    run.status = spawnChild(
        command, [&](uint8_t kind, QByteArrayView line) { (kind == 0 ? run.out : run.err).append(line); },
        hook);
    {
        std::lock_guard guard(lock);
        done = true;
    }
    finished.notify_all();
    // The watchdog uses this function's locals by reference, so it has to end before they go away.
    // Setting done and notifying first lets it end at once instead of sleeping out the time-out.
    watchdog.join();
    return run;
}

} // namespace

EnvPathMode envPathModeFromDefaults(UserDefaults& defaults) {
    return defaults.value(Settings::envPathMode);
}

GitInstanceType currentGitInstance() {
    return gitInstance(UserDefaults::standard());
}

QString askPassProgramPath() {
    static const QString path = resourcePathInBundle(QStringLiteral("tarn_askpasswd"));
    return path;
}

std::optional<QString> gitLfsResourceDirectory() {
    // The lookup finds the git-lfs program itself, but PATH needs the folder that holds it.
    static const std::optional<QString> folder = []() -> std::optional<QString> {
        const std::optional<QString> lfs =
            resourcePath(QStringLiteral("git-lfs"), QStringLiteral("git-instance/git-lfs"));
        if (!lfs)
            return std::nullopt;
        return QFileInfo(*lfs).absolutePath();
    }();
    return folder;
}

std::optional<QString> gitFlowResourceDirectory() {
    static const std::optional<QString> folder = resourcePath(QStringLiteral("gitflow-avh"));
    return folder;
}

QString bundledGpgScriptPath() {
    return resourcePathInBundle(QStringLiteral("gpg.sh"));
}

QString bundledRebaseHelperPath() {
    return resourcePathInBundle(QStringLiteral("tarn_ri"));
}

QString parentEnvPath() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("PATH"))) {
        TARN_LOG_ERROR("Failed to find PATH in Tarn ENV");
        return QStringLiteral("/usr/bin:/bin");
    }
    return environment.value(QStringLiteral("PATH"));
}

QString defaultShellEnvPath(std::chrono::milliseconds timeout) {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("SHELL"))) {
        TARN_LOG_ERROR("find SHELL in ENV");
        return parentEnvPath();
    }
    const QString shell = environment.value(QStringLiteral("SHELL"));
    if (!QFileInfo::exists(shell)) {
        TARN_LOG_ERROR("$SHELL doesn't exist at '{}'", shell);
        return parentEnvPath();
    }
    const Stopwatch stopwatch(QStringLiteral("get PATH of ") + shell);
    ChildCommand command;
    command.path = shell;
    // Shells other than bash are also made interactive with -i, which lets them read start-up
    // files meant for interactive use. The test looks at the end of the path: "/usr/bin/bash"
    // takes the first form, "/usr/bin/zsh" and "/usr/bin/fish" the second.
    command.arguments =
        shell.endsWith(QStringLiteral("bash"))
            ? QStringList{QStringLiteral("--login"), QStringLiteral("-c"), QStringLiteral("printenv PATH")}
            : QStringList{QStringLiteral("-i"), QStringLiteral("--login"), QStringLiteral("-c"),
                          QStringLiteral("printenv PATH")};
    const ShellRun run = runShell(command, timeout);
    // Reports runs of 100 ms or more; called on both the failing and the succeeding way, so slow
    // start-up files show up in the log either way.
    const auto warnWhenSlow = [&] {
        const int64_t milliseconds = stopwatch.elapsedMilliseconds();
        if (milliseconds >= 100)
            TARN_LOG_WARNING("{}", Stopwatch::format(milliseconds, stopwatch.target()));
    };
    if (!run.status || *run.status != 0) {
        warnWhenSlow();
        // The time-out is tested first, since a killed shell also ends with a failure that would
        // hide the real cause. Stderr is used only when the shell ran and returned a non-zero
        // status.
        const QString reason = run.timedOut  ? QStringLiteral("no answer in time")
                               : !run.status ? run.status.error().toResultError().description()
                                             : decodeStderr(run.err);
        TARN_LOG_ERROR("Failed to read ENV PATH from {}: {}", shell, reason);
        return parentEnvPath();
    }
    warnWhenSlow();
    std::optional<QString> text = DataExtensions::decodeString(run.out);
    if (!text) {
        TARN_LOG_ERROR("Failed to decode default shell path string");
        return parentEnvPath();
    }
    // printenv ends its output with one newline, which would otherwise become part of the last
    // folder's name.
    if (text->endsWith('\n'))
        text->chop(1);
    return *text;
}

QString envPath(EnvPathMode mode) {
    switch (mode) {
    case EnvPathMode::parent:
        return parentEnvPath();
    case EnvPathMode::brewAndParent:
        return kBrewPathPrefix + parentEnvPath();
    case EnvPathMode::shell:
        return defaultShellEnvPath();
    }
    // Reached only for a value outside the enumeration, such as a stored number that no mode has.
    return parentEnvPath();
}

// Each part brings its own leading blank, so the text can be appended straight to "ssh". With
// verbose output and one key the result is: ssh -vvv -i, the quoted key, -F '/dev/null'. Empty
// options mean that neither part applies, and GIT_SSH_COMMAND is then not set by fixedVariables().
std::optional<QString> gitSshCommand() {
    QString options;
    if (verboseGitOutput())
        options += QStringLiteral(" -vvv");
    const QStringList keys = UserDefaults::standard().value(Settings::sshKeys).value_or(QStringList());
    if (!keys.isEmpty()) {
        QString keyText;
        for (const QString& key : keys)
            keyText += QStringLiteral("-i ") + Strings::shellQuoted(key) + ' ';
        options += ' ' + keyText + QStringLiteral("-F '/dev/null'");
    }
    if (options.isEmpty())
        return std::nullopt;
    return QStringLiteral("ssh") + options;
}

QMap<QString, QString> gitProcessEnvironment(const GitInstanceType& instance, EnvPathMode envPathMode,
                                             const EnvPairs& extra) {
    QMap<QString, QString> environment;
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const QString& name : own.keys())
        environment.insert(name, own.value(name));
    // This map is a complete environment, so LANGUAGE can really be taken out here; the pair list
    // can only empty it.
    environment.remove(QStringLiteral("LANGUAGE"));

    EnvPairs fixed = fixedVariables(instance);
    // Moves one variable from the fixed pairs into the map. A name that fixedVariables() did not
    // produce changes nothing, so an inherited value of that name stays: without SSH options, an
    // inherited GIT_SSH_COMMAND remains in force.
    const auto take = [&](const QString& name) {
        for (qsizetype i = 0; i < fixed.size(); ++i) {
            if (fixed[i].first == name) {
                environment.insert(name, fixed[i].second);
                fixed.removeAt(i);
                return;
            }
        }
    };
    for (const char* name : {"LANG", "LC_ALL", "SSH_ASKPASS", "GIT_ASKPASS", "SSH_ASKPASS_REQUIRE",
                             "GIT_TERMINAL_PROMPT", "GIT_SSH_COMMAND"})
        take(QString::fromLatin1(name));
    if (verboseGitOutput()) {
        for (const QString& name : kTraceVariables)
            environment.insert(name, QStringLiteral("1"));
    }
    environment.insert(QStringLiteral("PATH"), pathText(envPathMode));
    for (const char* name : {"GIT_EXEC_PATH", "GIT_TEMPLATE_DIR", "TarnProcessId", "GIT_CONFIG_SYSTEM"})
        take(QString::fromLatin1(name));
    for (const auto& [name, value] : extra)
        environment.insert(name, value);
    return environment;
}

EnvPairs gitProcessEnvironmentPairs(const GitInstanceType& instance, EnvPathMode envPathMode,
                                    const EnvPairs& extra) {
    EnvPairs pairs = fixedVariables(instance);
    // Index 2 is right after LANG and LC_ALL.
    if (QProcessEnvironment::systemEnvironment().contains(QStringLiteral("LANGUAGE")))
        pairs.insert(2, {QStringLiteral("LANGUAGE"), QString()});
    pairs.append(extra);
    if (verboseGitOutput()) {
        for (const QString& name : kTraceVariables)
            pairs.append({name, QStringLiteral("1")});
    }
    pairs.append({QStringLiteral("PATH"), pathText(envPathMode)});
    return pairs;
}

QStringList flattened(const EnvPairs& pairs) {
    QStringList list;
    list.reserve(pairs.size() * 2);
    for (const auto& [name, value] : pairs) {
        list.append(name);
        list.append(value);
    }
    return list;
}

// With an application environment of A=1 and B=2 and a wanted one of A=3, the list is A, 3, B and
// an empty text. B cannot be removed from what the child inherits, so it is blanked instead.
QStringList spawnerEnvironment(const QMap<QString, QString>& environment) {
    QStringList list;
    for (auto it = environment.begin(); it != environment.end(); ++it) {
        list.append(it.key());
        list.append(it.value());
    }
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const QString& name : own.keys()) {
        if (!environment.contains(name)) {
            list.append(name);
            list.append(QString());
        }
    }
    return list;
}
