/*
 * Keeps report settings as nested property bags and moves them between a keyed archive and the
 * context's store attributes. Reading goes from persistedReportSettings() through
 * fromArchivedData(), which registers a decoder for each settings class before decoding the root.
 * A writer takes its object from persistedReportSettingsForWriting(), edits it, often through
 * accountSettingsForAccountID(), and passes it to setPersistedReportSettings(). The typed
 * accessors check the type of what they find in the bag, so a value of an unexpected type reads as
 * absent and does not make the accessor fail.
 */
#include "AccountViews/Presenters/ORVPersistedReportSettings.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QCoreApplication>

namespace {

// These strings are part of the stored format: after renaming one, values saved under the old name
// would read as none.
const QString persistedReportSpendingKey = QStringLiteral("spendingRecurrenceRule");
const QString persistedReportRemindersKey = QStringLiteral("remindersRecurrenceRule");
const QString persistedReportTagsKey = QStringLiteral("tagsRecurrenceRule");
const QString persistedReportExcludedKey = QStringLiteral("excludedSpendingDestinationAccountIDs");
const QString persistedReportDataKey = QStringLiteral("data");
// The overview's settings are another module's; they are read and written back unchanged.
const QString persistedReportOverviewClass = QStringLiteral("ORVOverviewSummarySettings");

// The values a settings dictionary may hold: property-list values and recurrence rules.
const QStringList& persistedReportValueClasses()
{
    // The list is passed to every decode of a "data" dictionary, so a new kind of value put into
    // these settings needs its archived class named here to be read back.
    static const QStringList classes{QStringLiteral("NSDictionary"), QStringLiteral("NSArray"),        QStringLiteral("NSSet"),
                                     QStringLiteral("NSString"),     QStringLiteral("NSNumber"),       QStringLiteral("NSData"),
                                     QStringLiteral("NSDate"),       QStringLiteral("NSDecimalNumber"), QStringLiteral("NSURL"),
                                     QStringLiteral("NSUUID"),       QStringLiteral("ORVFDateRecurrenceRule")};
    return classes;
}

// A settings object of a class this program keeps without reading: the archived class name and
// the dictionary travel back as they came.
class ORVPersistedReportKeptSettings : public ORVFSerializableObject {
public:
    explicit ORVPersistedReportKeptSettings(QString name) : m_name(std::move(name)) {}
    QString className() const override { return m_name; }

protected:
    // The new instance takes the archived name along, because className() has no other source for
    // it.
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override { return std::make_shared<ORVPersistedReportKeptSettings>(m_name); }

private:
    QString m_name;
};

// Reads "data" of the record being decoded into `object`, accepting `classes` at any depth.
bool persistedReportReadData(orv::KeyedUnarchiver& coder, ORVFSerializableObject& object, const QStringList& classes)
{
    const QVariant data = coder.decodeObjectOfClasses(persistedReportDataKey, classes);
    if (coder.hasFailed())
        return false;
    // A missing "data" passes and gives an empty dictionary, since toMap() of an invalid value is
    // empty. A value of another type, such as a list, fails the decode.
    if (data.isValid() && data.metaType() != QMetaType::fromType<QVariantMap>()) {
        coder.failWithError(QStringLiteral("\"data\" of %1 is not a dictionary").arg(object.className()));
        return false;
    }
    object.setData(data.toMap());
    return true;
}

// Callers spell out Settings, as it cannot be deduced from a lambda passed for a std::function.
template <typename Settings>
void persistedReportRegister(orv::KeyedUnarchiver& unarchiver, const QString& name, std::function<std::shared_ptr<Settings>()> make,
                             const QStringList& classes)
{
    // Both are captured by value because the decoder runs later, inside decodeRootObject, when
    // this call's arguments are gone.
    unarchiver.registerClass(name, [make, classes](orv::KeyedUnarchiver& coder) {
        const std::shared_ptr<Settings> settings = make();
        if (!persistedReportReadData(coder, *settings, classes))
            return QVariant();
        // Wrapped as the base CodingRef, not as a pointer to Settings: the accessors compare the
        // variant's type with CodingRef exactly before they cast down.
        return QVariant::fromValue(orv::CodingRef(settings));
    });
}

std::optional<ORVFDateRecurrenceRule> persistedReportRule(const QVariantMap& data, const QString& key)
{
    const QVariant value = data.value(key);
    // A missing key gives an invalid variant, which fails this test like any other foreign type.
    // An archived object that is not a rule passes it and is turned away by the cast below.
    if (value.metaType() != QMetaType::fromType<orv::CodingRef>())
        return std::nullopt;
    // The caller gets a copy; changing it has no effect on the settings until it is set again.
    if (const auto rule = std::dynamic_pointer_cast<ORVFDateRecurrenceRule>(value.value<orv::CodingRef>()))
        return *rule;
    return std::nullopt;
}

void persistedReportSetRule(QVariantMap& data, const QString& key, const std::optional<ORVFDateRecurrenceRule>& rule)
{
    // A new rule object is stored, so the caller's rule stays independent of the settings. No rule
    // removes the key, which persistedReportRule reads back as none.
    if (rule)
        data.insert(key, QVariant::fromValue(orv::CodingRef(std::make_shared<ORVFDateRecurrenceRule>(*rule))));
    else
        data.remove(key);
}

orv::Error persistedReportError(const QString& description)
{
    return orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError, description);
}

} // namespace

