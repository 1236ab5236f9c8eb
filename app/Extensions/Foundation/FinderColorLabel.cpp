#include "Extensions/Foundation/FinderColorLabel.h"

#include <cerrno>

#include <QSet>

#include "Platform/ExtendedAttributes.h"

namespace FinderColorLabel {

const QStringList& fileLabels() {
    static const QStringList labels{
        QStringLiteral("None"), QStringLiteral("Gray"),   QStringLiteral("Green"), QStringLiteral("Purple"),
        QStringLiteral("Blue"), QStringLiteral("Yellow"), QStringLiteral("Red"),   QStringLiteral("Orange")};
    return labels;
}

int labelNumber(TabColor color) {
    switch (color) {
    case TabColor::none:
        return 0;
    case TabColor::red:
        return 6;
    case TabColor::orange:
        return 7;
    case TabColor::yellow:
        return 5;
    case TabColor::green:
        return 2;
    case TabColor::blue:
        return 4;
    case TabColor::purple:
        return 3;
    case TabColor::graphite:
        return 1;
    }
    return 0;
}

QString labelName(TabColor color) {
    const int number = labelNumber(color);
    if (color == TabColor::none || number >= fileLabels().size())
        return QStringLiteral("None");
    return fileLabels()[number];
}

std::optional<QColor> labelColor(int labelNumber) {
    switch (labelNumber) {
    case 1:
        return QColor(142, 142, 147);
    case 2:
        return QColor(52, 199, 89);
    case 3:
        return QColor(175, 82, 222);
    case 4:
        return QColor(0, 122, 255);
    case 5:
        return QColor(255, 204, 0);
    case 6:
        return QColor(255, 59, 48);
    case 7:
        return QColor(255, 149, 0);
    default:
        return std::nullopt;
    }
}

namespace {

QStringList parseTags(const QByteArray& value) {
    QStringList result;
    for (const QString& tag : QString::fromUtf8(value).split(QLatin1Char(','))) {
        if (!tag.isEmpty())
            result.append(tag);
    }
    return result;
}

// None when the attribute exists but cannot be read.
std::optional<QStringList> readTags(const QString& path) {
    const auto value = ExtendedAttributes::read(path, kTagsAttribute);
    if (!value) {
        // No tags can live where attributes cannot.
        if (value.error() == ENOTSUP || value.error() == ENOENT)
            return QStringList();
        return std::nullopt;
    }
    return *value ? parseTags(**value) : QStringList();
}

} // namespace

QStringList tags(const QString& path) {
    return readTags(path).value_or(QStringList());
}

bool setTags(const QString& path, const QStringList& tags) {
    if (tags.isEmpty())
        return ExtendedAttributes::remove(path, kTagsAttribute).has_value();
    return ExtendedAttributes::write(path, kTagsAttribute, tags.join(QLatin1Char(',')).toUtf8()).has_value();
}

std::optional<int> labelNumber(const QString& path) {
    const QStringList fileTags = tags(path);
    for (qsizetype index = fileTags.size() - 1; index >= 0; --index) {
        const qsizetype number = fileLabels().indexOf(fileTags[index]);
        if (number > 0)
            return static_cast<int>(number);
    }
    return std::nullopt;
}

std::optional<QColor> labelColor(const QString& path) {
    const std::optional<int> number = labelNumber(path);
    return number ? labelColor(*number) : std::nullopt;
}

bool setFinderColorLabel(const QString& path, TabColor color) {
    const QSet<QString> labelNames(fileLabels().begin(), fileLabels().end());
    // Tags that are there but cannot be read would be lost by the write.
    const std::optional<QStringList> existing = readTags(path);
    if (!existing)
        return false;
    QStringList kept;
    for (const QString& tag : *existing) {
        if (!labelNames.contains(tag))
            kept.append(tag);
    }
    if (color != TabColor::none)
        kept.append(labelName(color));
    return setTags(path, kept);
}

} // namespace FinderColorLabel
