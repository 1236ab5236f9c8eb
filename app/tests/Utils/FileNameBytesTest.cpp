#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Utils/FileNameBytes.h"

namespace {

QByteArray bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string hex(const QByteArray& data) {
    return data.toHex(' ').toStdString();
}

// Every byte string comes back as itself, and the name it gives holds exactly the expected UTF-16 units:
// valid UTF-8 as its characters, every byte outside valid UTF-8 as U+DC00 plus that byte.
TEST(FileNameBytesTest, EveryByteStringComesBackAsItself) {
    struct Case {
        std::string bytes;
        std::u16string name;
    };
    const std::vector<Case> cases = {
        {"", u""},
        {"plain.txt", u"plain.txt"},
        {"caf\xc3\xa9.txt", u"caf\u00e9.txt"},
        {"\xe2\x82\xac", u"\u20ac"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
        {"\xef\xbf\xbd", u"\uFFFD"},
        {"bad\xff\xfename.txt", u"bad\xdcff\xdcfename.txt"},
        {"\x80", u"\xdc80"},
        {"a\x80", u"a\xdc80"},
        // Overlong forms of "/" and NUL-free ASCII.
        {"\xc0\xaf", u"\xdcc0\xdcaf"},
        {"\xe0\x80\xaf", u"\xdce0\xdc80\xdcaf"},
        {"\xf0\x80\x80\xaf", u"\xdcf0\xdc80\xdc80\xdcaf"},
        // Truncated sequences, at the end and before a valid character.
        {"\xc3", u"\xdcc3"},
        {"\xe2\x82", u"\xdce2\xdc82"},
        {"\xf0\x9f\x98", u"\xdcf0\xdc9f\xdc98"},
        {"\xe2\x82x", u"\xdce2\xdc82x"},
        {"\xc3\xc3\xa9", u"\xdcc3\u00e9"},
        // Encoded surrogates, among them the very units that escape bytes.
        {"\xed\xb2\x80", u"\xdced\xdcb2\xdc80"},
        {"\xed\xa0\x80\xed\xb0\x80", u"\xdced\xdca0\xdc80\xdced\xdcb0\xdc80"},
        // Above U+10FFFF and bytes that never start a sequence.
        {"\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"},
        {"\xf5\xf8\xfc", u"\xdcf5\xdcf8\xdcfc"},
        {"\xc1\xbf", u"\xdcc1\xdcbf"},
        // Longer names, whose ASCII is taken eight bytes at a time: sequences across and at those bounds.
        {"folder/sub/caf\xc3\xa9/plain.txt", u"folder/sub/caf\u00e9/plain.txt"},
        {"0123456\xe2\x82\xac"
         "0123456789",
         u"0123456\u20ac0123456789"},
        {"01234567\xc3", u"01234567\xdcc3"},
        {"01234567\xff"
         "01234567",
         u"01234567\xdcff"
         u"01234567"},
    };
    for (const Case& c : cases) {
        const QByteArray input = bytes(c.bytes);
        SCOPED_TRACE(hex(input));
        const QString name = FileNameBytes::decode(input);
        EXPECT_EQ(name, QString::fromUtf16(c.name.data(), static_cast<qsizetype>(c.name.size())));
        EXPECT_EQ(hex(FileNameBytes::encode(name)), hex(input));
        std::u16string units(c.bytes.size(), u'\0');
        units.resize(static_cast<size_t>(FileNameBytes::decode(input, units.data())));
        EXPECT_EQ(units, c.name);
    }
}

// Names that differ only in bytes that are not UTF-8 stay different, also from the replacement character
// that a lossy decoding would give both.
TEST(FileNameBytesTest, NamesDifferingOnlyInInvalidBytesStayApart) {
    const QString first = FileNameBytes::decode(bytes("bad\xff.txt"));
    const QString second = FileNameBytes::decode(bytes("bad\xfe.txt"));
    const QString replaced = FileNameBytes::decode(bytes("bad\xef\xbf\xbd.txt"));
    EXPECT_NE(first, second);
    EXPECT_NE(first, replaced);
    EXPECT_NE(second, replaced);
    EXPECT_EQ(FileNameBytes::displayed(first), replaced);
    EXPECT_EQ(FileNameBytes::displayed(second), replaced);
}

// Every two-byte string, so that each lead byte meets each following byte.
TEST(FileNameBytesTest, AllTwoByteStringsComeBack) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            QByteArray input;
            input.append(static_cast<char>(first));
            input.append(static_cast<char>(second));
            ASSERT_EQ(FileNameBytes::encode(FileNameBytes::decode(input)), input) << hex(input);
        }
    }
}

// What is shown: escaped bytes as U+FFFD, characters (those beyond the first plane too) as they are.
TEST(FileNameBytesTest, ShownNamesReplaceOnlyEscapedBytes) {
    EXPECT_EQ(FileNameBytes::displayed(FileNameBytes::decode(bytes("bad\xff\xfename.txt"))),
              QStringLiteral(u"bad\uFFFD\uFFFDname.txt"));
    const QString emoji = FileNameBytes::decode(bytes("\xf0\x9f\x98\x80\xff"));
    EXPECT_EQ(FileNameBytes::displayed(emoji), QStringLiteral(u"\U0001F600\uFFFD"));
    // U+1F600's low surrogate is U+DE00, outside the escapes; U+10380's is U+DF80, also outside; a pair
    // whose low half lies in the escapes' range (U+10080, D800 DC80) stays whole.
    const QString pair = FileNameBytes::decode(bytes("\xf0\x90\x82\x80"));
    EXPECT_EQ(pair, QStringLiteral(u"\U00010080"));
    EXPECT_EQ(FileNameBytes::displayed(pair), pair);
    EXPECT_EQ(FileNameBytes::encode(pair), bytes("\xf0\x90\x82\x80"));
}

} // namespace
