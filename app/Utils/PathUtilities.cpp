/*
 * Compares paths as text, component by component, without touching the file system: from the front
 * to build a relative path, from the back to find what tells two paths apart. In both, "." and
 * ".." are ordinary components and letter case counts. Image files are recognised by the end of
 * the name alone.
 */
#include "Utils/PathUtilities.h"

#include <QStringList>

namespace {

// The components of a path; an absolute path starts with "/".
QStringList pathComponents(const QString& path) {
    // Skipping empty parts makes doubled and trailing slashes vanish; the root is put back as its
    // own component, so two absolute paths have at least that in common.
    QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (path.startsWith(QLatin1Char('/')))
        components.prepend(QStringLiteral("/"));
    return components;
}

} // namespace

QString PathUtilities::relativePath(const QString& target, const QString& base, const QString& prefix) {
    const QStringList targetComponents = pathComponents(target);
    const QStringList baseComponents = pathComponents(base);
    if (targetComponents.size() < baseComponents.size())
        return target;
    qsizetype common = 0;
    // Checking the size of base is enough, as target has at least as many components here.
    while (common < baseComponents.size() && targetComponents[common] == baseComponents[common])
        ++common;
    if (common == 0)
        return target;
    QString relative = prefix;
    // One step up for each base component left over: /a/b/c from /a/d shares "/" and "a", giving
    // prefix + "../b/c".
    for (qsizetype i = common; i < baseComponents.size(); ++i)
        relative += QStringLiteral("../");
    relative += targetComponents.mid(common).join(QLatin1Char('/'));
    return relative;
}

std::pair<std::optional<QString>, std::optional<QString>>
PathUtilities::distinguishingPathComponents(const QString& first, const QString& second) {
    const auto components = [](const QString& path) {
        qsizetype start = 0;
        qsizetype end = path.size();
        while (start < end && path[start] == QLatin1Char('/'))
            ++start;
        while (end > start && path[end - 1] == QLatin1Char('/'))
            --end;
        return path.mid(start, end - start).split(QLatin1Char('/'));
    };
    const QStringList a = components(first);
    const QStringList b = components(second);
    qsizetype i = a.size() - 1;
    qsizetype j = b.size() - 1;
    for (; i >= 0 && j >= 0; --i, --j) {
        if (a[i] != b[j])
            return {a[i], b[j]};
    }
    // The shorter path is the tail of the longer: "x/app" against "app" gives "x" and nothing.
    if (j < 0 && i >= 0)
        return {a[i], std::nullopt};
    if (i < 0 && j >= 0)
        return {std::nullopt, b[j]};
    return {std::nullopt, std::nullopt};
}

bool isImageFile(const QString& path) {
    static const char* const kExtensions[] = {".bmp", ".heic", ".gif",  ".png",  ".jpg", ".jpeg",
                                              ".ico", ".pdf",  ".webp", ".avif", ".tga", ".svg"};
    const QString lower = path.toLower();
    for (const char* extension : kExtensions) {
        if (lower.endsWith(QLatin1String(extension)))
            return true;
    }
    return false;
}
