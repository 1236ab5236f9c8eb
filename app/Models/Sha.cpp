#include "Models/Sha.h"

#include <cstdio>

std::optional<Sha> Sha::fromHexString(QStringView text) {
    if (text.size() != 40)
        return std::nullopt;
    std::array<uint32_t, 5> words{};
    for (qsizetype index = 0; index < 40; ++index) {
        const char16_t character = text[index].unicode();
        uint32_t digit = 0;
        if (character >= u'0' && character <= u'9')
            digit = character - u'0';
        else if (character >= u'a' && character <= u'f')
            digit = character - u'a' + 10;
        else
            return std::nullopt;
        words[index / 8] = (words[index / 8] << 4) | digit;
    }
    return Sha{words[0], words[1], words[2], words[3], words[4]};
}

QString Sha::hexString() const {
    char text[41];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x%08x", s0, s1, s2, s3, s4);
    return QString::fromLatin1(text, 40);
}

QString Sha::shortHexString() const {
    char text[8];
    std::snprintf(text, sizeof text, "%07x", s0 >> 4);
    return QString::fromLatin1(text, 7);
}
