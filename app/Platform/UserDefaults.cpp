/*
 * Holds the settings as two JSON objects, the user's values and the registered defaults, and
 * converts between JSON and Qt types at the edges. Typed reads go through lookup, which tries the
 * user's values first. A change edits the values under mutex_, raises version_ and wakes the
 * writer thread, which saves a snapshot of the whole store with the lock released. synchronize
 * compares version counters to learn when a change has reached the file. Notices are posted after
 * the lock is given back.
 */
#include "Platform/UserDefaults.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "Platform/AtomicFile.h"
#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/StoredFileProblems.h"

using nlohmann::json;

namespace {

// JSON has no date type: a date is an object with this one key and an ISO 8601 text in UTC.
constexpr const char* kDateKey = "$date";

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The key must stand alone: an object with "$date" and a second key stays an ordinary dictionary.
bool isDate(const json& value) {
    return value.is_object() && value.size() == 1 && value.contains(kDateKey) && value[kDateKey].is_string();
}

// A text at 12:00 with the offset +02:00 comes back as 10:00 UTC; a text without an offset is
// taken as local time first.
std::optional<QDateTime> dateFrom(const json& value) {
    if (!isDate(value))
        return std::nullopt;
    QDateTime date = QDateTime::fromString(fromUtf8(value[kDateKey].get<std::string>()), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

// Converts recursively and gives no value for a type the store cannot hold. One such element,
// however deep, refuses the whole array or dictionary, so nothing is ever stored in part.
std::optional<json> toJson(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return json(value.toBool());
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return json(static_cast<int64_t>(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return json(static_cast<uint64_t>(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // JSON cannot hold these; refusing them keeps the file readable.
        if (!std::isfinite(number))
            return std::nullopt;
        return json(number);
    }
    case QMetaType::QString:
        return json(utf8(value.toString()));
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return std::nullopt;
        // The inner braces start with a string, so nlohmann::json builds an object with one member
        // here, not an array.
        return json{{kDateKey, utf8(date.toUTC().toString(Qt::ISODateWithMs))}};
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        json array = json::array();
        for (const QVariant& element : value.toList()) {
            std::optional<json> converted = toJson(element);
            if (!converted)
                return std::nullopt;
            array.push_back(std::move(*converted));
        }
        return array;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        json object = json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            std::optional<json> converted = toJson(it.value());
            if (!converted)
                return std::nullopt;
            object[utf8(it.key())] = std::move(*converted);
        }
        return object;
    }
    default:
        return std::nullopt;
    }
}

// The way back from toJson, with integers widened to 64 bits: an int stored as 5 returns as a
// qint64.
QVariant toVariant(const json& value) {
    switch (value.type()) {
    case json::value_t::boolean:
        return value.get<bool>();
    case json::value_t::number_integer:
        return static_cast<qint64>(value.get<int64_t>());
    // The parser marks every integer without a minus sign as unsigned, so a 42 read from the file
    // arrives here and still has to come back as qint64. Only numbers from 9223372036854775808 up
    // stay quint64.
    case json::value_t::number_unsigned: {
        const uint64_t number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(std::numeric_limits<qint64>::max()))
            return static_cast<qint64>(number);
        return static_cast<quint64>(number);
    }
    case json::value_t::number_float:
        return value.get<double>();
    case json::value_t::string:
        return fromUtf8(value.get<std::string>());
    case json::value_t::array: {
        QVariantList list;
        list.reserve(static_cast<qsizetype>(value.size()));
        for (const json& element : value)
            list.append(toVariant(element));
        return list;
    }
    case json::value_t::object: {
        // Dates are objects too and must be tried first; one whose text does not parse falls
        // through and is returned as a map.
        if (std::optional<QDateTime> date = dateFrom(value))
            return *date;
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it)
            map.insert(fromUtf8(it.key()), toVariant(it.value()));
        return map;
    }
    // A JSON null becomes an invalid QVariant, which hasValueForKey takes as no value.
    default:
        return {};
    }
}

// The conversion shared by the numeric reads: true gives 1.0, the text " 12.5 " gives 12.5, and
// "abc", an array or an object gives no value.
std::optional<double> numberFrom(const json& value) {
    if (value.is_boolean())
        return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double number = fromUtf8(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

} // namespace

UserDefaults::UserDefaults(QString filePath)
    : filePath_(std::move(filePath)) {
    // The logger and the notification centre must outlive the shared store, whose last write may log
    // and report a failure at exit.
    Log::logger();
    NotificationCenter::defaultCenter();
    QFile file(filePath_);
    // A missing file is the normal first start: the store stays empty and nothing is reported.
    if (QFileInfo(filePath_).isFile()) {
        bool readable = file.open(QIODevice::ReadOnly);
        if (readable) {
            const QByteArray contents = file.readAll();
            file.close();
            // With exceptions turned off, broken text yields a discarded value, which is no
            // object. An empty file or a top-level array therefore counts as unreadable as well.
            json parsed =
                json::parse(contents.constData(), contents.constData() + contents.size(), nullptr, false);
            readable = parsed.is_object();
            if (readable)
                values_ = std::move(parsed);
        }
        if (!readable) {
            TARN_LOG_WARNING("user defaults in '{}' are not readable", filePath_);
            // Every copy set aside before is kept: a second damage must not take the first one's.
            if (const std::optional<QString> aside = moveFileAside(filePath_, QStringLiteral(".damaged"))) {
                StoredFileProblems::report(
                    filePath_, QStringLiteral("The preferences could not be read, so Tarn starts with its "
                                              "defaults; the file was kept as \"%1\".")
                                   .arg(*aside));
            } else {
                StoredFileProblems::report(
                    filePath_, QStringLiteral("The preferences in \"%1\" could not be read, so Tarn starts "
                                              "with its defaults.")
                                   .arg(filePath_));
            }
        }
    }
    // The thread starts last, once values_ is loaded; that is why the code above may touch it
    // without the lock.
    writer_ = std::thread([this] { writerLoop(); });
}

UserDefaults::~UserDefaults() {
    {
        // The flag is set under the lock so that the writer cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

namespace {

// The store installed by the innermost ScopedStandard; null means that standard() answers with its
// own.
std::atomic<UserDefaults*> installedStandard{nullptr};

} // namespace

UserDefaults& UserDefaults::standard() {
    if (UserDefaults* installed = installedStandard.load())
        return *installed;
    static UserDefaults shared(standardFilePath());
    return shared;
}

UserDefaults::ScopedStandard::ScopedStandard(UserDefaults& defaults)
    : previous_(installedStandard.load()) {
    // The registered defaults are the program's, not one file's: the store that now answers keeps those
    // of the one it stands in for, where it has registered none of its own.
    UserDefaults& replaced = standard();
    // A store that already answers is skipped: it has nothing to copy, and locking its one mutex
    // twice is not allowed.
    if (&replaced != &defaults) {
        // Both locks are taken together, which rules out a deadlock with a thread that takes them
        // in the other order.
        std::scoped_lock lock(replaced.mutex_, defaults.mutex_);
        for (const auto& [key, value] : replaced.registered_.items()) {
            if (!defaults.registered_.contains(key))
                defaults.registered_[key] = value;
        }
    }
    installedStandard.store(&defaults);
}

// Only the pointer is put back, so nested scopes must end in reverse order, and each store must
// outlive its scope.
UserDefaults::ScopedStandard::~ScopedStandard() {
    installedStandard.store(previous_);
}

// On Linux this is ~/.config/Tarn/defaults.json unless XDG_CONFIG_HOME names another folder.
QString UserDefaults::standardFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tarn/defaults.json");
}

// A default that cannot be converted is logged and skipped; the others are still registered.
// version_ stays as it is, so the writer has nothing to save.
void UserDefaults::registerDefaults(const QVariantMap& defaults) {
    std::lock_guard lock(mutex_);
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        if (std::optional<json> converted = toJson(it.value()))
            registered_[utf8(it.key())] = std::move(*converted);
        else
            TARN_LOG_ERROR("default for '{}' has a type that user defaults cannot hold", it.key());
    }
}

void UserDefaults::registerSettingDefaults() {
    // The built-in defaults fill in what the program registered no default of its own for, whichever
    // came first: a test program's closed service addresses stay closed in the store its application is
    // composed with.
    QVariantMap registration;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, value] : Settings::registeredSettings()) {
            if (!registered_.contains(utf8(key)))
                registration.insert(key, value);
        }
    }
    // The lock is released before this call because registerDefaults takes mutex_ itself, and the
    // mutex is not recursive.
    registerDefaults(registration);
}

