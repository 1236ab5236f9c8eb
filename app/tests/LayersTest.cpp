// The application's folders are layers (docs/application-map.md): a file includes only its own layer and
// the layers below it, no chain of includes comes back to where it started, no chain of folders of one
// layer does either, and only Extensions/Bt includes the repository library's headers. These tests read
// the sources as they are, so an include that breaks a rule fails here rather than in a later review.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
// GCC 12 warns inside <regex> about a std::function it moves (a known false alarm of its flow analysis at
// -O2 with line tables only).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// From the ground up; a folder of Extensions is a layer of its own.
const std::vector<std::string>& layerOrder() {
    static const std::vector<std::string> order{"Utils",    "Platform",    "Extensions/Foundation",
                                                "Models",   "Jobs",        "Extensions/Bt",
                                                "Git",      "Services",    "Extensions/Cocoa",
                                                "Controls", "UI",          "Controllers",
                                                "Commands", "Application", ""};
    return order;
}

std::string edgeName(const std::string& file, const std::string& header) {
    return file + " -> " + header;
}

const fs::path& appRoot() {
    static const fs::path root{TARN_APP_SOURCE_DIR};
    return root;
}

// "Extensions/Bt/CommitStore.h" -> "Extensions/Bt"; "Models/Sha.h" -> "Models"; "AppDelegate.h" -> "".
std::string layerOf(const std::string& relativePath) {
    const auto slash = relativePath.find('/');
    if (slash == std::string::npos)
        return {};
    const std::string top = relativePath.substr(0, slash);
    if (top == "Extensions") {
        const auto second = relativePath.find('/', slash + 1);
        // Files right inside Extensions/ sit with its lowest folder.
        return second == std::string::npos ? "Extensions/Foundation" : relativePath.substr(0, second);
    }
    return top;
}

int rankOf(const std::string& layer) {
    const auto& order = layerOrder();
    const auto found = std::find(order.begin(), order.end(), layer);
    return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

// The repository library's public headers, by the names an include gives them ("bt.h").
std::set<std::string> libraryHeaders() {
    const fs::path folder = appRoot() / ".." / "library" / "include";
    std::set<std::string> headers;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            headers.insert(fs::relative(entry.path(), folder).generic_string());
    }
    return headers;
}

struct Sources {
    // Every application source (tests left out), by path relative to app/, with the application files it
    // includes.
    std::map<std::string, std::vector<std::string>> includes;
    // The same sources with the library headers each includes, in quotes or angle brackets.
    std::map<std::string, std::vector<std::string>> libraryIncludes;
    // The same sources with the library's names (bt_ functions and types' fields aside) that their code
    // uses, comments and literals left out.
    std::map<std::string, std::set<std::string>> libraryNames;
    // The same sources' string-keyed reads and writes of the user's settings (settingsByKeyIn).
    std::map<std::string, std::vector<std::string>> settingsByKey;
};

// The text without its comments and its string and character literals (raw ones too), each replaced by a
// space, so that only code is left.
std::string codeOf(const std::string& text) {
    std::string code;
    code.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '/' && at + 1 < text.size() && text[at + 1] == '/') {
            at = text.find('\n', at);
            if (at == std::string::npos)
                break;
            continue;
        }
        if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
            const size_t end = text.find("*/", at + 2);
            at = end == std::string::npos ? text.size() : end + 2;
            code += ' ';
            continue;
        }
        const bool identifierBefore =
            at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
        if (c == 'R' && at + 1 < text.size() && text[at + 1] == '"' &&
            (!identifierBefore || (at > 0 && (text[at - 1] == 'u' || text[at - 1] == 'U' ||
                                              text[at - 1] == 'L' || text[at - 1] == '8')))) {
            const size_t open = text.find('(', at + 2);
            if (open != std::string::npos) {
                const std::string close = ")" + text.substr(at + 2, open - at - 2) + "\"";
                const size_t end = text.find(close, open + 1);
                at = end == std::string::npos ? text.size() : end + close.size();
                code += ' ';
                continue;
            }
        }
        if (c == '"' ||
            (c == '\'' && !(identifierBefore && std::isxdigit(static_cast<unsigned char>(text[at - 1]))))) {
            size_t end = at + 1;
            while (end < text.size() && text[end] != c && text[end] != '\n')
                end += text[end] == '\\' ? 2 : 1;
            at = end + 1;
            code += ' ';
            continue;
        }
        code += c;
        ++at;
    }
    return code;
}

