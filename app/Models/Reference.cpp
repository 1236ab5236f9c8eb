/*
 * Turns full reference names into typed, immutable objects and gives those objects an order and an
 * equality. Reference::make picks the type by prefix and hands remote and bisect names to helpers
 * that cut them into further parts; a name that fits nowhere ends as a null pointer, which callers
 * must test for. compare and operator== look at the same fields, namely the full name, the commit
 * handle and, for two local branches, the active flag and the upstream.
 */
#include "Models/Reference.h"

#include <QTextBoundaryFinder>

#include "Extensions/Foundation/TextOrdering.h"

namespace {

// The closing slash belongs to each prefix: cutting off prefix.size() characters then leaves a
// short name without a leading slash, and "refs/headsets" does not pass for a branch.
const QString kHeadsPrefix = QStringLiteral("refs/heads/");
const QString kTagsPrefix = QStringLiteral("refs/tags/");
const QString kRemotesPrefix = QStringLiteral("refs/remotes/");
const QString kBisectPrefix = QStringLiteral("refs/bisect/");

// The text without its last count user-perceived characters, or empty when it has no more than that.
QString droppingLastCharacters(const QString& text, int count) {
    // Stepping by grapheme keeps a surrogate pair or a letter with combining marks whole; the
    // positions are still QChar indexes, as left() needs.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    for (int dropped = 0; dropped < count; ++dropped) {
        // The new position is 0 at the start of the text and -1 beyond it, so "abc" with count 3
        // steps through 2, 1 and 0 and gives the empty string.
        if (finder.toPreviousBoundary() <= 0)
            return QString();
    }
    return text.left(finder.position());
}

qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and returns -1 once past the end, so an empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

std::shared_ptr<const Reference> makeBisectMark(const QString& fullReference, OidHandle oidHandle,
                                                QDateTime committerDate) {
    // Needs a name that starts with kBisectPrefix, which Reference::make has checked before it
    // calls.
    QString name = fullReference.mid(kBisectPrefix.size());
    // A term, a hyphen and a 40-digit id keep the term, the hyphen and 7 digits.
    QString abbreviated = graphemeCount(name) >= 33 ? droppingLastCharacters(name, 33) : name;
    // Bad is the fallback: a term that begins with none of "good", "old" or "skip" counts as bad.
    // For "good-" and 40 digits, 45 characters less 33 leave 12, the term with its hyphen and 7
    // digits.
    BisectMark::Kind kind = BisectMark::Kind::bad;
    if (abbreviated.startsWith(QLatin1String("good")) || abbreviated.startsWith(QLatin1String("old")))
        kind = BisectMark::Kind::good;
    else if (abbreviated.startsWith(QLatin1String("skip")))
        kind = BisectMark::Kind::skip;
    return std::make_shared<BisectMark>(oidHandle, fullReference, std::move(name), std::move(committerDate),
                                        kind, std::move(abbreviated));
}

} // namespace

std::shared_ptr<const Reference> Reference::make(const QString& fullReference, OidHandle oidHandle,
                                                 QDateTime committerDate, bool isActive,
                                                 std::optional<QString> upstreamFullReference) {
    // No prefix is the start of another, so the order of these tests does not matter. Each branch
    // returns, so the date is moved from at most once.
    if (fullReference.startsWith(kHeadsPrefix))
        return std::make_shared<LocalBranch>(oidHandle, fullReference, fullReference.mid(kHeadsPrefix.size()),
                                             std::move(committerDate), isActive,
                                             std::move(upstreamFullReference));
    if (fullReference.startsWith(kTagsPrefix))
        return std::make_shared<Tag>(oidHandle, fullReference, fullReference.mid(kTagsPrefix.size()),
                                     std::move(committerDate));
    if (fullReference.startsWith(kRemotesPrefix))
        return RemoteBranch::make(fullReference, oidHandle, std::move(committerDate));
    if (fullReference.startsWith(kBisectPrefix))
        return makeBisectMark(fullReference, oidHandle, std::move(committerDate));
    return nullptr;
}