// ---- One account's settings ----

std::optional<ORVFDateRecurrenceRule> ORVAccountAspectSettings::spendingRecurrenceRule() const
{
    return persistedReportRule(data(), persistedReportSpendingKey);
}

void ORVAccountAspectSettings::setSpendingRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    persistedReportSetRule(data(), persistedReportSpendingKey, rule);
}

std::optional<ORVFDateRecurrenceRule> ORVAccountAspectSettings::remindersRecurrenceRule() const
{
    return persistedReportRule(data(), persistedReportRemindersKey);
}

void ORVAccountAspectSettings::setRemindersRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    persistedReportSetRule(data(), persistedReportRemindersKey, rule);
}

std::optional<ORVFDateRecurrenceRule> ORVAccountAspectSettings::tagsRecurrenceRule() const
{
    return persistedReportRule(data(), persistedReportTagsKey);
}

void ORVAccountAspectSettings::setTagsRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    persistedReportSetRule(data(), persistedReportTagsKey, rule);
}

QStringList ORVAccountAspectSettings::excludedSpendingDestinationAccountIDs() const
{
    QStringList ids;
    const QVariant value = data().value(persistedReportExcludedKey);
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return ids;
    // Entries that are not strings are skipped one by one: a list of "A", 7 and "B" gives "A" and
    // "B".
    for (const QVariant& id : value.toList())
        if (id.metaType() == QMetaType::fromType<QString>())
            ids.append(id.toString());
    return ids;
}

void ORVAccountAspectSettings::setExcludedSpendingDestinationAccountIDs(const QStringList& accountIDs)
{
    QVariantList ids;
    for (const QString& id : accountIDs)
        ids.append(id);
    // An empty list is stored as such and does not remove the key; either way the getter answers
    // an empty list.
    data().insert(persistedReportExcludedKey, ids);
}

std::shared_ptr<ORVFSerializableObject> ORVAccountAspectSettings::makeInstance() const
{
    return std::make_shared<ORVAccountAspectSettings>();
}

// ---- The document's settings ----

std::shared_ptr<ORVAccountAspectSettings> ORVPersistedReportSettings::accountSettingsForAccountID(const QString& accountID, bool create)
{
    const QVariant stored = data().value(accountID);
    if (stored.metaType() == QMetaType::fromType<orv::CodingRef>())
        if (auto settings = std::dynamic_pointer_cast<ORVAccountAspectSettings>(stored.value<orv::CodingRef>()))
            return settings;
    // An empty ID never gets an entry, so a caller can receive null even with `create`.
    if (!create || accountID.isEmpty())
        return nullptr;
    auto made = std::make_shared<ORVAccountAspectSettings>();
    // The bag and the caller share this object, so later edits to it reach the next archive
    // without another insert.
    data().insert(accountID, QVariant::fromValue(orv::CodingRef(made)));
    return made;
}

std::shared_ptr<ORVFSerializableObject> ORVPersistedReportSettings::makeInstance() const
{
    return std::make_shared<ORVPersistedReportSettings>();
}

