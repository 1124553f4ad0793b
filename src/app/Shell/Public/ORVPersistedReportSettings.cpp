/*
 * Keeps report settings as nested property bags and moves them between memory and one binary
 * archive among the document's store attributes. Typed accessors work on the entries of data() and
 * check the stored type at each read, so a foreign value reads as absent. Loading runs from the
 * store attribute through an unarchiver with a fixed set of registered classes to a settings
 * object. Saving archives the whole object and stages the bytes in the context, which the caller
 * still has to commit. Writers start from persistedReportSettingsForWriting, because empty
 * settings that stand in for unreadable ones must not be saved.
 */
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>

#include <typeinfo>

namespace {

// These texts are the stored dictionary keys; changing one makes the values in existing documents
// read as absent.
const QString persistedReportSpendingKey = QStringLiteral("spendingRecurrenceRule");
const QString persistedReportRemindersKey = QStringLiteral("remindersRecurrenceRule");
const QString persistedReportTagsKey = QStringLiteral("tagsRecurrenceRule");
const QString persistedReportExcludedKey = QStringLiteral("excludedSpendingDestinationAccountIDs");
const QString persistedReportDataKey = QStringLiteral("data");
// The names under which fromArchivedData registers its decoders. The three settings names equal
// what className() of those types answers, so the two places must change together.
const QString persistedReportRootClass = QStringLiteral("ORVPersistedReportSettings");
const QString persistedReportOverviewClass = QStringLiteral("ORVOverviewSummarySettings");
const QString persistedReportAccountClass = QStringLiteral("ORVAccountAspectSettings");
const QString persistedReportRuleClass = QStringLiteral("ORVFDateRecurrenceRule");

// The property-list values a settings dictionary may hold at any depth (those the serialisable
// object itself reads).
const QStringList& persistedReportValueClasses()
{
    // Built on the first call and shared afterwards, so the reference handed out stays valid for
    // later callers.
    static const QStringList classes{QStringLiteral("NSDictionary"), QStringLiteral("NSArray"),         QStringLiteral("NSSet"),
                                     QStringLiteral("NSString"),     QStringLiteral("NSNumber"),        QStringLiteral("NSData"),
                                     QStringLiteral("NSDate"),       QStringLiteral("NSDecimalNumber"), QStringLiteral("NSURL"),
                                     QStringLiteral("NSUUID")};
    return classes;
}

// Reads "data" of the record being decoded into `object`, accepting `classes` at any depth.
bool persistedReportReadData(orv::KeyedUnarchiver& coder, ORVFSerializableObject& object, const QStringList& classes)
{
    const QVariant data = coder.decodeObjectOfClasses(persistedReportDataKey, classes);
    if (coder.hasFailed())
        return false;
    // An invalid variant passes this test, and toMap() turns it into an empty map, so a record
    // without a value decodes as empty settings. A valid value of any other type fails the whole
    // decoding.
    if (data.isValid() && data.metaType() != QMetaType::fromType<QVariantMap>()) {
        coder.failWithError(QStringLiteral("\"data\" of %1 is not a dictionary").arg(object.className()));
        return false;
    }
    object.setData(data.toMap());
    return true;
}

// Teaches the unarchiver to build a Settings object for records of the named class. The lambda
// keeps its own copy of the class list, because the caller's list can be a temporary, as it is for
// the root class in fromArchivedData.
template <typename Settings>
void persistedReportRegister(orv::KeyedUnarchiver& unarchiver, const QString& name, const QStringList& classes)
{
    unarchiver.registerClass(name, [classes](orv::KeyedUnarchiver& coder) {
        const auto settings = std::make_shared<Settings>();
        // The coder already carries the failure at this point, so the empty variant needs no error
        // of its own.
        if (!persistedReportReadData(coder, *settings, classes))
            return QVariant();
        return QVariant::fromValue(orv::CodingRef(settings));
    });
}

// Values compared as stored: settings objects and rules by their contents, containers element by
// element, everything else as QVariant compares it.
bool persistedReportValuesEqual(const QVariant& a, const QVariant& b)
{
    // Two reads of the same archive give distinct objects, so comparing the references alone would
    // call unchanged settings different.
    const QMetaType coding = QMetaType::fromType<orv::CodingRef>();
    if (a.metaType() == coding && b.metaType() == coding) {
        const orv::CodingRef left = a.value<orv::CodingRef>();
        const orv::CodingRef right = b.value<orv::CodingRef>();
        if (left == right)
            return true;
        // Two null references were found equal just above, so a null on either side now means a
        // difference.
        if (!left || !right)
            return false;
        const auto leftObject = std::dynamic_pointer_cast<ORVFSerializableObject>(left);
        const auto rightObject = std::dynamic_pointer_cast<ORVFSerializableObject>(right);
        // The recursion is mutual: orvPersistedSettingsEqual checks the classes and comes back
        // here with the dictionaries, which is how settings nested in settings are compared down
        // to their values.
        if (leftObject && rightObject)
            return orvPersistedSettingsEqual(*leftObject, *rightObject);
        const auto leftRule = std::dynamic_pointer_cast<ORVFDateRecurrenceRule>(left);
        const auto rightRule = std::dynamic_pointer_cast<ORVFDateRecurrenceRule>(right);
        // A pair that is neither two settings objects nor two rules counts as different, unless it
        // was the same instance.
        return leftRule && rightRule && *leftRule == *rightRule;
    }
    const QMetaType map = QMetaType::fromType<QVariantMap>();
    if (a.metaType() == map && b.metaType() == map) {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        // The keys of a QVariantMap come out sorted, so equal key sets give equal lists whatever
        // the order of insertion. Past this line each lookup in the loop finds its key; {a: 1}
        // against {a: 1, b: 2} ends here.
        if (left.keys() != right.keys())
            return false;
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            if (!persistedReportValuesEqual(it.value(), right.value(it.key())))
                return false;
        return true;
    }
    const QMetaType list = QMetaType::fromType<QVariantList>();
    if (a.metaType() == list && b.metaType() == list) {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        // Order counts in lists: the IDs "x", "y" and "y", "x" have equal sizes but differ at
        // index 0, so a reordered list is a changed one.
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i)
            if (!persistedReportValuesEqual(left.at(i), right.at(i)))
                return false;
        return true;
    }
    // Values of unlike types arrive here too, for instance a map against a list, as each branch
    // above needs both sides to be of its type.
    return a == b;
}

