/*
 * Splits paragraphs into words and lays them out again greedily, each line taking words until the
 * next would not fit; separately, cuts text into line ranges that cover it without gaps.
 */
#include "Extensions/Foundation/TextWrapping.h"

namespace {

QStringList words(const QString& paragraph) {
    QStringList result;
    qsizetype start = -1;
    // The loop runs one step past the last character so that a word reaching the end is closed
    // like the others.
    for (qsizetype index = 0; index <= paragraph.size(); ++index) {
        const bool separator = index == paragraph.size() || paragraph.at(index).isSpace();
        if (separator) {
            if (start >= 0)
                result.append(paragraph.mid(start, index - start));
            start = -1;
        } else if (start < 0) {
            start = index;
        }
    }
    return result;
}

qsizetype characterCount(const QString& word) {
    // A word of n characters has n + 1 boundaries, both ends counted.
    return Strings::characterBoundaries(word).size() - 1;
}

} // namespace

QString wrapText(const QString& text, int width) {
    QString result;
    const QStringList paragraphs = text.split(QStringLiteral("\n\n"));
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        const QStringList paragraphWords = words(paragraphs[index]);
        if (paragraphWords.isEmpty())
            continue;
        if (index > 0)
            result += QStringLiteral("\n\n");
        // A paragraph's first word always begins its first line, however long; every line holds at most
        // width characters unless one word alone is longer.
        qsizetype lineLength = -1;
        for (const QString& word : paragraphWords) {
            const qsizetype length = characterCount(word);
            // A negative length marks a paragraph without a word yet. The 1 below is the space
            // before the word: at width 5, "aa bb cc" fills a line with 2 + 1 + 2 = 5, then "cc"
            // would make it 8 and starts the next line.
            if (lineLength < 0) {
                lineLength = length;
            } else if (lineLength + 1 + length > width) {
                result += QLatin1Char('\n');
                lineLength = length;
            } else {
                result += QLatin1Char(' ');
                lineLength += 1 + length;
            }
            result += word;
        }
    }
    return result;
}

QList<Strings::TextRange> lineRanges(const QString& string) {
    QList<Strings::TextRange> ranges;
    qsizetype start = 0;
    for (qsizetype index = 0; index < string.size(); ++index) {
        if (string.at(index) == QLatin1Char('\n')) {
            // "a\nb" gives {0, 2} here and {2, 1} after the loop.
            ranges.append({start, index + 1 - start});
            start = index + 1;
        }
    }
    ranges.append({start, string.size() - start});
    return ranges;
}
