/*
 * Keeps an item's type, identifier and properties in one shared record and turns the item into an
 * archive and back. The constructor and setProperties check a map before storing it, while later
 * reads take a snapshot through properties() under the record's mutex. Equality and hashing use
 * only the two texts, which are filled in before a record gets a second holder and so need no
 * lock. On the way out, makeMimeData calls archivedData, which lets the coding class write the
 * fields; fromMimeData goes through fromArchivedData, which must use the same class name and keys.
 */
#include "SourceList/Public/ORVDisplayableItem.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include "platform/Error.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedCoding.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QHash>
#include <QMimeData>

#include <algorithm>
#include <atomic>
#include <mutex>

// Only `properties` is guarded by the mutex. Code that writes it without the lock does so while
// the record still has a single, local holder.
struct ORVDisplayableItem::Record {
    QString type;
    QString identifier;
    mutable std::mutex mutex;
    std::optional<QVariantMap> properties;
    // The hash of the type and identifier, which never change once the record is made: worked out
    // at its first use (the sidebar hashes every row's item when it carries values over).
    mutable std::atomic<size_t> hash{0};
    // A separate flag, because 0 is a possible hash value and cannot mean "not worked out yet".
    mutable std::atomic<bool> hashed{false};
};

namespace {

const QString ORVDisplayableItemClassName = QStringLiteral("ORVDisplayableItem");

// A text a binary property list keeps as it is: no U+0000 and no unpaired surrogate.
bool ORVDisplayableItemIsPlainText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        // A valid pair is stepped over as one character: for D83D DE00 at 0 and 1, `i` moves to 1
        // here and to 2 in the loop header. A lone D83D at the end fails the bounds test and is
        // refused below.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (unit.isNull() || unit.isSurrogate())
            return false;
    }
    return true;
}

// Whether the value is one of the kinds every item's properties are made of (texts, numbers,
// flags, data, and lists and maps of them, a few levels deep), each of which a property list holds
// as it is. Anything else is left to the property list's own check, which is the rule; this only
// spares building a whole property list for every item of the sidebar.
bool ORVDisplayableItemIsPlainValue(const QVariant& value, int depth)
{
    // The outer map is depth 1, so 16 nested levels are walked. Going deeper does not refuse the
    // map, it only hands it to the full property list check.
    if (depth > 16)
        return false;
    switch (value.typeId()) {
    case QMetaType::QString:
        return ORVDisplayableItemIsPlainText(value.toString());
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QByteArray:
        return true;
    case QMetaType::QStringList: {
        const QStringList texts = value.toStringList();
        return std::all_of(texts.cbegin(), texts.cend(), ORVDisplayableItemIsPlainText);
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(),
                           [&](const QVariant& element) { return ORVDisplayableItemIsPlainValue(element, depth + 1); });
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Keys are texts of the property list too, so they must pass the same test as string
            // values.
            if (!ORVDisplayableItemIsPlainText(it.key()) || !ORVDisplayableItemIsPlainValue(it.value(), depth + 1))
                return false;
        }
        return true;
    }
    default:
        // Not a refusal either: a map holding a QDateTime, for example, ends up here and is then
        // judged by isValidPropertyList.
        return false;
    }
}

bool ORVDisplayableItemIsPropertyList(const std::optional<QVariantMap>& properties)
{
    // Ordered by cost: no properties at all pass at once, and the full check runs only when the
    // quick walk says no.
    return !properties || ORVDisplayableItemIsPlainValue(*properties, 1) || orv::PropertyList::isValidPropertyList(*properties);
}

void ORVDisplayableItemCheckProperties(const std::optional<QVariantMap>& properties)
{
    // The properties last found valid on this thread: a map sharing their data holds the same
    // values (maps copy on write), so the many items made with one shared map (the sidebar's
    // account rows) are checked once.
    thread_local QVariantMap checked;
    if (properties && properties->isSharedWith(checked))
        return;
    const bool valid = ORVDisplayableItemIsPropertyList(properties);
    ORVFSoftAssert(valid, "Properties must be valid property list objects");
    // Only a valid map is remembered, so an invalid one fails the check again each time it is
    // given.
    if (valid && properties)
        checked = *properties;
}

// What the archiver writes for an item.
class ORVDisplayableItemCoding final : public orv::KeyedCoding {
public:
    explicit ORVDisplayableItemCoding(ORVDisplayableItem item) : m_item(std::move(item)) {}
    QString archivedClassName() const override { return ORVDisplayableItemClassName; }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override
    {
        // The three keys and the class name are the archive's format: fromArchivedData looks them
        // up by the same texts, so a change on one side makes existing archives unreadable.
        coder.encodeObject(m_item.type(), QStringLiteral("type"));
        coder.encodeObject(m_item.identifier(), QStringLiteral("identifier"));
        // Read once into a local, so the test and the use below see the same map even if another
        // thread replaces it meanwhile.
        const std::optional<QVariantMap> properties = m_item.properties();
        // No properties are passed as an invalid QVariant, not as an empty map; the decoder turns
        // an invalid value back into none.
        coder.encodeObject(properties ? QVariant(*properties) : QVariant(), QStringLiteral("properties"));
    }

private:
    ORVDisplayableItem m_item;
};