// Answers a copy of the rule, so a caller that changes it leaves the stored one alone until it
// calls the setter.
std::optional<ORVFDateRecurrenceRule> persistedReportRule(const QVariantMap& data, const QString& key)
{
    const QVariant value = data.value(key);
    if (value.metaType() != QMetaType::fromType<orv::CodingRef>())
        return std::nullopt;
    if (const auto rule = std::dynamic_pointer_cast<ORVFDateRecurrenceRule>(value.value<orv::CodingRef>()))
        return *rule;
    return std::nullopt;
}

// Stores a new rule object instead of altering the present one, so another dictionary that still
// refers to the earlier rule does not change with it.
void persistedReportSetRule(QVariantMap& data, const QString& key, const std::optional<ORVFDateRecurrenceRule>& rule)
{
    if (rule)
        data.insert(key, QVariant::fromValue(orv::CodingRef(std::make_shared<ORVFDateRecurrenceRule>(*rule))));
    else
        data.remove(key);
}

// Used for messages a person reads: the callers pass translated sentences.
orv::Error persistedReportError(const QString& description)
{
    return orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError, description);
}

// Used for faults of the archive itself. The reasons are plain untranslated text, reaching the
// caller of fromArchivedData or the log.
orv::Error persistedReportCorruptArchive(const QString& reason)
{
    return orv::Error::make(orv::NSCocoaErrorDomain, orv::NSCoderReadCorruptError, reason);
}

} // namespace