bool UserDefaults::value(const Settings::Setting<bool>& setting) const {
    return hasValueForKey(setting.key) ? boolForKey(setting.key) : setting.defaultValue;
}

// The declared default passes through fromStored like a stored number, so both obey the same
// range.
qint64 UserDefaults::value(const Settings::Setting<qint64>& setting) const {
    return hasValueForKey(setting.key) ? setting.fromStored(integerForKey(setting.key))
                                       : setting.fromStored(setting.defaultValue);
}

// A stored array, dictionary or date has no text form and gives the declared default, whereas the
// integer overload reads such a value as 0 before applying the range.
QString UserDefaults::value(const Settings::Setting<QString>& setting) const {
    return stringForKey(setting.key).value_or(setting.defaultValue);
}

// Returns a copy, so callers convert it without holding the lock. A user's value hides the
// registered default whatever its type: a stored text wins over a registered number.
std::optional<json> UserDefaults::lookup(const QString& key) const {
    const std::string name = utf8(key);
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(name); it != values_.end())
        return *it;
    if (auto it = registered_.find(name); it != registered_.end())
        return *it;
    return std::nullopt;
}

QVariant UserDefaults::objectForKey(const QString& key) const {
    const std::optional<json> value = lookup(key);
    return value ? toVariant(*value) : QVariant();
}