// Renders nested values recursively, maps in key order: a = 1 and b = the list x, y give "{a = 1;
// b = (x, y);}".
QString ORVDisplayableItemDescribe(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QStringList entries;
        // Both texts go into one arg() call, which replaces in a single pass; chained calls would
        // also replace a "%2" that happens to stand in a key.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries << QStringLiteral("%1 = %2;").arg(it.key(), ORVDisplayableItemDescribe(it.value()));
        return QStringLiteral("{") + entries.join(QLatin1Char(' ')) + QStringLiteral("}");
    }
    case QMetaType::QVariantList: {
        QStringList elements;
        for (const QVariant& element : value.toList())
            elements << ORVDisplayableItemDescribe(element);
        return QStringLiteral("(") + elements.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    case QMetaType::QByteArray:
        // The bytes 01 AB are shown as "<01ab>".
        return QStringLiteral("<%1>").arg(QString::fromLatin1(value.toByteArray().toHex()));
    case QMetaType::QDateTime:
        // Converted to UTC so that the text does not depend on the machine's time zone.
        return value.toDateTime().toUTC().toString(Qt::ISODate);
    default:
        return value.isValid() ? value.toString() : QStringLiteral("(null)");
    }
}

} // namespace

// Always makes a record, so isNull() is false even when both texts are null. An explicit nullopt
// is stored as an empty map, which is why copying and decoding set the record's properties
// themselves.
ORVDisplayableItem::ORVDisplayableItem(const QString& type, const QString& identifier, const std::optional<QVariantMap>& properties)
    : m_record(std::make_shared<Record>())
{
    m_record->type = type;
    m_record->identifier = identifier;
    ORVDisplayableItemCheckProperties(properties);
    m_record->properties = properties ? *properties : QVariantMap();
}

QString ORVDisplayableItem::type() const
{
    return m_record ? m_record->type : QString();
}

QString ORVDisplayableItem::identifier() const
{
    return m_record ? m_record->identifier : QString();
}

std::optional<QVariantMap> ORVDisplayableItem::properties() const
{
    if (!m_record)
        return std::nullopt;
    // The lock is held only while the map is copied, which is cheap because QVariantMap shares its
    // data. The caller may change the result freely without touching the record.
    std::lock_guard lock(m_record->mutex);
    return m_record->properties;
}

// Replaces the whole map for every item that shares the record; take a copy() first to change one
// alone. The lock covers just this replacement, so a caller that reads, edits and writes back must
// keep other writers away itself.
void ORVDisplayableItem::setProperties(const std::optional<QVariantMap>& properties)
{
    if (!m_record)
        return;
    // Checked before locking, so a long validation does not hold up readers.
    if (properties)
        ORVDisplayableItemCheckProperties(properties);
    std::lock_guard lock(m_record->mutex);
    m_record->properties = properties;
}

QVariant ORVDisplayableItem::property(const QString& key) const
{
    // An invalid result can mean a missing key, no properties or a null item; callers cannot tell
    // these apart.
    const std::optional<QVariantMap> all = properties();
    return all ? all->value(key) : QVariant();
}

bool ORVDisplayableItem::displayableItemTypeConformsToType(const QString& type, const QString& parent)
{
    if (type.isNull() || parent.isNull())
        return false;
    if (type == parent)
        return true;
    // With parent "com.a", the type "com.a.page" has a dot at index 5 and conforms, while "com.ab"
    // has a "b" there and does not. The size test comes first to keep at() in range.
    return type.size() > parent.size() && type.startsWith(parent) && type.at(parent.size()) == QLatin1Char('.');
}

bool ORVDisplayableItem::conformsToType(const QString& parent) const
{
    return displayableItemTypeConformsToType(type(), parent);
}

bool ORVDisplayableItem::isEqualToDisplayableItem(const ORVDisplayableItem& other) const
{
    // A missing type or identifier makes an item equal to no other one.
    if (!m_record || !other.m_record)
        return false;
    if (m_record->type.isNull() || m_record->identifier.isNull())
        return false;
    return m_record->identifier == other.m_record->identifier && m_record->type == other.m_record->type;
}

bool ORVDisplayableItem::operator==(const ORVDisplayableItem& other) const
{
    // Sharing a record is enough, even with null texts, so an item equals its plain copies. A null
    // item has no record and is unequal even to itself.
    if (m_record && m_record == other.m_record)
        return true;
    return isEqualToDisplayableItem(other);
}

size_t ORVDisplayableItem::hash() const
{
    if (!m_record)
        return 0;
    // The acquire pairs with the release store below: whoever sees the flag set also sees the
    // stored hash. Two threads may both work it out, which does no harm since both store the same
    // value.
    if (m_record->hashed.load(std::memory_order_acquire))
        return m_record->hash.load(std::memory_order_relaxed);
    const size_t value = qHash(m_record->type) + qHash(m_record->identifier);
    m_record->hash.store(value, std::memory_order_relaxed);
    m_record->hashed.store(true, std::memory_order_release);
    return value;
}

