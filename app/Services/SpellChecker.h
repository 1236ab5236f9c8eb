#pragma once

// Spell checking of the commit message editors through the hunspell library: one dictionary for the
// process, the system locale's when it is installed, else American English, looked up in the folders
// where distributions install hunspell dictionaries. Without a dictionary every word counts as correct.
// Main thread.

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

class SpellChecker {
public:
    // Opens the dictionary from its two files; none when they cannot be loaded.
    static std::unique_ptr<SpellChecker> open(const QString& affixPath, const QString& dictionaryPath);
    // The dictionary for the locale name ("en_US"), looked for in folders; none when none is there.
    static std::unique_ptr<SpellChecker> openInstalled(const QString& localeName, const QStringList& folders);
    // The process's checker, opened on first use; null without a dictionary.
    static SpellChecker* shared();
    // The folders searched for dictionaries.
    static QStringList dictionaryFolders();

    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    bool isCorrect(const QString& word) const;
    // At most limit replacements for a misspelt word, best first.
    QStringList suggestions(const QString& word, int limit = 8) const;

    // Where a text has words to check: each word's start and length in UTF-16 units. Words with digits
    // and single letters are passed over.
    struct Range {
        qsizetype start = 0;
        qsizetype length = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };
    std::vector<Range> misspelledRanges(const QString& text) const;

private:
    struct Handle;
    explicit SpellChecker(std::unique_ptr<Handle> handle);
    QByteArray encode(const QString& word) const;
    QString decode(const char* bytes) const;

    std::unique_ptr<Handle> handle_;
};