// Texts are judged here and not by numberFrom, since "Yes" and "TRUE" count as true. Other texts
// must be a whole number other than 0: "-3" is true, "on" is false.
bool UserDefaults::boolForKey(const QString& key) const {
    const std::optional<json> value = lookup(key);
    if (!value)
        return false;
    if (value->is_string()) {
        const QString text = fromUtf8(value->get<std::string>()).trimmed();
        if (text.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0 ||
            text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        return text.toLongLong() != 0;
    }
    const std::optional<double> number = numberFrom(*value);
    return number && *number != 0.0;
}

qint64 UserDefaults::integerForKey(const QString& key) const {
    const std::optional<json> value = lookup(key);
    if (!value)
        return 0;
    // Integers are returned directly, because a detour through double would lose digits beyond
    // 2^53.
    if (value->is_number_integer())
        return value->get<int64_t>();
    const std::optional<double> number = numberFrom(*value);
    // The texts "nan" and "inf" parse as doubles but have no integer value; NaN would also pass
    // through the clamp unchanged.
    if (!number || !std::isfinite(*number))
        return 0;
    // Just below 2^63 (about 9.223e18), so the cast cannot overflow: "1e30" gives
    // 9200000000000000000. Fractions are cut towards zero, -2.9 to -2.
    constexpr double limit = 9.2e18;
    return static_cast<qint64>(std::trunc(std::clamp(*number, -limit, limit)));
}

double UserDefaults::doubleForKey(const QString& key) const {
    const std::optional<json> value = lookup(key);
    if (!value)
        return 0.0;
    return numberFrom(*value).value_or(0.0);
}

std::optional<QString> UserDefaults::stringForKey(const QString& key) const {
    const std::optional<json> value = lookup(key);
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return fromUtf8(value->get<std::string>());
    if (value->is_boolean())
        return value->get<bool>() ? QStringLiteral("1") : QStringLiteral("0");
    if (value->is_number_integer())
        return QString::number(value->get<int64_t>());
    if (value->is_number_unsigned())
        return QString::number(value->get<uint64_t>());
    // 17 significant digits are enough to get the same double back from the text; 0.1 becomes
    // "0.10000000000000001".
    if (value->is_number_float())
        return QString::number(value->get<double>(), 'g', 17);
    return std::nullopt;
}

// Only the "$date" object counts; a plain text that looks like a date gives no value.
std::optional<QDateTime> UserDefaults::dateForKey(const QString& key) const {
    const std::optional<json> value = lookup(key);
    return value ? dateFrom(*value) : std::nullopt;
}

std::optional<QVariantList> UserDefaults::arrayForKey(const QString& key) const {
    const std::optional<json> value = lookup(key);
    if (!value || !value->is_array())
        return std::nullopt;
    return toVariant(*value).toList();
}

// An empty array gives an empty list, which differs from no value.
std::optional<QStringList> UserDefaults::stringArrayForKey(const QString& key) const {
    const std::optional<json> value = lookup(key);
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList strings;
    for (const json& element : *value) {
        if (!element.is_string())
            return std::nullopt;
        strings.append(fromUtf8(element.get<std::string>()));
    }
    return strings;
}

std::optional<QVariantMap> UserDefaults::dictionaryForKey(const QString& key) const {
    const std::optional<json> value = lookup(key);
    // A date is stored as an object as well and must not pass for a dictionary.
    if (!value || !value->is_object() || isDate(*value))
        return std::nullopt;
    return toVariant(*value).toMap();
}

bool UserDefaults::set(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        removeObjectForKey(key);
        return true;
    }
    // Converted before the lock is taken and before the store is touched, so a refused value
    // leaves the old one in place.
    std::optional<json> converted = toJson(value);
    if (!converted) {
        TARN_LOG_ERROR("value for '{}' has a type that user defaults cannot hold: {}", key,
                       value.metaType().name() ? value.metaType().name() : "unknown");
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        // A new key gets a null slot here. toJson never yields null, so a first value always
        // differs from the slot and is saved.
        json& slot = values_[utf8(key)];
        // Storing an equal value causes no write, yet the result is true and setAndNotify still
        // posts the notice.
        if (slot == *converted)
            return true;
        slot = std::move(*converted);
        changedLocked();
    }
    changed_.notify_one();
    return true;
}