ORVDisplayableItem ORVDisplayableItem::copy() const
{
    if (!m_record)
        return {};
    // The properties were checked when they were given to this item.
    ORVDisplayableItem copied;
    // Filled in directly because the constructor would turn absent properties into an empty map.
    // The new record starts without a cached hash.
    copied.m_record = std::make_shared<Record>();
    copied.m_record->type = m_record->type;
    copied.m_record->identifier = m_record->identifier;
    copied.m_record->properties = properties();
    return copied;
}

// Callable only on an rvalue. A sole holder is moved out and left null; with two holders the count
// is 2, so the caller gets a copy and the source keeps its record.
ORVDisplayableItem ORVDisplayableItem::ownedCopy() &&
{
    // A record only this item holds cannot gain another holder: copies are made from holders.
    if (m_record && m_record.use_count() == 1)
        return std::move(*this);
    return copy();
}

QString ORVDisplayableItem::description() const
{
    const std::optional<QVariantMap> shown = properties();
    return QStringLiteral("<%1 %2, type=%3, identifier=%4, properties=%5>")
        .arg(ORVDisplayableItemClassName, QString::asprintf("%p", static_cast<const void*>(m_record.get())), type(), identifier(),
             shown ? ORVDisplayableItemDescribe(*shown) : QStringLiteral("(null)"));
}

QByteArray ORVDisplayableItem::archivedData(orv::Error* error) const
{
    // The coding object shares this item's record, so the properties written are those in place
    // when the archiver asks for them.
    const orv::CodingRef coding = std::make_shared<ORVDisplayableItemCoding>(*this);
    return orv::KeyedArchiver::archivedData(QVariant::fromValue(coding), orv::PropertyListFormat::Binary, error);
}

std::optional<ORVDisplayableItem> ORVDisplayableItem::fromArchivedData(const QByteArray& bytes, orv::Error* error)
{
    orv::KeyedUnarchiver unarchiver;
    unarchiver.registerClass(ORVDisplayableItemClassName, [](orv::KeyedUnarchiver& coder) -> QVariant {
        const QStringList text{QStringLiteral("NSString")};
        const QVariant type = coder.decodeObjectOfClasses(QStringLiteral("type"), text);
        const QVariant identifier = coder.decodeObjectOfClasses(QStringLiteral("identifier"), text);
        // Property-list classes only; the narrowing reaches into nested maps and lists.
        const QVariant properties =
            coder.decodeObjectOfClasses(QStringLiteral("properties"),
                                        {QStringLiteral("NSDictionary"), QStringLiteral("NSArray"), QStringLiteral("NSString"),
                                         QStringLiteral("NSNumber"), QStringLiteral("NSDate"), QStringLiteral("NSData")});
        // Tested after all three reads, so one refused field means no item is made at all.
        if (coder.hasFailed())
            return {};
        ORVDisplayableItem item(type.isValid() ? type.toString() : QString(), identifier.isValid() ? identifier.toString() : QString(),
                                QVariantMap());
        // Stored past the constructor to keep "none" apart from "empty". No lock is needed, as the
        // item is still local to this handler.
        item.m_record->properties = properties.isValid() ? std::optional<QVariantMap>(properties.toMap()) : std::nullopt;
        return QVariant::fromValue(item);
    });
    orv::Error failure;
    const QVariant root = unarchiver.decodeRootObject(bytes, {ORVDisplayableItemClassName}, &failure);
    // canConvert alone would also accept types that merely convert to an item; the type id demands
    // an item itself.
    if (!root.canConvert<ORVDisplayableItem>() || root.typeId() != qMetaTypeId<ORVDisplayableItem>()) {
        (void)orv::setError(error, !failure.isNull() ? failure : orv::Error(QStringLiteral("NSCocoaErrorDomain"), 4864));
        return std::nullopt;
    }
    return root.value<ORVDisplayableItem>();
}

QStringList ORVDisplayableItem::writableTypesForPasteboard()
{
    return {ORVDisplayableItemPasteboardType};
}

QStringList ORVDisplayableItem::readableTypesForPasteboard()
{
    return {ORVDisplayableItemPasteboardType};
}

// The caller owns the returned object. The plain text is for other readers only: fromMimeData
// reads nothing but the archive.
QMimeData* ORVDisplayableItem::makeMimeData() const
{
    auto* data = new QMimeData;
    data->setData(ORVDisplayableItemPasteboardType, archivedData());
    data->setText(description());
    return data;
}

std::optional<ORVDisplayableItem> ORVDisplayableItem::fromMimeData(const QMimeData* data)
{
    if (!data || !data->hasFormat(ORVDisplayableItemPasteboardType))
        return std::nullopt;
    return fromArchivedData(data->data(ORVDisplayableItemPasteboardType));
}

size_t qHash(const ORVDisplayableItem& item, size_t seed)
{
    // The seed is mixed in last, which lets one cached hash serve tables with different seeds.
    return item.hash() ^ seed;
}
