#include "Services/MergeTool.h"

#include <QFileInfo>

#include "Git/GitRequest.h"
#include "Jobs/JobMonitor.h"
#include "Platform/DesktopApplications.h"
#include "Platform/Log.h"
#include "Platform/ToolProcess.h"

namespace {

using Kind = MergeTool::Kind;

// One row per built-in kind. The code is the number used in the preferences, so it must be unique
// and must not change: fromPreferenceIndex takes the first row that matches.
struct KnownTool {
    Kind kind;
    int code;
    const char* title;
    const char* bundleIdentifier;
    const char* caseName;
    // Where the tool is on this platform: executables looked up on PATH, then desktop entries.
    std::initializer_list<const char*> executables;
    // Tried in order, and used for the icon as well as for the executable.
    std::initializer_list<const char*> desktopEntries;
};

const KnownTool kKnownTools[] = {
    {Kind::fileMerge, 0, "FileMerge", "com.apple.FileMerge", "fileMerge", {"opendiff"}, {}},
    {Kind::bc,
     1,
     "Beyond Compare",
     "com.ScooterSoftware.BeyondCompare",
     "bc",
     {"bcompare"},
     {"bcompare.desktop"}},
    {Kind::kaleidoscope, 2, "Kaleidoscope2", "com.blackpixel.kaleidoscope", "kaleidoscope", {"ksdiff"}, {}},
    {Kind::kaleidoscope3, 10, "Kaleidoscope3", "app.kaleidoscope.v3", "kaleidoscope3", {"ksdiff"}, {}},
    {Kind::kaleidoscope4, 13, "Kaleidoscope4", "app.kaleidoscope.v4", "kaleidoscope4", {"ksdiff"}, {}},
    {Kind::kdiff3Legacy,
     3,
     "KDiff3 (legacy)",
     "com.yourcompany.kdiff3",
     "kdiff3Legacy",
     {"kdiff3"},
     {"kdiff3.desktop"}},
    {Kind::kdiff3,
     11,
     "KDiff3",
     "org.kde.KDiff3",
     "kdiff3",
     {"kdiff3"},
     {"org.kde.kdiff3.desktop", "kdiff3.desktop"}},
    {Kind::p4Merge, 4, "P4Merge", "com.perforce.p4merge", "p4Merge", {"p4merge"}, {"p4merge.desktop"}},
    {Kind::araxis, 5, "Araxis Merge", "com.araxis.merge", "araxis", {}, {}},
    {Kind::diffMerge,
     6,
     "DiffMerge",
     "com.sourcegear.DiffMerge",
     "diffMerge",
     {"diffmerge"},
     {"diffmerge.desktop"}},
    {Kind::vsCode, 7, "VSCode", "com.microsoft.VSCode", "vsCode", {"code"}, {"code.desktop"}},
    {Kind::unity3d, 9, "UnityYAMLMerge", "com.unity3d.UnityEditor5.x", "unity3d", {"UnityYAMLMerge"}, {}},
    {Kind::bbEdit, 12, "BBEdit", "com.barebones.bbedit", "bbEdit", {"bbdiff"}, {}},
    // The tools of this platform have codes from 20 on, apart from the codes stored elsewhere.
    {Kind::meld, 20, "Meld", "org.gnome.Meld", "meld", {"meld"}, {"org.gnome.Meld.desktop", "meld.desktop"}},
};

// No table row may use this number, because fromPreferenceIndex tests for it before it searches
// the table.
constexpr int kCustomCode = 8;

// What runs when the chosen tool is not installed, in this order. FileMerge, the stored default, is a
// tool of another desktop and never installed here, so the default is what stands in for it.
constexpr Kind kDefaultTools[] = {Kind::meld, Kind::kdiff3};

// Null is how the callers recognise the custom tool, so each new kind needs a row or it will be
// treated as custom.
const KnownTool* known(Kind kind) {
    for (const KnownTool& tool : kKnownTools) {
        if (tool.kind == kind)
            return &tool;
    }
    return nullptr;
}

std::vector<MergeTool> toolsOf(std::initializer_list<Kind> kinds) {
    std::vector<MergeTool> tools;
    for (const Kind kind : kinds)
        tools.emplace_back(kind);
    return tools;
}

// Entries a and b give ["a", "b"], an empty list gives []. Quotes inside an entry are not escaped,
// so the text is for reading and not for parsing back.
QString listText(const QStringList& list) {
    QStringList quoted;
    for (const QString& entry : list)
        quoted << QLatin1Char('"') + entry + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The custom tool's arguments with the variables that this run has.
QStringList substituted(const QStringList& templates, const QString& local, const QString& remote,
                        const std::optional<QString>& base, const std::optional<QString>& merged) {
    QStringList arguments;
    // Each template gives exactly one argument, in the same order. A path with spaces therefore
    // stays one argument and needs no quoting.
    for (const QString& argument : templates) {
        QString text;
        qsizetype index = 0;
        while (index < argument.size()) {
            bool replaced = false;
            if (argument[index] == QLatin1Char('$')) {
                // None of the four names is the start of another, so their order here does not
                // matter. A name is matched without looking at what follows it: "$LOCALE" becomes
                // the local path followed by "E".
                const std::pair<const char*, const std::optional<QString>> variables[] = {
                    {"$LOCAL", local}, {"$REMOTE", remote}, {"$BASE", base}, {"$MERGED", merged}};
                for (const auto& [name, value] : variables) {
                    const QLatin1StringView variable(name);
                    // A variable without a value is not replaced and stays in the argument as
                    // written. An empty value does count and removes the name from the text.
                    if (value && QStringView(argument).mid(index).startsWith(variable)) {
                        text += *value;
                        // The scan moves past the name in the template and does not look at the
                        // inserted text again, so a path that itself contains "$BASE" is kept
                        // unchanged. With merged "/t/o", "-o=$MERGED" becomes "-o=/t/o".
                        index += variable.size();
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced)
                text += argument[index++];
        }
        arguments << text;
    }
    return arguments;
}

} // namespace

MergeTool::MergeTool(Kind kind)
    : kind_(kind) {}

MergeTool MergeTool::custom(QString path, QStringList arguments) {
    MergeTool tool(Kind::custom);
    tool.path_ = std::move(path);
    tool.arguments_ = std::move(arguments);
    return tool;
}

// Code 13 gives Kaleidoscope4. Code 8 needs both path and arguments; if either is missing, or the
// code is unknown, the result is FileMerge, which activeTool can replace with an installed tool.
MergeTool MergeTool::fromPreferenceIndex(qint64 index, const std::optional<QString>& path,
                                         const std::optional<QStringList>& arguments) {
    if (index == kCustomCode)
        return path && arguments ? custom(*path, *arguments) : MergeTool(Kind::fileMerge);
    for (const KnownTool& tool : kKnownTools) {
        if (tool.code == index)
            return MergeTool(tool.kind);
    }
    return MergeTool(Kind::fileMerge);
}

// The number alone does not restore a custom tool: its path and arguments have to be stored beside
// it.
int MergeTool::preferenceIndex() const {
    if (const KnownTool* tool = known(kind_))
        return tool->code;
    return kCustomCode;
}

// Differs from mergeTools in two kinds: BBEdit has no merge arguments and is listed here only,
// UnityYAMLMerge has no diff arguments and is listed there only. The custom tool is in neither
// list.
std::vector<MergeTool> MergeTool::diffTools() {
    return toolsOf({Kind::fileMerge, Kind::bbEdit, Kind::bc, Kind::kaleidoscope, Kind::kaleidoscope3,
                    Kind::kaleidoscope4, Kind::kdiff3Legacy, Kind::kdiff3, Kind::p4Merge, Kind::araxis,
                    Kind::diffMerge, Kind::vsCode, Kind::meld});
}

std::vector<MergeTool> MergeTool::mergeTools() {
    return toolsOf({Kind::fileMerge, Kind::bc, Kind::kaleidoscope, Kind::kaleidoscope3, Kind::kaleidoscope4,
                    Kind::kdiff3Legacy, Kind::kdiff3, Kind::p4Merge, Kind::araxis, Kind::diffMerge,
                    Kind::vsCode, Kind::unity3d, Kind::meld});
}

// For a custom tool the title shows the path passed in, not the one the object holds; built-in
// tools ignore the parameter.
QString MergeTool::displayName(const QString& customPath) const {
    if (const KnownTool* tool = known(kind_))
        return QString::fromLatin1(tool->title);
    return QStringLiteral("Custom (") + customPath + QStringLiteral(")");
}

QString MergeTool::bundleIdentifier() const {
    if (const KnownTool* tool = known(kind_))
        return QString::fromLatin1(tool->bundleIdentifier);
    return {};
}

QString MergeTool::caseName() const {
    if (const KnownTool* tool = known(kind_))
        return QString::fromLatin1(tool->caseName);
    // Both values go into one arg() call, which replaces the markers in a single pass. With two
    // chained calls, a "%2" inside the path would be taken for a marker.
    return QStringLiteral("custom(path: \"%1\", arguments: %2)").arg(path_, listText(arguments_));
}

// A custom tool answers with its own path as the icon name, provided the file exists. For built-in
// tools the first desktop entry that yields an icon wins.
std::optional<QString> MergeTool::iconName() const {
    const KnownTool* tool = known(kind_);
    if (!tool)
        return QFileInfo::exists(path_) ? std::optional<QString>(path_) : std::nullopt;
    for (const char* entry : tool->desktopEntries) {
        if (std::optional<QString> icon = DesktopApplications::desktopEntryIcon(QString::fromLatin1(entry)))
            return icon;
    }
    return std::nullopt;
}

// PATH comes before the desktop entries, so a command found there is preferred. For a custom tool
// just the existence of the path is checked, not whether it can be run; that shows when diff or
// merge starts it.
std::optional<QString> MergeTool::installedExecutable() const {
    const KnownTool* tool = known(kind_);
    if (!tool)
        return QFileInfo::exists(path_) ? std::optional<QString>(path_) : std::nullopt;
    for (const char* name : tool->executables) {
        if (std::optional<QString> found = DesktopApplications::findExecutable(QString::fromLatin1(name)))
            return found;
    }
    for (const char* entry : tool->desktopEntries) {
        if (std::optional<QString> found =
                DesktopApplications::desktopEntryExecutable(QString::fromLatin1(entry)))
            return found;
    }
    return std::nullopt;
}

// The returned tool can differ from this one. If P4Merge is not found, Meld is tried and then
// KDiff3; if Meld itself is not found, only KDiff3 is left. The parameter has no influence on the
// choice.
std::optional<ActiveMergeTool> MergeTool::activeTool(bool) const {
    TARN_LOG_DEBUG("Looking for a merge tool: '{}'", caseName());
    if (std::optional<QString> executable = installedExecutable()) {
        TARN_LOG_DEBUG("Found diff tool '{}' at: '{}'", bundleIdentifier(), *executable);
        return ActiveMergeTool{*this, *executable};
    }
    if (kind_ == Kind::custom)
        TARN_LOG_ERROR("{} does not exist", path_);
    else if (kind_ == Kind::fileMerge)
        TARN_LOG_INFO("The default tool stands in for '{}'", bundleIdentifier());
    else
        TARN_LOG_ERROR("Cannot find application with '{}' identifier", bundleIdentifier());
    for (const Kind fallback : kDefaultTools) {
        // This kind was already looked up above, so a second search would give nothing new.
        if (fallback == kind_)
            continue;
        const MergeTool tool(fallback);
        if (std::optional<QString> executable = tool.installedExecutable()) {
            TARN_LOG_INFO("Using '{}' at '{}' in place of '{}'", tool.caseName(), *executable, caseName());
            return ActiveMergeTool{tool, *executable};
        }
    }
    TARN_LOG_ERROR("Cannot find any diff or merge tool");
    return std::nullopt;
}

// The caller supplies the installation test. If it rejects every candidate, the first one, Meld,
// is still returned, so the result is a usable value but no proof that the tool is installed.
MergeTool MergeTool::defaultTool(const std::function<bool(const MergeTool&)>& installed) {
    for (const Kind kind : kDefaultTools) {
        if (installed(MergeTool(kind)))
            return MergeTool(kind);
    }
    return MergeTool(kDefaultTools[0]);
}

QString MergeTool::substituteVariables(const QString& argument, const QString& local, const QString& remote,
                                       const QString& base, const QString& merged) {
    // One template gives one argument, so front() has an element to return. All four variables
    // have a value here, so an empty base removes "$BASE" instead of leaving it.
    return substituted({argument}, local, remote, base, merged).front();
}

// The remote file goes first as the old side and the local file second as the new one, which the
// -title and -t options spell out. For custom tools the templates decide the order.
QStringList MergeTool::diffArguments(const QString& local, const QString& remote) const {
    const QString& l = local;
    const QString& r = remote;
    switch (kind_) {
    case Kind::custom:
        // A diff has no base and no output, so "$BASE" and "$MERGED" in a custom template reach
        // the tool as plain text.
        return substituted(arguments_, l, r, std::nullopt, std::nullopt);
    case Kind::fileMerge:
    case Kind::kdiff3Legacy:
    case Kind::kdiff3:
    case Kind::p4Merge:
    case Kind::meld:
        return {r, l};
    case Kind::bc:
        return {"-ro1", "-title1=Old", "-title2=New", r, l};
    case Kind::kaleidoscope:
    case Kind::kaleidoscope3:
    case Kind::kaleidoscope4:
    case Kind::vsCode:
        return {"--diff", r, l};
    case Kind::araxis:
        return {"-wait", "-2", r, l};
    case Kind::diffMerge:
        return {"-nosplash", "-t1=Old", "-t2=New", r, l};
    case Kind::bbEdit:
        return {"--", r, l};
    // Not reached from diff(), which turns this kind down before it asks for arguments.
    case Kind::unity3d:
        return {};
    }
    return {};
}

// A missing base is handled per tool: some leave the argument out, others need a placeholder
// because they tell the files apart by position. Keep the order within each list when changing
// one.
QStringList MergeTool::mergeArguments(const QString& local, const QString& remote,
                                      const std::optional<QString>& base, const QString& output) const {
    const QString& l = local;
    const QString& r = remote;
    const QString& o = output;
    switch (kind_) {
    case Kind::custom:
        // Unlike in a diff, "$BASE" has a value even when there is no base: it becomes empty text,
        // and an argument consisting of nothing else is passed as an empty argument.
        return substituted(arguments_, l, r, base.value_or(QString()), o);
    case Kind::fileMerge:
        return base ? QStringList{r, l, "-ancestor", *base, "-merge", o} : QStringList{r, l, "-merge", o};
    case Kind::bc:
        // Without a base an empty argument takes its place, so the output stays the fourth path.
        return base ? QStringList{"-ro1", "-ro2", "-title1=Local", "-title2=Remote", "-title3=Base", l, r,
                                  *base,  o}
                    : QStringList{"-ro1", "-title1=Local", "-title2=Remote", l, r, "", o};
    case Kind::kaleidoscope:
    case Kind::kaleidoscope3:
    case Kind::kaleidoscope4:
        return base ? QStringList{"--merge", "--base", *base,        "--output", o,
                                  "--",      l,        "--snapshot", r,          "--snapshot"}
                    : QStringList{"--merge", "--output", o, "--", l, "--snapshot", r, "--snapshot"};
    case Kind::kdiff3Legacy:
    case Kind::kdiff3:
        // "/dev/null" stands for an empty base and keeps the count at three inputs; otherwise the
        // local file would move into the first position.
        return {base.value_or("/dev/null"), l, r, "-o", o};
    case Kind::p4Merge:
        // Here the number of paths changes, four with a base and three without; the output is last
        // in both.
        return base ? QStringList{*base, l, r, o} : QStringList{l, r, o};
    case Kind::araxis:
        // The mode switch has to agree with the number of inputs: -3 with a base, -2 without.
        return base ? QStringList{"-wait", "-merge", "-3", "-a1", *base, r, l, o}
                    : QStringList{"-wait", "-2", r, l, o};
    case Kind::diffMerge:
        // The base goes in the middle position, between local and remote, and the titles are
        // numbered in that same order.
        return {"-nosplash",
                "-merge",
                "-result=" + o,
                "-t1=Local",
                "-t2=Result",
                "-t3=Remote",
                l,
                base.value_or("/dev/null"),
                r};
    case Kind::vsCode:
        return {"--wait", "--merge", r, l, base.value_or("/dev/null"), o};
    case Kind::unity3d:
        return {"merge", "-p", base.value_or(QString()), r, l, o};
    case Kind::bbEdit:
        return {};
    case Kind::meld:
        // Without a base the conflicted file itself stands in the middle.
        return {l, base.value_or(o), r, "--output", o};
    }
    return {};
}

GitResult<> MergeTool::diff(const QString& remote, const QString& local, JobMonitor& monitor) const {
    TARN_LOG_INFO("Diff '{}' and '{}' using '{}'.", remote, local, caseName());
    const std::optional<ActiveMergeTool> found = activeTool(false);
    if (!found)
        return gitFailure(ResultError::generic(QStringLiteral("No diff tool is installed.")));
    if (found->tool.kind() == Kind::unity3d) {
        TARN_LOG_ERROR("'{}' cannot show a diff", found->tool.caseName());
        return gitFailure(
            ResultError::generic(found->tool.displayName() + QStringLiteral(" cannot show a diff.")));
    }
    // diff takes remote before local, diffArguments the other way round. All are strings, so
    // swapping them would still compile and would exchange the old and new sides.
    const QStringList arguments = found->tool.diffArguments(local, remote);
    // Logged before the start, so the command line is passed to the monitor even when the start
    // fails.
    logCommandLine(found->executable, arguments, monitor);
    // Success means no more than that the start reported no error; the tool's exit code is not
    // looked at here.
    if (const auto started = startToolProcess(found->executable, arguments, QString()); !started) {
        TARN_LOG_ERROR("Cannot start '{}': {}", found->executable, started.error());
        return gitFailure(ResultError::launchPathIsNotExecutable(found->executable));
    }
    return {};
}

// If no tool is found, finished is not called and the returned failure is the only signal, so a
// caller must not rely on the callback for its cleanup in that case.
GitResult<> MergeTool::merge(const QString& remote, const QString& local, const QString& output,
                             const std::optional<QString>& base, const QString& workingDirectory,
                             std::function<void()> finished) const {
    const QString identifier = bundleIdentifier();
    TARN_LOG_INFO("Merge '{}' and '{}' to '{}' using '{}'.", remote, local, output,
                  identifier.isEmpty() ? QStringLiteral("none") : identifier);
    const std::optional<ActiveMergeTool> found = activeTool(true);
    if (!found)
        return gitFailure(ResultError::generic(QStringLiteral("No merge tool is installed.")));
    const QStringList arguments = found->tool.mergeArguments(local, remote, base, output);
    // The exit code is dropped, so finished can't tell a completed merge from an abandoned one and
    // the caller has to judge by the output file. The test is needed because calling an empty
    // std::function throws.
    auto onExit = [finished = std::move(finished)](int) {
        if (finished)
            finished();
    };
    if (const auto started =
            startToolProcess(found->executable, arguments, workingDirectory, std::move(onExit));
        !started) {
        TARN_LOG_ERROR("Cannot start '{}': {}", found->executable, started.error());
        return gitFailure(ResultError::launchPathIsNotExecutable(found->executable));
    }
    return {};
}