// Posts once set has stored the value and released the lock, so a handler can read this store and
// sees the new value. A refused value posts nothing.
void UserDefaults::setAndNotify(const QString& key, const QVariant& value, const Settings::Notice& notice) {
    if (set(key, value))
        notify(notice, value);
}

// reset() calls this directly, with an invalid value, even when there was no user's value to
// remove.
void UserDefaults::notify(const Settings::Notice& notice, const QVariant& value) {
    if (!notice.isEmpty())
        changes_.post(notice.name, nullptr, value);
}

ObserverToken UserDefaults::observeNotice(const Settings::Notice& notice, NotificationCenter::Handler handler,
                                          NotificationCenter::Delivery delivery) {
    if (notice.isEmpty())
        return {};
    return changes_.addObserver(notice.name, std::move(handler), delivery);
}

// Removing a key that the user never set changes nothing and causes no write. Otherwise the
// registered default, if there is one, answers from now on.
void UserDefaults::removeObjectForKey(const QString& key) {
    {
        std::lock_guard lock(mutex_);
        if (values_.erase(utf8(key)) == 0)
            return;
        changedLocked();
    }
    changed_.notify_one();
}

// Call with mutex_ held after every edit of values_. The writer only sees that version_ has moved;
// an edit without this step would not reach the file until a later change.
void UserDefaults::changedLocked() {
    ++version_;
}

bool UserDefaults::synchronize() {
    std::unique_lock lock(mutex_);
    const uint64_t target = version_;
    // Waits for the attempt, not for success, so a failed write ends the wait. With target 7,
    // attemptedVersion_ 7 and writtenVersion_ 6 the result is false. Changes made during the wait
    // are not waited for.
    written_.wait(lock, [&] { return attemptedVersion_ >= target; });
    return writtenVersion_ >= target;
}

// Runs on the writer thread and keeps writtenVersion_ <= attemptedVersion_ <= version_. Changes
// that arrive during a write are merged: if versions 3, 4 and 5 come while 2 is being saved, the
// next round writes 5 alone.
void UserDefaults::writerLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return stopping_ || attemptedVersion_ != version_; });
        // Reached without a pending change only when stopping. A change still pending at that
        // moment is written first, and the next round returns.
        if (attemptedVersion_ == version_)
            return;
        const uint64_t version = version_;
        // The snapshot is taken under the lock, together with its version. Bytes that are not
        // valid UTF-8 are replaced; by default dump would throw, and an exception leaving this
        // thread would end the program.
        const std::string text = values_.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
        // Readers and setters must not wait for the disk.
        lock.unlock();
        QString error;
        const bool written = writeFileAtomically(filePath_, QByteArray::fromStdString(text), &error);
        if (written) {
            StoredFileProblems::saved(filePath_);
        } else {
            TARN_LOG_ERROR("cannot save user defaults: {}", error);
            StoredFileProblems::report(filePath_,
                                       QStringLiteral("The preferences could not be saved: %1").arg(error));
        }
        lock.lock();
        // Advances after a failure too, otherwise the loop would retry without a pause. The next
        // change writes the whole store again.
        attemptedVersion_ = version;
        if (written)
            writtenVersion_ = version;
        // Several threads may be waiting in synchronize, each for its own target.
        written_.notify_all();
    }
}