QByteArray ORVPersistedReportSettings::archivedData() const
{
    // The archiver takes a shared reference, and this const object may not be owned by a shared
    // pointer, so a shared copy with the same data is archived in its place.
    auto copy = std::make_shared<ORVPersistedReportSettings>();
    copy->setData(data());
    return orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(copy)), orv::PropertyListFormat::Binary);
}

std::shared_ptr<ORVPersistedReportSettings> ORVPersistedReportSettings::fromArchivedData(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    const QString name = QStringLiteral("ORVPersistedReportSettings");
    orv::KeyedUnarchiver unarchiver;
    // Account settings contain recurrence rules, so their classes must be known to the unarchiver
    // before the root is decoded.
    ORVFDateRecurrenceRule::registerArchivedClasses(unarchiver);
    const QStringList& values = persistedReportValueClasses();
    persistedReportRegister<ORVAccountAspectSettings>(
        unarchiver, QStringLiteral("ORVAccountAspectSettings"), [] { return std::make_shared<ORVAccountAspectSettings>(); }, values);
    persistedReportRegister<ORVPersistedReportKeptSettings>(
        unarchiver, persistedReportOverviewClass, [] { return std::make_shared<ORVPersistedReportKeptSettings>(persistedReportOverviewClass); },
        values);
    // Only the root's list also names the two nested settings classes; their own dictionaries are
    // decoded with the plain value list.
    persistedReportRegister<ORVPersistedReportSettings>(unarchiver, name, [] { return std::make_shared<ORVPersistedReportSettings>(); },
                                                        values + QStringList{QStringLiteral("ORVAccountAspectSettings"), persistedReportOverviewClass});
    orv::Error failure;
    const QVariant root = unarchiver.decodeRootObject(bytes, {name}, &failure);
    // A variant without a CodingRef converts to a null pointer and the cast passes null on, so a
    // root of another class and a missing root both end as null.
    return std::dynamic_pointer_cast<ORVPersistedReportSettings>(root.value<orv::CodingRef>());
}

std::shared_ptr<ORVPersistedReportSettings> persistedReportSettings(ORVCAccountingContext& context, bool* unreadable)
{
    // Cleared first, so that a value left from an earlier call is not taken for this result.
    if (unreadable)
        *unreadable = false;
    const QVariantMap attributes = context.fetchStoreAttributes();
    // The key's presence is tested apart from its value, so that an entry of the wrong type counts
    // as unreadable and not as missing. Only a missing entry lets a writer start from empty
    // settings.
    if (!attributes.contains(ORVPersistedReportSettingsDataKey))
        return std::make_shared<ORVPersistedReportSettings>();
    const QVariant stored = attributes.value(ORVPersistedReportSettingsDataKey);
    if (stored.metaType() == QMetaType::fromType<QByteArray>())
        if (auto settings = ORVPersistedReportSettings::fromArchivedData(stored.toByteArray()))
            return settings;
    if (unreadable)
        *unreadable = true;
    return std::make_shared<ORVPersistedReportSettings>();
}

std::shared_ptr<ORVPersistedReportSettings> persistedReportSettingsForWriting(ORVCAccountingContext& context, orv::Error* error)
{
    bool unreadable = false;
    auto settings = persistedReportSettings(context, &unreadable);
    // Settings that were never stored are not unreadable, so a first write gets a new empty object
    // here.
    if (!unreadable)
        return settings;
    orv::setError(error, persistedReportError(QCoreApplication::translate("ORVPersistedReportSettings",
                                                                          "The document's report settings could not be read, so they were left as they are.")));
    return nullptr;
}

bool setPersistedReportSettings(ORVCAccountingContext& context, const ORVPersistedReportSettings& settings, orv::Error* error)
{
    const QByteArray bytes = settings.archivedData();
    // Nothing is staged for an empty archive: fromArchivedData() answers null for empty bytes, so
    // storing them would make the settings unreadable and stop every later write.
    if (bytes.isEmpty())
        return orv::setError(error, persistedReportError(QCoreApplication::translate("ORVPersistedReportSettings",
                                                                                      "The document's report settings could not be saved.")));
    context.addStoreAttributes({{ORVPersistedReportSettingsDataKey, bytes}});
    return true;
}