// ---- The overview's settings ----

namespace {

// Some of these texts equal the account keys above. They do not collide, because each settings
// object has a dictionary of its own.
const QString overviewSettingsRemindersKey = QStringLiteral("remindersRecurrenceRule");
const QString overviewSettingsInvestmentsKey = QStringLiteral("investmentsRecurrenceRule");
const QString overviewSettingsSpendingKey = QStringLiteral("spendingRecurrenceRule");
const QString overviewSettingsTagsKey = QStringLiteral("tagsRecurrenceRule");
const QString overviewSettingsBudgetKey = QStringLiteral("selectedBudgetID");
const QString overviewSettingsNetWorthKey = QStringLiteral("netWorthSourceAccountConfiguration");
const QString overviewSettingsSpendingSourceKey = QStringLiteral("spendingSourceAccountConfiguration");
const QString overviewSettingsSpendingDestinationKey = QStringLiteral("spendingDestinationAccountConfiguration");
const QString overviewSettingsExcludedSourceKey = QStringLiteral("excludedSourceAccountIDs");
const QString overviewSettingsExcludedDestinationKey = QStringLiteral("excludedSpendingDestinationAccountIDs");

// Tells a missing list from an empty one: nullopt when the key is absent or holds no list, an
// empty QStringList when an empty list is stored. Elements that are not strings are skipped, so
// "A", 5, "B" reads as "A", "B".
std::optional<QStringList> overviewSettingsIDs(const QVariantMap& data, const QString& key)
{
    const QVariant value = data.value(key);
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return std::nullopt;
    QStringList ids;
    for (const QVariant& id : value.toList())
        if (id.metaType() == QMetaType::fromType<QString>())
            ids.append(id.toString());
    return ids;
}

void overviewSettingsSetIDs(QVariantMap& data, const QString& key, const std::optional<QStringList>& ids)
{
    if (!ids) {
        data.remove(key);
        return;
    }
    // The list is rebuilt as a QVariantList because overviewSettingsIDs accepts only that type; a
    // QStringList put in directly has another metatype and would read back as none.
    QVariantList values;
    for (const QString& id : *ids)
        values.append(id);
    data.insert(key, values);
}

// The type is tested before decoding, so a key that holds anything but bytes answers null, just as
// a missing key does.
ORVOverviewSummarySettings::AccountConfigurationRef overviewSettingsConfiguration(const QVariantMap& data, const QString& key)
{
    const QVariant value = data.value(key);
    if (value.metaType() != QMetaType::fromType<QByteArray>())
        return nullptr;
    return ORVOverviewSummarySettings::accountConfigurationFromData(value.toByteArray());
}

bool overviewSettingsSetConfiguration(QVariantMap& data, const QString& key,
                                      const ORVOverviewSummarySettings::AccountConfigurationRef& configuration, orv::Error* error)
{
    // Clearing has to be handled before encoding: dataForReportConfiguration answers empty bytes
    // for a null configuration too, and the check below would take that for a failure.
    if (!configuration) {
        data.remove(key);
        return true;
    }
    const QByteArray encoded = ORVOverviewSummarySettings::dataForReportConfiguration(configuration, error);
    // What cannot be encoded leaves the earlier choice in place.
    if (encoded.isEmpty())
        return false;
    data.insert(key, encoded);
    return true;
}

} // namespace

std::optional<ORVFDateRecurrenceRule> ORVOverviewSummarySettings::remindersRecurrenceRule() const
{
    return persistedReportRule(data(), overviewSettingsRemindersKey);
}

// The non-const data() gives the object's own dictionary, so the change is visible to the getter
// at once. It reaches the document only after the enclosing settings are staged and committed.
void ORVOverviewSummarySettings::setRemindersRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    persistedReportSetRule(data(), overviewSettingsRemindersKey, rule);
}

std::optional<ORVFDateRecurrenceRule> ORVOverviewSummarySettings::investmentsRecurrenceRule() const
{
    return persistedReportRule(data(), overviewSettingsInvestmentsKey);
}