// The library's names in code: its functions ("bt_status") and its constants ("BT_RESULT_SUCCESS").
std::set<std::string> libraryNamesIn(const std::string& code) {
    static const std::regex name{R"re(\b(bt_\w+|BT_[A-Z0-9_]+)\b)re"};
    std::set<std::string> names;
    for (auto match = std::sregex_iterator(code.begin(), code.end(), name); match != std::sregex_iterator();
         ++match)
        names.insert((*match)[1].str());
    return names;
}

// The reads and writes of the user's settings by a raw key in code: the store's string-keyed accessors
// (private to Platform/), its raw-key door for tests (UserDefaultsByKey, byKey), and a set( whose first
// argument is a text (a literal, left as a space by codeOf, or a QString made on the spot). A declared
// setting is read and written as value(Settings::name) and set(Settings::name, ...).
std::vector<std::string> settingsByKeyIn(const std::string& code) {
    static const std::regex access{
        R"re(\b(boolForKey|integerForKey|doubleForKey|stringForKey|dateForKey|arrayForKey|stringArrayForKey|)re"
        R"re(dictionaryForKey|objectForKey|hasValueForKey|removeObjectForKey|registerDefaults|UserDefaultsByKey|)re"
        R"re(byKey)\s*\(|\bUserDefaultsByKey\b|(\.|->)\s*set\s*\(\s*(QStringLiteral|QLatin1String|QString\b|,))re"};
    std::vector<std::string> found;
    for (auto match = std::sregex_iterator(code.begin(), code.end(), access); match != std::sregex_iterator();
         ++match)
        found.push_back(match->str());
    return found;
}

Sources readSources() {
    Sources sources;
    const std::set<std::string> library = libraryHeaders();
    std::set<std::string> known;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(appRoot())) {
        const fs::path relative = fs::relative(entry.path(), appRoot());
        if (*relative.begin() == "tests" || !entry.is_regular_file())
            continue;
        const auto extension = entry.path().extension();
        if (extension != ".h" && extension != ".cpp")
            continue;
        files.push_back(relative);
        known.insert(relative.generic_string());
    }
    static const std::regex includeLine{R"re(^\s*#\s*include\s*["<]([^">]+)[">])re"};
    for (const fs::path& relative : files) {
        std::ifstream in(appRoot() / relative);
        std::vector<std::string>& included = sources.includes[relative.generic_string()];
        std::vector<std::string>& fromLibrary = sources.libraryIncludes[relative.generic_string()];
        std::string line;
        std::string text;
        while (std::getline(in, line)) {
            text += line;
            text += '\n';
            std::smatch match;
            if (!std::regex_search(line, match, includeLine))
                continue;
            const std::string header = match[1].str();
            if (known.contains(header))
                included.push_back(header);
            else if (library.contains(header))
                fromLibrary.push_back(header);
        }
        const std::string code = codeOf(text);
        sources.libraryNames[relative.generic_string()] = libraryNamesIn(code);
        sources.settingsByKey[relative.generic_string()] = settingsByKeyIn(code);
    }
    return sources;
}

const Sources& sources() {
    static const Sources read = readSources();
    return read;
}

// "Models/Sha.h" and "Models/Sha.cpp" are one node of the include graph.
std::string nodeOf(const std::string& path) {
    return path.substr(0, path.rfind('.'));
}

TEST(LayersTest, TheSourcesAreFound) {
    // A wrong source folder would make the other tests pass on nothing.
    EXPECT_GT(sources().includes.size(), 500u);
    EXPECT_TRUE(sources().includes.contains("Models/GitModule.h"));
}

