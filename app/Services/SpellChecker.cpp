/*
 * Checks words against a hunspell dictionary and reports the misspelt stretches of a text.
 * openInstalled() tries candidate file pairs through open(), which also records how the dictionary
 * encodes its words. From then on encode() and decode() convert between QString and those bytes
 * around the hunspell calls. misspelledRanges() splits the text at Unicode word boundaries and
 * passes the words that qualify to isCorrect().
 */
#include "Services/SpellChecker.h"

#include <vector>

#include <hunspell/hunspell.h>

#include <QFileInfo>
#include <QLocale>
#include <QTextBoundaryFinder>

struct SpellChecker::Handle {
    Hunhandle* hunspell = nullptr;
    bool utf8 = true;
    ~Handle() {
        // open() can drop a Handle whose Hunspell_create returned null.
        if (hunspell)
            Hunspell_destroy(hunspell);
    }
};

SpellChecker::SpellChecker(std::unique_ptr<Handle> handle)
    : handle_(std::move(handle)) {}

// Defaulted here and not in the header because unique_ptr needs the complete Handle to delete it.
SpellChecker::~SpellChecker() = default;

std::unique_ptr<SpellChecker> SpellChecker::open(const QString& affixPath, const QString& dictionaryPath) {
    // hunspell gives an empty dictionary rather than an error for missing files.
    if (!QFileInfo(affixPath).isFile() || !QFileInfo(dictionaryPath).isFile())
        return nullptr;
    auto handle = std::make_unique<Handle>();
    handle->hunspell = Hunspell_create(QFile::encodeName(affixPath).constData(),
                                       QFile::encodeName(dictionaryPath).constData());
    if (!handle->hunspell)
        return nullptr;
    const char* encoding = Hunspell_get_dic_encoding(handle->hunspell);
    // Spelling variants are folded before comparing: "utf-8" becomes "UTF-8", then "UTF8". A null
    // encoding leaves the flag false, which selects Latin-1.
    handle->utf8 = encoding && QByteArray(encoding).toUpper().replace('-', "") == "UTF8";
    // The constructor is private, so make_unique can't call it.
    return std::unique_ptr<SpellChecker>(new SpellChecker(std::move(handle)));
}

std::unique_ptr<SpellChecker> SpellChecker::openInstalled(const QString& localeName,
                                                          const QStringList& folders) {
    // The locale is tried in all folders before American English is tried in any, so a de_DE
    // dictionary in the last folder wins over en_US in the first.
    for (const QString& name : {localeName, QStringLiteral("en_US")}) {
        for (const QString& folder : folders) {
            const QString base = folder + QLatin1Char('/') + name;
            if (auto checker = open(base + QStringLiteral(".aff"), base + QStringLiteral(".dic")))
                return checker;
        }
    }
    return nullptr;
}

QStringList SpellChecker::dictionaryFolders() {
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/local/share/hunspell"),
            QStringLiteral("/usr/share/myspell/dicts"), QStringLiteral("/usr/share/myspell")};
}

SpellChecker* SpellChecker::shared() {
    // A failed search is kept too: a dictionary installed while the process runs isn't noticed
    // until the next start.
    static const std::unique_ptr<SpellChecker> checker =
        openInstalled(QLocale::system().name(), dictionaryFolders());
    return checker.get();
}

QByteArray SpellChecker::encode(const QString& word) const {
    return handle_->utf8 ? word.toUtf8() : word.toLatin1();
}

QString SpellChecker::decode(const char* bytes) const {
    return handle_->utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

bool SpellChecker::isCorrect(const QString& word) const {
    return Hunspell_spell(handle_->hunspell, encode(word).constData()) != 0;
}

QStringList SpellChecker::suggestions(const QString& word, int limit) const {
    char** list = nullptr;
    const int count = Hunspell_suggest(handle_->hunspell, &list, encode(word).constData());
    QStringList result;
    for (int i = 0; i < count && result.size() < limit; ++i)
        result.push_back(decode(list[i]));
    // The whole list is released by hunspell's own count, not by the number copied: with 12
    // suggestions and a limit of 8, all 12 are freed.
    if (list)
        Hunspell_free_list(handle_->hunspell, &list, count);
    return result;
}

std::vector<SpellChecker::Range> SpellChecker::misspelledRanges(const QString& text) const {
    std::vector<Range> ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        // Only a boundary that ends a word is of interest. In "teh cat" the boundaries are 3, 4
        // and 7; 3 and 7 end words, while 4 just closes the space.
        if (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem) {
            QString word = text.mid(start, end - start);
            // A trailing apostrophe belongs to the sentence, not to the word.
            while (word.endsWith(QLatin1Char('\'')))
                word.chop(1);
            // The size is taken after the apostrophes are cut, so a word reduced to one letter or
            // to nothing is skipped. A character stored as a surrogate pair also rules a word out,
            // since neither half counts as a letter.
            bool letters = word.size() > 1;
            for (const QChar c : word)
                if (!c.isLetter() && c != QLatin1Char('\'') && !c.isMark())
                    letters = false;
            if (letters && !isCorrect(word))
                ranges.push_back({start, word.size()});
        }
        // Moves on at each boundary, word or not, so that the next word doesn't begin with the
        // space before it.
        start = end;
    }
    return ranges;
}