void ORVOverviewSummarySettings::setInvestmentsRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    persistedReportSetRule(data(), overviewSettingsInvestmentsKey, rule);
}

std::optional<ORVFDateRecurrenceRule> ORVOverviewSummarySettings::spendingRecurrenceRule() const
{
    return persistedReportRule(data(), overviewSettingsSpendingKey);
}

void ORVOverviewSummarySettings::setSpendingRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    persistedReportSetRule(data(), overviewSettingsSpendingKey, rule);
}

std::optional<ORVFDateRecurrenceRule> ORVOverviewSummarySettings::tagsRecurrenceRule() const
{
    return persistedReportRule(data(), overviewSettingsTagsKey);
}

void ORVOverviewSummarySettings::setTagsRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    persistedReportSetRule(data(), overviewSettingsTagsKey, rule);
}

QString ORVOverviewSummarySettings::selectedBudgetID() const
{
    const QVariant value = data().value(overviewSettingsBudgetKey);
    // The type is checked rather than converted, so a stored number is not turned into an ID by
    // toString().
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

// Null and empty are different here: a null QString removes the key, while an empty one that is
// not null is stored as a value.
void ORVOverviewSummarySettings::setSelectedBudgetID(const QString& budgetID)
{
    if (budgetID.isNull())
        data().remove(overviewSettingsBudgetKey);
    else
        data().insert(overviewSettingsBudgetKey, budgetID);
}

ORVOverviewSummarySettings::AccountConfigurationRef ORVOverviewSummarySettings::netWorthSourceAccountConfiguration() const
{
    return overviewSettingsConfiguration(data(), overviewSettingsNetWorthKey);
}

// The result matters to callers: after false the getter still answers the earlier configuration,
// not the one passed in.
bool ORVOverviewSummarySettings::setNetWorthSourceAccountConfiguration(const AccountConfigurationRef& configuration, orv::Error* error)
{
    return overviewSettingsSetConfiguration(data(), overviewSettingsNetWorthKey, configuration, error);
}

ORVOverviewSummarySettings::AccountConfigurationRef ORVOverviewSummarySettings::spendingSourceAccountConfiguration() const
{
    return overviewSettingsConfiguration(data(), overviewSettingsSpendingSourceKey);
}

bool ORVOverviewSummarySettings::setSpendingSourceAccountConfiguration(const AccountConfigurationRef& configuration, orv::Error* error)
{
    return overviewSettingsSetConfiguration(data(), overviewSettingsSpendingSourceKey, configuration, error);
}

ORVOverviewSummarySettings::AccountConfigurationRef ORVOverviewSummarySettings::spendingDestinationAccountConfiguration() const
{
    return overviewSettingsConfiguration(data(), overviewSettingsSpendingDestinationKey);
}

bool ORVOverviewSummarySettings::setSpendingDestinationAccountConfiguration(const AccountConfigurationRef& configuration, orv::Error* error)
{
    return overviewSettingsSetConfiguration(data(), overviewSettingsSpendingDestinationKey, configuration, error);
}

std::optional<QStringList> ORVOverviewSummarySettings::excludedSourceAccountIDs() const
{
    return overviewSettingsIDs(data(), overviewSettingsExcludedSourceKey);
}

void ORVOverviewSummarySettings::setExcludedSourceAccountIDs(const std::optional<QStringList>& accountIDs)
{
    overviewSettingsSetIDs(data(), overviewSettingsExcludedSourceKey, accountIDs);
}

std::optional<QStringList> ORVOverviewSummarySettings::excludedSpendingDestinationAccountIDs() const
{
    return overviewSettingsIDs(data(), overviewSettingsExcludedDestinationKey);
}

void ORVOverviewSummarySettings::setExcludedSpendingDestinationAccountIDs(const std::optional<QStringList>& accountIDs)
{
    overviewSettingsSetIDs(data(), overviewSettingsExcludedDestinationKey, accountIDs);
}

// Encodes in two steps, configuration to property list and property list to bytes, and either can
// fail. Empty bytes alone do not mean failure, since a null configuration gives them without
// setting an error.
QByteArray ORVOverviewSummarySettings::dataForReportConfiguration(const AccountConfigurationRef& configuration, orv::Error* error)
{
    if (!configuration)
        return {};
    const QVariant propertyList = ORVCAccountingReportConfigurationFactory::sharedFactory().propertyListForConfiguration(configuration);
    if (!propertyList.isValid()) {
        orv::setError(error,
                      persistedReportError(QCoreApplication::translate("ORVPersistedReportSettings",
                                                                       "The chosen accounts could not be saved with the document.")));
        return {};
    }
    orv::Error failure;
    const QByteArray bytes = orv::PropertyList::toData(propertyList, orv::PropertyListFormat::Binary, &failure);
    // Empty output counts as a failure even if the serialiser reported none; the general message
    // then fills in, so the caller is not left without a reason.
    if (bytes.isEmpty())
        orv::setError(error,
                      failure.isNull() ? persistedReportError(QCoreApplication::translate(
                          "ORVPersistedReportSettings", "The chosen accounts could not be saved with the document."))
                                       : failure);
    return bytes;
}

// The reverse of dataForReportConfiguration. It has no error parameter, so damaged bytes and a
// choice never made look the same to the caller: both are null.
ORVOverviewSummarySettings::AccountConfigurationRef ORVOverviewSummarySettings::accountConfigurationFromData(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    const QVariant propertyList = orv::PropertyList::fromData(bytes);
    if (!propertyList.isValid())
        return nullptr;
    // The data comes with the document: only a root of the account type is taken.
    return std::dynamic_pointer_cast<ORVCAccountingReportAccountConfiguration>(
        ORVCAccountingReportConfigurationFactory::sharedFactory().configurationForPropertyList(propertyList));
}

// Gives an empty object of this class; none of the present entries are carried over.
std::shared_ptr<ORVFSerializableObject> ORVOverviewSummarySettings::makeInstance() const
{
    return std::make_shared<ORVOverviewSummarySettings>();
}

// ---- One account's settings ----

std::optional<ORVFDateRecurrenceRule> ORVAccountAspectSettings::spendingRecurrenceRule() const
{
    return persistedReportRule(data(), persistedReportSpendingKey);
}

// Touches this account's dictionary only; the overview's spending window has the same key text but
// lives in another object.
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

// Unlike the overview's accessor of the same name, this one does not tell a missing list from an
// empty one: both answer an empty list.
QStringList ORVAccountAspectSettings::excludedSpendingDestinationAccountIDs() const
{
    QStringList ids;
    const QVariant value = data().value(persistedReportExcludedKey);
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return ids;
    for (const QVariant& id : value.toList())
        if (id.metaType() == QMetaType::fromType<QString>())
            ids.append(id.toString());
    return ids;
}

// Writes the key even for an empty list. Settings holding an empty list and settings without the
// key therefore read the same, yet orvPersistedSettingsEqual finds them different, as their key
// sets differ.
void ORVAccountAspectSettings::setExcludedSpendingDestinationAccountIDs(const QStringList& accountIDs)
{
    QVariantList ids;
    for (const QString& id : accountIDs)
        ids.append(id);
    data().insert(persistedReportExcludedKey, ids);
}

std::shared_ptr<ORVFSerializableObject> ORVAccountAspectSettings::makeInstance() const
{
    return std::make_shared<ORVAccountAspectSettings>();
}

// ---- The document's settings ----

std::shared_ptr<ORVOverviewSummarySettings> ORVPersistedReportSettings::overviewSettings()
{
    // The entry is read again at every call, so the object answered is always the one stored.
    const QVariant stored = data().value(ORVPersistedReportOverviewSettingsKey);
    m_overviewSettings = stored.metaType() == QMetaType::fromType<orv::CodingRef>()
        ? std::dynamic_pointer_cast<ORVOverviewSummarySettings>(stored.value<orv::CodingRef>())
        : nullptr;
    // A read can thus change the settings: the first call on an empty object adds an entry to
    // data(), which from then on counts in comparisons and goes into the archive.
    if (!m_overviewSettings)
        setOverviewSettings(std::make_shared<ORVOverviewSummarySettings>());
    return m_overviewSettings;
}

void ORVPersistedReportSettings::setOverviewSettings(const std::shared_ptr<ORVOverviewSummarySettings>& settings)
{
    // The member and the dictionary entry refer to one object, so later edits through the pointer
    // are archived without setting it again.
    m_overviewSettings = settings;
    if (settings)
        data().insert(ORVPersistedReportOverviewSettingsKey, QVariant::fromValue(orv::CodingRef(settings)));
    else
        data().remove(ORVPersistedReportOverviewSettingsKey);
}

// With "A1" not yet stored, a call without create answers null and adds nothing; a call with
// create adds an entry, and later calls for "A1" answer that same object. An entry of another type
// under the ID is replaced when create is set.
std::shared_ptr<ORVAccountAspectSettings> ORVPersistedReportSettings::accountSettingsForAccountID(const QString& accountID, bool create)
{
    const QVariant stored = data().value(accountID);
    if (stored.metaType() == QMetaType::fromType<orv::CodingRef>())
        if (auto settings = std::dynamic_pointer_cast<ORVAccountAspectSettings>(stored.value<orv::CodingRef>()))
            return settings;
    // The overview's entry is never an account's.
    if (!create || accountID.isEmpty() || accountID == ORVPersistedReportOverviewSettingsKey)
        return nullptr;
    auto made = std::make_shared<ORVAccountAspectSettings>();
    data().insert(accountID, QVariant::fromValue(orv::CodingRef(made)));
    return made;
}

std::shared_ptr<ORVFSerializableObject> ORVPersistedReportSettings::makeInstance() const
{
    return std::make_shared<ORVPersistedReportSettings>();
}

// The archiver is given a shared reference, which a const method cannot make from its own object,
// so a new settings object with the same entries is archived in its place.
QByteArray ORVPersistedReportSettings::archivedData() const
{
    auto copy = std::make_shared<ORVPersistedReportSettings>();
    copy->setData(data());
    return orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(copy)), orv::PropertyListFormat::Binary);
}

