/*
 * Converts the calendar's excluded accounts between a string list, a keyed archive and a store
 * attribute of an accounting context. The list lives in the data map of the base class, and the
 * accessors, the archiving and the decoding all work on that map. Saving runs through archivedData
 * into the context's attributes. Loading passes the attribute's bytes to fromArchivedData, which
 * checks the shape at each level before it builds an object.
 */
#include "Schedules/Presenters/Calendar/ORVPersistedCalendarSettings.h"

#include "Shell/Public/ORVApplicationLogCategory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

namespace {

const QString persistedCalendarExcludedKey = QStringLiteral("excludedSourceAccountIDs");
const QString persistedCalendarDataKey = QStringLiteral("data");

// The strings of a list, or none when it holds anything else.
std::optional<QStringList> persistedCalendarStrings(const QVariant& value)
{
    // An invalid variant, as a missing key gives, has neither type and yields none, while an empty
    // list yields an empty list.
    if (value.metaType() != QMetaType::fromType<QVariantList>() && value.metaType() != QMetaType::fromType<QStringList>())
        return std::nullopt;
    QStringList strings;
    for (const QVariant& element : value.toList()) {
        // One wrong element rejects the whole list: "a" followed by the number 5 gives none, not a
        // list of "a" alone.
        if (element.metaType() != QMetaType::fromType<QString>())
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

} // namespace

QStringList ORVPersistedCalendarSettings::excludedSourceAccountIDs() const
{
    return persistedCalendarStrings(data().value(persistedCalendarExcludedKey)).value_or(QStringList());
}

void ORVPersistedCalendarSettings::setExcludedSourceAccountIDs(const QStringList& ids)
{
    data().insert(persistedCalendarExcludedKey, QVariant(ids).toList());
}

std::shared_ptr<ORVFSerializableObject> ORVPersistedCalendarSettings::makeInstance() const
{
    return std::make_shared<ORVPersistedCalendarSettings>();
}

QByteArray ORVPersistedCalendarSettings::archivedData() const
{
    // The archiver takes a shared reference, but this object may be known only by plain reference,
    // as in setPersistedCalendarSettings, so a new object with the same data is archived.
    auto copy = std::make_shared<ORVPersistedCalendarSettings>();
    copy->setData(data());
    orv::Error failure;
    const QByteArray bytes =
        orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(copy)), orv::PropertyListFormat::Binary, &failure);
    if (bytes.isEmpty())
        qCWarning(orvApplicationLog, "The calendar's settings could not be archived: %s", qPrintable(failure.localizedDescription()));
    return bytes;
}

std::shared_ptr<ORVPersistedCalendarSettings> ORVPersistedCalendarSettings::fromArchivedData(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    const QString name = QStringLiteral("ORVPersistedCalendarSettings");
    orv::KeyedUnarchiver unarchiver;
    unarchiver.registerClass(name, [](orv::KeyedUnarchiver& coder) {
        // Only a dictionary of arrays of strings: nothing else is made from the archive.
        const QVariant data = coder.decodeObjectOfClasses(
            persistedCalendarDataKey, {QStringLiteral("NSDictionary"), QStringLiteral("NSArray"), QStringLiteral("NSString")});
        // A missing "data" entry is accepted and becomes an empty map; a value of another type is
        // refused by returning an invalid variant.
        if (coder.hasFailed() || (data.isValid() && data.metaType() != QMetaType::fromType<QVariantMap>()))
            return QVariant();
        const QVariantMap map = data.toMap();
        if (map.contains(persistedCalendarExcludedKey) && !persistedCalendarStrings(map.value(persistedCalendarExcludedKey)))
            return QVariant();
        auto settings = std::make_shared<ORVPersistedCalendarSettings>();
        settings->setData(map);
        return QVariant::fromValue(orv::CodingRef(settings));
    });
    orv::Error failure;
    const QVariant root = unarchiver.decodeRootObject(bytes, {name}, &failure);
    // When decoding yields no settings object, the cast gives null, which
    // persistedCalendarSettings turns into new settings.
    return std::dynamic_pointer_cast<ORVPersistedCalendarSettings>(root.value<orv::CodingRef>());
}

std::shared_ptr<ORVPersistedCalendarSettings> persistedCalendarSettings(ORVCAccountingContext& context)
{
    const QVariant stored = context.fetchStoreAttributes().value(ORVPersistedCalendarSettingsKey);
    if (stored.metaType() == QMetaType::fromType<QByteArray>())
        if (auto settings = ORVPersistedCalendarSettings::fromArchivedData(stored.toByteArray()))
            return settings;
    return std::make_shared<ORVPersistedCalendarSettings>();
}

void setPersistedCalendarSettings(ORVCAccountingContext& context, const ORVPersistedCalendarSettings& settings)
{
    const QByteArray bytes = settings.archivedData();
    // After a failed archiving nothing is staged, so the attribute keeps its earlier value instead
    // of being replaced by empty bytes.
    if (!bytes.isEmpty())
        context.addStoreAttributes({{ORVPersistedCalendarSettingsKey, bytes}});
}
