/*
 * Converts git object ids between hex text and five 32-bit words. Both parsing overloads hand a
 * size and a character accessor to one template, so UTF-16 and byte text share the same digit
 * loop. The strict entry point checks length and alphabet first and then uses that same parser, so
 * the two paths cannot disagree on a value.
 */
#include "Models/Sha.h"

#include <array>
#include <cstdio>

namespace {

// The value of a hex digit of either case, or -1.
int hexDigitValue(char16_t character) {
    if (character >= u'0' && character <= u'9')
        return character - u'0';
    if (character >= u'a' && character <= u'f')
        return character - u'a' + 10;
    if (character >= u'A' && character <= u'F')
        return character - u'A' + 10;
    return -1;
}

// unitAt(i) gives the i-th character of a text of size characters.
template <typename UnitAt> Sha parseDigits(size_t size, UnitAt unitAt) {
    // This check comes before the loop because unitAt does no bounds check of its own.
    if (size < 40)
        return Sha{};
    std::array<uint32_t, 5> words{};
    for (size_t index = 0; index < 40; ++index) {
        const int digit = hexDigitValue(unitAt(index));
        if (digit < 0)
            return Sha{};
        // Eight digits fill one word, the first ending up in the top four bits: "4b825dc6" becomes
        // s0 = 0x4b825dc6.
        words[index / 8] = (words[index / 8] << 4) | static_cast<uint32_t>(digit);
    }
    return Sha{words[0], words[1], words[2], words[3], words[4]};
}

} // namespace

std::optional<Sha> Sha::fromHexString(QStringView text) {
    if (text.size() != 40)
        return std::nullopt;
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (!((unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f')))
            return std::nullopt;
    }
    return parsing(text);
}

Sha Sha::parsing(QStringView text) {
    return parseDigits(static_cast<size_t>(text.size()),
                       [&](size_t index) { return text[static_cast<qsizetype>(index)].unicode(); });
}

Sha Sha::parsing(std::string_view text) {
    return parseDigits(text.size(), [&](size_t index) {
        return static_cast<char16_t>(static_cast<unsigned char>(text[index]));
    });
}

const Sha& Sha::emptyTree() {
    // Dereferenced without a check because the literal is 40 lower-case digits, which
    // fromHexString accepts.
    static const Sha tree = *fromHexString(u"4b825dc642cb6eb9a060e54bf8d69288fbee4904");
    return tree;
}

QString Sha::hexString() const {
    char text[41];
    // The zero padding keeps leading zeros, so each word gives exactly eight digits; the 41st char
    // holds the terminator.
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x%08x", s0, s1, s2, s3, s4);
    return QString::fromLatin1(text, 40);
}

QString Sha::shortHexString() const {
    char text[8];
    // Shifting drops the eighth digit: 0x4b825dc6 becomes 0x4b825dc and prints as "4b825dc".
    std::snprintf(text, sizeof text, "%07x", s0 >> 4);
    return QString::fromLatin1(text, 7);
}