std::shared_ptr<ORVPersistedReportSettings> ORVPersistedReportSettings::fromArchivedData(const QByteArray& bytes, orv::Error* error)
{
    if (bytes.isEmpty()) {
        orv::setError(error, persistedReportCorruptArchive(QStringLiteral("empty data")));
        return nullptr;
    }
    // Only these classes are known to the unarchiver: the document's settings hold the two
    // settings classes and values, the settings objects hold values and recurrence rules.
    orv::KeyedUnarchiver unarchiver;
    // All registrations have to come before decodeRootObject, which calls the registered functions
    // to build the objects it meets.
    ORVFDateRecurrenceRule::registerArchivedClasses(unarchiver);
    const QStringList& values = persistedReportValueClasses();
    // The permitted classes differ by level. Rules are listed for the two inner settings classes
    // but not for the root, and the inner classes do not list each other, so settings nest one
    // level below the root.
    const QStringList settingsValues = values + QStringList{persistedReportRuleClass};
    persistedReportRegister<ORVAccountAspectSettings>(unarchiver, persistedReportAccountClass, settingsValues);
    persistedReportRegister<ORVOverviewSummarySettings>(unarchiver, persistedReportOverviewClass, settingsValues);
    persistedReportRegister<ORVPersistedReportSettings>(unarchiver, persistedReportRootClass,
                                                        values + QStringList{persistedReportAccountClass, persistedReportOverviewClass});
    orv::Error failure;
    // The root is limited to the document's settings class; an account or overview record is
    // registered for use inside it, not as a root.
    const QVariant root = unarchiver.decodeRootObject(bytes, {persistedReportRootClass}, &failure);
    // An invalid variant gives a null reference and the cast keeps it null, so a failed decoding
    // and an unexpected root both end in the check below.
    auto settings = std::dynamic_pointer_cast<ORVPersistedReportSettings>(root.value<orv::CodingRef>());
    if (!settings)
        orv::setError(error, failure.isNull() ? persistedReportCorruptArchive(QStringLiteral("no settings in the archive")) : failure);
    return settings;
}