TEST(LayersTest, EveryFolderIsALayer) {
    std::vector<std::string> unknown;
    for (const auto& [path, included] : sources().includes) {
        if (rankOf(layerOf(path)) < 0)
            unknown.push_back(path);
    }
    EXPECT_TRUE(unknown.empty()) << "files in a folder that is no layer (add it to the order and the map): "
                                 << ::testing::PrintToString(unknown);
}

TEST(LayersTest, NoFileIncludesAHigherLayer) {
    std::vector<std::string> upward;
    for (const auto& [path, included] : sources().includes) {
        for (const std::string& header : included) {
            if (rankOf(layerOf(header)) > rankOf(layerOf(path)))
                upward.push_back(edgeName(path, header));
        }
    }
    EXPECT_TRUE(upward.empty()) << ::testing::PrintToString(upward);
}

TEST(LayersTest, OnlyTheLibrarysDoorIncludesTheLibrary) {
    // Without bt.h among the library's headers this test would pass on nothing.
    ASSERT_TRUE(libraryHeaders().contains("bt.h"));
    std::vector<std::string> outside;
    bool doorIncludesIt = false;
    for (const auto& [path, headers] : sources().libraryIncludes) {
        for (const std::string& header : headers) {
            if (layerOf(path) == "Extensions/Bt")
                doorIncludesIt = true;
            else
                outside.push_back(edgeName(path, header));
        }
    }
    EXPECT_TRUE(doorIncludesIt);
    EXPECT_TRUE(outside.empty()) << "the library is reached through Extensions/Bt only: "
                                 << ::testing::PrintToString(outside);
}

TEST(LayersTest, OnlyTheLibrarysDoorCallsTheLibrary) {
    // Outside the door code works with the application's own values: no library function or constant,
    // and not the door's call helpers either.
    std::vector<std::string> outside;
    bool doorCallsIt = false;
    for (const auto& [path, names] : sources().libraryNames) {
        if (layerOf(path) == "Extensions/Bt") {
            doorCallsIt = doorCallsIt || !names.empty();
            continue;
        }
        for (const std::string& name : names)
            outside.push_back(path + " uses " + name);
    }
    for (const auto& [path, included] : sources().includes) {
        if (layerOf(path) != "Extensions/Bt" &&
            std::find(included.begin(), included.end(), "Extensions/Bt/BtCall.h") != included.end())
            outside.push_back(edgeName(path, "Extensions/Bt/BtCall.h"));
    }
    EXPECT_TRUE(doorCallsIt);
    EXPECT_TRUE(outside.empty())
        << "the library is called in Extensions/Bt only, through typed functions there: "
        << ::testing::PrintToString(outside);
}

