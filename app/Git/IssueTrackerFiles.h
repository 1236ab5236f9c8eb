#pragma once

// The two files that hold a repository's issue-link rules, ".issuetracker" in the working tree (shared
// with the project) and "issuetracker" in the common git directory (this clone's own), in a restricted
// git-configuration syntax: one "[issuetracker "NAME"]" section per rule with a "regex" and a "url" key,
// every backslash of a value doubled. Reading accepts more than writing produces (trimmed lines, no spaces
// around "=", carriage returns, comments); problems in these hand-edited files are logged, never shown.
// Also the built-in rule for GitHub remotes. getBugtrackerDefinitions (declared with the collection) is
// defined here, on top of these. Any thread; no state between calls.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Models/BugtrackerCollection.h"

class GitModule;
class RepositoryRemotes;

namespace IssueTrackerFiles {

// The lines of the file that carry content: trimmed, neither empty nor starting with "#"; none when the
// file cannot be read.
QStringList readIssueTrackerLines(const QString& filePath);
// One rule as its file gives it, its pattern not yet compiled.
struct RuleText {
    QString name;
    QString regexString;
    QString urlString;

    friend bool operator==(const RuleText&, const RuleText&) = default;
};

// The complete rules of one file (name, pattern and address), in file order; empty for a missing file.
std::vector<RuleText> loadRuleTexts(const QString& filePath);
// The rules of one file whose patterns compile, in file order, each with the given level.
std::vector<BugtrackerLinkDefinition> loadIssues(const QString& filePath,
                                                 BugtrackerLinkDefinition::Level level);
// "Global GitHub rule" for the first GitHub remote with a web address; else no rule. Its level is system,
// which is never written.
std::vector<BugtrackerLinkDefinition> defaultBugtrackerDefinitions(const RepositoryRemotes& remotes);

QString sharedFilePath(const GitModule& gitModule);
QString localFilePath(const GitModule& gitModule);

QString issueTrackerSectionText(const BugtrackerLinkDefinition& definition);
// The header comment and every rule's section; none for no rules.
std::optional<QString> issueTrackerFileText(const std::vector<BugtrackerLinkDefinition>& definitions);
// Writes the text atomically, or removes the file when there is none. False (logged) when that failed.
bool writeIssueTrackerFile(const std::optional<QString>& text, const QString& filePath);
// The shared rules into ".issuetracker", the local ones into "issuetracker", leaving out rules without a
// name (their header could not be read back); a level without rules has no file. False when a file could not
// be written or removed.
bool saveBugtrackerDefinitions(const GitModule& gitModule,
                               const std::vector<BugtrackerLinkDefinition>& definitions);

} // namespace IssueTrackerFiles
