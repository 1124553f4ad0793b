/*
 * Converts a group's list of member references to a keyed archive and back, and decides which
 * objects can be named as members. Each item is wrapped in GroupItemCoding for the archiver and
 * unwrapped after decoding, and bytes seen before are answered from a table shared by the whole
 * process. Grouping keys are given only to objects whose class is in a registered set. The set and
 * the table have a mutex each, and neither is held while an archive is decoded.
 */
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupItem.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/store/ManagedObject.h"

#include <QHash>
#include <QSet>

#include <mutex>

namespace {

// These strings are written into the archives and looked for again on reading, so changing one
// cuts off the items already stored.
const QString groupItemClassName = QStringLiteral("ORVCAccountingGroupItem");
const QString groupItemIDKey = QStringLiteral("itemID");
const QString groupItemTypeKey = QStringLiteral("itemType");

// The archived form of an item.
class GroupItemCoding : public orv::KeyedCoding {
public:
    explicit GroupItemCoding(ORVCAccountingGroupItem item) : item(std::move(item)) {}
    QString archivedClassName() const override { return groupItemClassName; }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override
    {
        coder.encodeObject(item.itemID, groupItemIDKey);
        coder.encodeObject(item.itemType, groupItemTypeKey);
    }
    ORVCAccountingGroupItem item;
};

std::mutex groupItemGroupableMutex;
// Hands out the set itself, so the caller must hold groupItemGroupableMutex for as long as it uses
// the reference.
QSet<QString>& groupItemGroupableClasses()
{
    static QSet<QString> classes{ORVCAccountingGroupGroupingType, ORVCAccountingPrimaryAccountGroupingType};
    return classes;
}

// The lists of the archives decoded last, by archive. Decoding is a function of the bytes alone,
// and every context that shows a group reads its archive again (the sidebar reads each group in
// two contexts on every change of the document). Only lists that decoded are kept; the table is
// emptied when it is full.
struct GroupItemDecodedLists {
    std::mutex mutex;
    QHash<QByteArray, QList<ORVCAccountingGroupItem>> lists;
};
constexpr qsizetype groupItemDecodedListLimit = 4096;

GroupItemDecodedLists& groupItemDecodedLists()
{
    static GroupItemDecodedLists decoded;
    return decoded;
}

} // namespace

void orvcRegisterGroupableClass(const QString& className)
{
    const std::lock_guard lock(groupItemGroupableMutex);
    groupItemGroupableClasses().insert(className);
}

std::optional<ORVCAccountingGroupingKey> orvcGroupingKey(const orv::ManagedObject& object)
{
    if (!object.entity())
        return std::nullopt;
    // The type is the class name the entity declares, the same string that items store and
    // factories are registered under.
    const QString type = object.entity()->managedObjectClassName();
    {
        // The lock covers the set alone and is released before the object's value is read.
        const std::lock_guard lock(groupItemGroupableMutex);
        if (!groupItemGroupableClasses().contains(type))
            return std::nullopt;
    }
    return ORVCAccountingGroupingKey{object.valueForKey(QStringLiteral("pUniqueID")).toString(), type};
}

QByteArray ORVCAccountingGroupItem::archivedItems(const QList<ORVCAccountingGroupItem>& items, orv::Error* error)
{
    QVariantList codings;
    for (const ORVCAccountingGroupItem& item : items)
        codings.append(QVariant::fromValue(orv::CodingRef(std::make_shared<GroupItemCoding>(item))));
    return orv::KeyedArchiver::archivedData(codings, orv::PropertyListFormat::Binary, error);
}

std::optional<QList<ORVCAccountingGroupItem>> ORVCAccountingGroupItem::itemsFromArchive(const QByteArray& data, orv::Error* error)
{
    // No data means a group without items and is no error; nullopt is kept for an archive that
    // cannot be read.
    if (data.isEmpty())
        return QList<ORVCAccountingGroupItem>();
    GroupItemDecodedLists& decoded = groupItemDecodedLists();
    {
        const std::lock_guard lock(decoded.mutex);
        if (const auto found = decoded.lists.constFind(data); found != decoded.lists.cend())
            return *found;
    }
    // Decoding runs unlocked, so two threads may decode the same bytes at once; both get equal
    // lists, and the later insert replaces the earlier.
    orv::KeyedUnarchiver unarchiver;
    unarchiver.registerClass(groupItemClassName, [](orv::KeyedUnarchiver& coder) {
        ORVCAccountingGroupItem item{coder.decodeObjectOfClasses(groupItemIDKey, {QStringLiteral("NSString")}).toString(),
                                     coder.decodeObjectOfClasses(groupItemTypeKey, {QStringLiteral("NSString")}).toString()};
        return QVariant::fromValue(orv::CodingRef(std::make_shared<GroupItemCoding>(std::move(item))));
    });
    const QVariant root = unarchiver.decodeRootObject(data, {QStringLiteral("NSArray"), groupItemClassName}, error);
    if (unarchiver.hasFailed() || !root.canConvert<QVariantList>())
        return std::nullopt;
    QList<ORVCAccountingGroupItem> items;
    for (const QVariant& element : root.toList()) {
        const auto coding = std::dynamic_pointer_cast<GroupItemCoding>(element.value<orv::CodingRef>());
        // The decoder also admits arrays, which could turn up as elements. One element that is not
        // an item refuses the whole archive, so callers never get part of a list.
        if (!coding) {
            orv::setError(error,
                          orv::Error::make(orv::NSCocoaErrorDomain, orv::NSCoderReadCorruptError,
                                           QStringLiteral("The items of a group hold something other than group items.")));
            return std::nullopt;
        }
        items.append(coding->item);
    }
    const std::lock_guard lock(decoded.mutex);
    // Checked before inserting, so the table never exceeds 4096 lists: with 4096 present, the next
    // insert clears them and leaves one.
    if (decoded.lists.size() >= groupItemDecodedListLimit)
        decoded.lists.clear();
    decoded.lists.insert(data, items);
    return items;
}