std::weak_ordering Reference::compare(const Reference& left, const Reference& right) {
    // The first field that differs decides; the later ones are read only on a tie.
    if (const auto names = localizedNumericCompare(left.fullReference_, right.fullReference_); names != 0)
        return names;
    if (left.oidHandle_ != right.oidHandle_)
        return left.oidHandle_ <=> right.oidHandle_;
    // The casts give null for other kinds, and a tie on name and handle is then final.
    const auto* leftBranch = dynamic_cast<const LocalBranch*>(&left);
    const auto* rightBranch = dynamic_cast<const LocalBranch*>(&right);
    if (!leftBranch || !rightBranch)
        return std::weak_ordering::equivalent;
    if (leftBranch->isActive() != rightBranch->isActive())
        return leftBranch->isActive() ? std::weak_ordering::greater : std::weak_ordering::less;
    const auto& leftUpstream = leftBranch->upstreamFullReference();
    const auto& rightUpstream = rightBranch->upstreamFullReference();
    if (leftUpstream.has_value() != rightUpstream.has_value())
        return leftUpstream ? std::weak_ordering::greater : std::weak_ordering::less;
    if (!leftUpstream)
        return std::weak_ordering::equivalent;
    // Reached only when both upstreams are set, so both dereferences hold a value.
    return plainTextCompare(*leftUpstream, *rightUpstream);
}

bool operator==(const Reference& left, const Reference& right) {
    // Names must match exactly here, while compare orders them by the locale's rules.
    if (left.oidHandle_ != right.oidHandle_ || left.fullReference_ != right.fullReference_)
        return false;
    const auto* leftBranch = dynamic_cast<const LocalBranch*>(&left);
    const auto* rightBranch = dynamic_cast<const LocalBranch*>(&right);
    if (leftBranch && rightBranch)
        return leftBranch->isActive() == rightBranch->isActive() &&
               leftBranch->upstreamFullReference() == rightBranch->upstreamFullReference();
    return true;
}

std::optional<QString> LocalBranch::upstreamRemote() const {
    if (!upstreamFullReference_)
        return std::nullopt;
    // For "refs/remotes/origin/feature/x" the prefix is at 0, start is 13 and the slash is at 19,
    // so 6 characters, "origin", are returned. An upstream such as "refs/heads/main" gives -1 and
    // no remote.
    const qsizetype prefix = upstreamFullReference_->indexOf(kRemotesPrefix);
    if (prefix < 0)
        return std::nullopt;
    const qsizetype start = prefix + kRemotesPrefix.size();
    const qsizetype slash = upstreamFullReference_->indexOf(u'/', start);
    if (slash < 0)
        return std::nullopt;
    return upstreamFullReference_->mid(start, slash - start);
}

std::shared_ptr<const RemoteBranch> RemoteBranch::make(const QString& fullReference, OidHandle oidHandle,
                                                       QDateTime committerDate) {
    const qsizetype prefix = fullReference.indexOf(kRemotesPrefix);
    if (prefix < 0)
        return nullptr;
    // "refs/remotes/origin/feature/x" leaves "origin/feature/x"; the first slash, at 6, splits it
    // into "origin" and "feature/x".
    QString rest = fullReference.mid(prefix + kRemotesPrefix.size());
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0)
        return nullptr;
    // Both parts are copied out before rest itself is moved into the object as its name.
    QString remote = rest.left(slash);
    QString shortName = rest.mid(slash + 1);
    return std::make_shared<RemoteBranch>(oidHandle, fullReference, std::move(rest), std::move(committerDate),
                                          std::move(remote), std::move(shortName));
}

// Two entries made at different moments carry different dates but still compare equal for the same
// handle, since operator== ignores the date.
HeadReference::HeadReference(OidHandle headOidHandle)
    : Reference(headOidHandle, QStringLiteral("HEAD"), QStringLiteral("HEAD"), QDateTime::currentDateTime()) {
}