TEST(LayersTest, LibraryNamesAreFoundInCodeOnly) {
    const struct {
        std::string text;
        std::set<std::string> names;
    } cases[] = {
        {"callBt(bt_status, path);", {"bt_status"}},
        {"if (code != BT_RESULT_SUCCESS) return;", {"BT_RESULT_SUCCESS"}},
        {"x = bt_head_read(dir, &head); // bt_free in a comment", {"bt_head_read"}},
        {"/* bt_status\n bt_free */ int a;", {}},
        {"Stopwatch s(QStringLiteral(\"bt_status\"));", {}},
        {"auto s = \"a \\\" bt_quoted\"; bt_after();", {"bt_after"}},
        {"QRegularExpression e(R\"re(bt_raw \"x\")re\"); BT_FS_CHANGE_HEAD;", {"BT_FS_CHANGE_HEAD"}},
        {"char c = '\"'; bt_call(); int n = 0x1'000;", {"bt_call"}},
        {"abt_name(); obt_x; BtStatus status; kBT_Y;", {}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(libraryNamesIn(codeOf(testCase.text)), testCase.names) << testCase.text;
}

TEST(LayersTest, SettingsAreReadAndWrittenByTheirDeclarationOnly) {
    // Outside Platform/ a setting is reached through its one declaration in Platform/Settings.h, so that
    // its key, type, default and range cannot drift apart between readers.
    std::vector<std::string> offenders;
    for (const auto& [file, found] : sources().settingsByKey) {
        if (layerOf(file) == "Platform")
            continue;
        for (const std::string& access : found)
            offenders.push_back(file + ": " + access);
    }
    for (const auto& [file, included] : sources().includes) {
        if (layerOf(file) != "Platform" &&
            std::find(included.begin(), included.end(), "Platform/UserDefaultsByKey.h") != included.end())
            offenders.push_back(file + " includes Platform/UserDefaultsByKey.h");
    }
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

TEST(LayersTest, StringKeyedSettingsAreFoundInCodeOnly) {
    const std::vector<std::pair<std::string, size_t>> cases{
        {R"c(defaults.boolForKey(QStringLiteral("x"));)c", 1},
        {R"c(UserDefaults::standard().integerForKey(key) + 1;)c", 1},
        {R"c(defaults_->removeObjectForKey(name); defaults.hasValueForKey(name);)c", 2},
        {R"c(defaults.set(QStringLiteral("x"), true);)c", 1},
        {R"c(defaults->set("x", 1);)c", 1},
        {R"c(store.set(QString::fromLatin1(key), value);)c", 1},
        {R"c(byKey(defaults).set(key, value);)c", 1},
        {R"c(defaults.value(Settings::contextSize); defaults.set(Settings::contextSize, 3);)c", 0},
        {R"c(FindBar::commandForKey(event, true); label.setText(QStringLiteral("x"));)c", 0},
        {R"c(// defaults.boolForKey("x") was the old way)c", 0},
        {R"c(const char* help = "call boolForKey(key)";)c", 0},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(settingsByKeyIn(codeOf(text)).size(), count) << text;
}

TEST(LayersTest, NoIncludeLoop) {
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [path, included] : sources().includes) {
        for (const std::string& header : included) {
            if (nodeOf(header) != nodeOf(path))
                edges[nodeOf(path)].insert(nodeOf(header));
        }
    }
    // Depth-first search; a node met again while it is still on the path closes a loop.
    enum class State { unseen, onPath, done };
    std::map<std::string, State> state;
    std::vector<std::string> path;
    std::vector<std::string> loops;
    auto visit = [&](auto&& self, const std::string& node) -> void {
        state[node] = State::onPath;
        path.push_back(node);
        for (const std::string& next : edges[node]) {
            if (state[next] == State::onPath) {
                std::ostringstream loop;
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
                    loop << *it << " -> ";
                loop << next;
                loops.push_back(loop.str());
            } else if (state[next] == State::unseen) {
                self(self, next);
            }
        }
        path.pop_back();
        state[node] = State::done;
    };
    for (const auto& [node, targets] : edges) {
        if (state[node] == State::unseen)
            visit(visit, node);
    }
    EXPECT_TRUE(loops.empty()) << ::testing::PrintToString(loops);
}

TEST(LayersTest, FeaturesReachTheTabThroughItsInterface) {
    // Sheets, commands and the application's managers see a repository tab as TabContext, or as TabViews
    // where they work on its views. The controller's own header is for its collaborators in its folder,
    // the tab that makes and holds it, and the composition in the app root.
    const std::string controller = "Controllers/Repository/RepositoryController.h";
    const std::set<std::string> holders{"Controllers/MainWindow/TarnWindowController.cpp"};
    std::vector<std::string> including;
    for (const auto& [path, included] : sources().includes) {
        if (path.starts_with("Controllers/Repository/") || layerOf(path).empty() || holders.contains(path))
            continue;
        if (std::find(included.begin(), included.end(), controller) != included.end())
            including.push_back(path);
    }
    EXPECT_TRUE(including.empty()) << "include Controllers/Shared/TabContext.h (or TabViews.h) instead: "
                                   << ::testing::PrintToString(including);
}

TEST(LayersTest, CommandsReachTheWindowsTabThroughItsHost) {
    // Commands, their handlers and the palette's rows see the window's tab as the RepositoryTabHost it
    // implements; the window's own class is for the window manager, the windows on screen and the app root.
    const std::string window = "Controllers/MainWindow/TarnWindowController.h";
    std::vector<std::string> including;
    for (const auto& [path, included] : sources().includes) {
        if (path.starts_with("Commands/") &&
            std::find(included.begin(), included.end(), window) != included.end())
            including.push_back(path);
    }
    EXPECT_TRUE(including.empty()) << "include Controllers/Shared/RepositoryTabHost.h instead: "
                                   << ::testing::PrintToString(including);
}

TEST(LayersTest, LocalChangesReachTheTabThroughItsContext) {
    // The local changes view is one of the tab's panes: it reaches its tab through the tab's context and
    // the file refresh of Controllers/Shared, never through the tab's own folder or the views interface.
    const std::string views = "Controllers/Shared/TabViews.h";
    std::vector<std::string> including;
    for (const auto& [path, included] : sources().includes) {
        if (!path.starts_with("Controllers/Commit/"))
            continue;
        for (const std::string& header : included) {
            if (header == views || header.starts_with("Controllers/Repository/"))
                including.push_back(edgeName(path, header));
        }
    }
    EXPECT_TRUE(including.empty()) << "include Controllers/Shared/TabContext.h instead: "
                                   << ::testing::PrintToString(including);
}

TEST(LayersTest, TheSheetFrameworkIncludesNoFeatureSheet) {
    // Every feature sheet is built on the framework, so the framework reaches none of them: a piece that
    // two feature sheets share goes into the framework, or into a folder of its own below them.
    const std::string framework = "Controllers/SheetFramework/";
    ASSERT_TRUE(sources().includes.contains(framework + "TarnSheetController.h"));
    std::vector<std::string> including;
    for (const auto& [path, included] : sources().includes) {
        if (!path.starts_with(framework))
            continue;
        for (const std::string& header : included) {
            if (header.starts_with("Controllers/Sheets/"))
                including.push_back(edgeName(path, header));
        }
    }
    EXPECT_TRUE(including.empty()) << ::testing::PrintToString(including);
}

// "Controllers/Sheets/Branches/X.h" -> "Controllers/Sheets/Branches"; "AppDelegate.h" -> "".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The feature sheets as one folder: "Controllers/Sheets/Branches/X.h" and "Controllers/Sheets/X.h" ->
// "Controllers/Sheets"; every other file (the sheet framework's too) keeps its own folder.
std::string featureSheetsAsOneFolderOf(const std::string& path) {
    if (!path.starts_with("Controllers/Sheets/"))
        return folderOf(path);
    return "Controllers/Sheets";
}

using FolderEdges = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

// Between different folders of one layer, each file's folder as folder gives it: folder -> folder, with
// the includes that make each edge.
FolderEdges folderEdges(std::string (*folder)(const std::string&) = folderOf) {
    FolderEdges edges;
    for (const auto& [path, included] : sources().includes) {
        for (const std::string& header : included) {
            const std::string from = folder(path);
            const std::string to = folder(header);
            if (from != to && layerOf(path) == layerOf(header))
                edges[from][to].push_back(edgeName(path, header));
        }
    }
    return edges;
}

// The groups of folders that reach each other (strongly connected, more than one folder), each sorted.
std::vector<std::vector<std::string>> folderCycles(const FolderEdges& edges) {
    std::map<std::string, int> index;
    std::map<std::string, int> low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> groups;
    int next = 0;
    auto connect = [&](auto&& self, const std::string& folder) -> void {
        index[folder] = low[folder] = next++;
        stack.push_back(folder);
        onStack.insert(folder);
        if (const auto found = edges.find(folder); found != edges.end()) {
            for (const auto& [to, includes] : found->second) {
                if (!index.contains(to)) {
                    self(self, to);
                    low[folder] = std::min(low[folder], low[to]);
                } else if (onStack.contains(to)) {
                    low[folder] = std::min(low[folder], index[to]);
                }
            }
        }
        if (low[folder] != index[folder])
            return;
        std::vector<std::string> group;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            group.push_back(member);
        } while (member != folder);
        if (group.size() > 1) {
            std::sort(group.begin(), group.end());
            groups.push_back(group);
        }
    };
    for (const auto& [folder, targets] : edges) {
        if (!index.contains(folder))
            connect(connect, folder);
    }
    return groups;
}

std::string describe(const std::vector<std::string>& group, const FolderEdges& edges) {
    std::ostringstream text;
    text << ::testing::PrintToString(group) << " through";
    const std::set<std::string> members(group.begin(), group.end());
    for (const std::string& from : group) {
        if (const auto found = edges.find(from); found != edges.end()) {
            for (const auto& [to, includes] : found->second) {
                if (members.contains(to))
                    text << "\n  " << includes.front() << (includes.size() > 1 ? " (and more)" : "");
            }
        }
    }
    return text.str();
}

TEST(LayersTest, NoCycleBetweenFoldersOfALayer) {
    // Inside a layer the folders have an order too: shared pieces sit in a folder that the feature
    // folders include, never in a feature folder that another feature folder also needs.
    const FolderEdges edges = folderEdges();
    std::vector<std::string> cycles;
    for (const auto& group : folderCycles(edges))
        cycles.push_back(describe(group, edges));
    EXPECT_TRUE(cycles.empty()) << ::testing::PrintToString(cycles);
}

TEST(LayersTest, FeatureSheetsReachNoFolderThatOpensThem) {
    // The tab's panes, the local changes and the preferences open feature sheets, so a feature sheet
    // reaches none of their folders: what a sheet needs of them is an interface in Controllers/Shared or a
    // piece of the sheet framework, both below every folder that opens sheets. Taken as one folder, the
    // feature sheets are then in no cycle.
    ASSERT_EQ(featureSheetsAsOneFolderOf("Controllers/Sheets/Branches/CreateBranchWindowController.h"),
              "Controllers/Sheets");
    ASSERT_EQ(featureSheetsAsOneFolderOf("Controllers/Sheets/AskPassController.h"), "Controllers/Sheets");
    ASSERT_EQ(featureSheetsAsOneFolderOf("Controllers/SheetFramework/SheetHost.h"),
              "Controllers/SheetFramework");
    ASSERT_EQ(featureSheetsAsOneFolderOf("Controllers/Repository/TabWindow.h"), "Controllers/Repository");
    const FolderEdges edges = folderEdges(featureSheetsAsOneFolderOf);
    std::vector<std::string> cycles;
    for (const auto& group : folderCycles(edges))
        cycles.push_back(describe(group, edges));
    EXPECT_TRUE(cycles.empty()) << ::testing::PrintToString(cycles);
}

TEST(LayersTest, FolderCyclesAreFound) {
    // a -> b -> c -> a is one group; d only leads into it.
    FolderEdges edges;
    edges["A/a"]["A/b"] = {"A/a/x.h -> A/b/y.h"};
    edges["A/b"]["A/c"] = {"A/b/y.h -> A/c/z.h"};
    edges["A/c"]["A/a"] = {"A/c/z.h -> A/a/x.h"};
    edges["A/d"]["A/a"] = {"A/d/w.h -> A/a/x.h"};
    const auto groups = folderCycles(edges);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.front(), (std::vector<std::string>{"A/a", "A/b", "A/c"}));
    edges["A/c"].erase("A/a");
    EXPECT_TRUE(folderCycles(edges).empty());
}

TEST(LayersTest, LayerNamesOfPaths) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Models/Sha.h", "Models"},
        {"Extensions/Bt/CommitStore.h", "Extensions/Bt"},
        {"Extensions/Stopwatch.h", "Extensions/Foundation"},
        {"Git/Commands/Log/CommitMessages.h", "Git"},
        {"AppDelegate.h", ""},
    };
    for (const auto& [path, layer] : cases)
        EXPECT_EQ(layerOf(path), layer) << path;
    EXPECT_LT(rankOf("Models"), rankOf("Git"));
    EXPECT_LT(rankOf("Controls"), rankOf("UI"));
}

} // namespace
