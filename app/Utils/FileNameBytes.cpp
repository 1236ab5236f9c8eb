/*
 * Converts file names between raw bytes and UTF-16 text without losing a byte. decode takes ASCII
 * eight bytes at a time, hands the rest to validSequence and turns each byte that this rejects
 * into a lone low surrogate. encode recognises those units through isEscape and restores the byte,
 * while displayed replaces them for reading. All of them rest on the same escape range, so
 * kEscapeBase and isEscape must change together. No state is kept between calls.
 */
#include "Utils/FileNameBytes.h"

#include <cstdint>
#include <cstring>

namespace FileNameBytes {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;
constexpr char16_t kReplacement = 0xFFFD;

bool isContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence that starts at bytes[index] and its code point; 0 when none does.
int validSequence(QByteArrayView bytes, qsizetype index, char32_t& codePoint) {
    const auto at = [&](qsizetype offset) { return static_cast<uint8_t>(bytes[index + offset]); };
    const qsizetype left = bytes.size() - index;
    const uint8_t lead = at(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    int length = 0;
    // The bounds of the second byte, which rule out overlong forms, surrogates and values above U+10FFFF.
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    // C0 and C1 could only begin overlong forms, and F5 to FF values above U+10FFFF, so they end
    // in the last branch together with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off by the end of the input is rejected before
    // at(1) could read past it.
    if (left < length || at(1) < low || at(1) > high)
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(at(i)))
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC, the
        // euro sign.
        codePoint = (codePoint << 6) | (at(i) & 0x3F);
    }
    return length;
}

constexpr qsizetype kWordBytes = sizeof(uint64_t);

bool isAsciiWord(const char* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    // The mask holds the top bit of each of the eight bytes, so the result does not depend on the
    // machine's byte order.
    return (word & 0x8080808080808080u) == 0;
}

bool isEscape(char16_t unit) {
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

} // namespace

qsizetype decode(QByteArrayView bytes, char16_t* units) {
    qsizetype count = 0;
    for (qsizetype index = 0; index < bytes.size();) {
        // Nearly every byte of nearly every name is ASCII, which is itself: eight at a time while they are.
        if (index + kWordBytes <= bytes.size() && isAsciiWord(bytes.data() + index)) {
            for (qsizetype end = index + kWordBytes; index < end; ++index)
                units[count++] = static_cast<uint8_t>(bytes[index]);
            continue;
        }
        char32_t codePoint = 0;
        const int length = validSequence(bytes, index, codePoint);
        if (length == 0) {
            // Only one byte is consumed, and decoding resumes at the next, which may begin a valid
            // sequence: E2 82 41 gives U+DCE2, U+DC82 and "A". ASCII bytes never come here, since
            // validSequence accepts them.
            units[count++] = static_cast<char16_t>(kEscapeBase + static_cast<uint8_t>(bytes[index]));
            ++index;
            continue;
        }
        if (QChar::requiresSurrogates(codePoint)) {
            units[count++] = QChar::highSurrogate(codePoint);
            units[count++] = QChar::lowSurrogate(codePoint);
        } else {
            units[count++] = static_cast<char16_t>(codePoint);
        }
        index += length;
    }
    return count;
}

QString decode(QByteArrayView bytes) {
    bool ascii = true;
    for (const char byte : bytes)
        ascii = ascii && static_cast<uint8_t>(byte) < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes.data(), bytes.size());
    QString name(bytes.size(), Qt::Uninitialized);
    name.truncate(decode(bytes, reinterpret_cast<char16_t*>(name.data())));
    return name;
}

QByteArray encode(QStringView name) {
    bool plain = true;
    for (const QChar unit : name)
        plain = plain && !unit.isSurrogate();
    if (plain)
        return name.toUtf8();
    QByteArray bytes;
    // A single unit needs at most three bytes and a surrogate pair four for its two units, so the
    // buffer need not grow.
    bytes.reserve(name.size() * 3);
    for (qsizetype index = 0; index < name.size(); ++index) {
        const char16_t unit = name[index].unicode();
        if (isEscape(unit)) {
            bytes.append(static_cast<char>(unit - kEscapeBase));
        } else if (QChar::isHighSurrogate(unit) && index + 1 < name.size() &&
                   QChar::isLowSurrogate(name[index + 1].unicode())) {
            bytes.append(name.mid(index, 2).toUtf8());
            ++index;
        } else if (QChar::isSurrogate(unit)) {
            bytes.append(QStringView(&kReplacement, 1).toUtf8());
        } else {
            bytes.append(QStringView(&unit, 1).toUtf8());
        }
    }
    return bytes;
}

QString displayed(QStringView name) {
    QString shown = name.toString();
    // A pair is stepped over whole because its low half can lie in the escape range: U+1F480 is
    // D83D DC80, and looking at DC80 alone would take it for an escaped byte. encode consumes
    // pairs whole for the same reason.
    for (qsizetype index = 0; index < shown.size(); ++index) {
        if (shown[index].isHighSurrogate() && index + 1 < shown.size() && shown[index + 1].isLowSurrogate())
            ++index;
        else if (isEscape(shown[index].unicode()))
            shown[index] = QChar(kReplacement);
    }
    return shown;
}

} // namespace FileNameBytes