// Compares the dynamic classes before the contents, so empty overview settings and empty account
// settings are different although both dictionaries are empty.
bool orvPersistedSettingsEqual(const ORVFSerializableObject& a, const ORVFSerializableObject& b)
{
    if (&a == &b)
        return true;
    if (typeid(a) != typeid(b))
        return false;
    return persistedReportValuesEqual(a.data(), b.data());
}

// ---- Through a context ----

namespace ORVAccountingContextUIState {

std::shared_ptr<ORVPersistedReportSettings> persistedReportSettings(ORVCAccountingContext& context, bool* unreadable)
{
    // Cleared first, so a flag left set by an earlier call does not survive a successful one.
    if (unreadable)
        *unreadable = false;
    // Presence is asked before the value is looked at, so a document that has never stored
    // settings is not taken for one with damaged settings. An attribute that is present but holds
    // no bytes does count as unreadable.
    const QVariantMap attributes = context.fetchStoreAttributes();
    if (!attributes.contains(ORVPersistedReportSettingsDataKey))
        return std::make_shared<ORVPersistedReportSettings>();
    const QVariant stored = attributes.value(ORVPersistedReportSettingsDataKey);
    orv::Error failure;
    if (stored.metaType() == QMetaType::fromType<QByteArray>()) {
        if (auto settings = ORVPersistedReportSettings::fromArchivedData(stored.toByteArray(), &failure))
            return settings;
    } else {
        failure =
            persistedReportCorruptArchive(QStringLiteral("the attribute holds %1, not data").arg(QString::fromLatin1(stored.typeName())));
    }
    // Either way of failing has filled in the error by now: fromArchivedData for bytes that do not
    // decode, the branch above for a value of the wrong type.
    ORVFLog("The document's report settings could not be read, empty settings are used instead: %1", failure.debugDescription());
    if (unreadable)
        *unreadable = true;
    return std::make_shared<ORVPersistedReportSettings>();
}

// Decides by the flag and not by the contents, because empty settings are also the right answer
// for a document that has none yet, and there writing must go ahead.
std::shared_ptr<ORVPersistedReportSettings> persistedReportSettingsForWriting(ORVCAccountingContext& context, orv::Error* error)
{
    bool unreadable = false;
    auto settings = persistedReportSettings(context, &unreadable);
    if (!unreadable)
        return settings;
    // The caller gets a general sentence; the precise cause has gone to the log in
    // persistedReportSettings.
    orv::setError(error,
                  persistedReportError(QCoreApplication::translate(
                      "ORVPersistedReportSettings", "The document's report settings could not be read, so they were left as they are.")));
    return nullptr;
}

// Stages the whole archive, not single entries, so the settings passed must be complete. Passing a
// fresh object with one account filled in would drop the other accounts and the overview.
bool setPersistedReportSettings(ORVCAccountingContext& context, const ORVPersistedReportSettings& settings, orv::Error* error)
{
    const QByteArray bytes = settings.archivedData();
    // Checked before anything is staged, so a failed archiving leaves the context's attributes as
    // they were.
    if (bytes.isEmpty())
        return orv::setError(error,
                             persistedReportError(QCoreApplication::translate("ORVPersistedReportSettings",
                                                                              "The document's report settings could not be saved.")));
    context.addStoreAttributes({{ORVPersistedReportSettingsDataKey, bytes}});
    return true;
}

} // namespace ORVAccountingContextUIState
