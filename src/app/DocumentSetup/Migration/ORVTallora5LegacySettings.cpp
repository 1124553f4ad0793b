/*
 * Turns the two settings objects into keyed archive entries and back. Each class pairs an encoder
 * with a decoding closure that uses the same keys, so a key changed on one side must change on the
 * other or the value is lost. The closures take effect once they are registered on an unarchiver,
 * and the nested overview settings are handed out as raw bytes, still undecoded.
 */
#include "DocumentSetup/Migration/ORVTallora5LegacySettings.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

namespace {

const QString legacySettingsAccountsKey = QStringLiteral("accountsViewControllerSettings");
const QString legacySettingsOverviewKey = QStringLiteral("overview");

// Used twice: as the limit for the values inside the main window's dictionary, and as the base of
// the list for a whole archive.
const QStringList legacySettingsPropertyListClasses{
    QStringLiteral("NSDictionary"), QStringLiteral("NSArray"), QStringLiteral("NSString"),
    QStringLiteral("NSNumber"),     QStringLiteral("NSData"),  QStringLiteral("NSDate"),
};

} // namespace

std::optional<QByteArray> ORVMainWindowSettings::overviewSettingsData() const
{
    const QVariant overview = m_accountsViewControllerSettings.value(legacySettingsOverviewKey);
    // The type is compared exactly because toByteArray() would also turn a string or a number into
    // bytes. A missing entry is an invalid variant and fails the same test.
    if (overview.metaType() != QMetaType::fromType<QByteArray>())
        return std::nullopt;
    return overview.toByteArray();
}

void ORVMainWindowSettings::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(m_accountsViewControllerSettings, legacySettingsAccountsKey);
}

void ORVMainWindowSettings::registerWithUnarchiver(orv::KeyedUnarchiver& unarchiver)
{
    unarchiver.registerClass(ArchivedClassName, [](orv::KeyedUnarchiver& coder) -> QVariant {
        const QVariant settings = coder.decodeObjectOfClasses(legacySettingsAccountsKey, legacySettingsPropertyListClasses);
        // An invalid variant stands for failure, so no half-filled object leaves the closure.
        if (coder.hasFailed())
            return {};
        auto object = std::make_shared<ORVMainWindowSettings>();
        // A decoded value that is not a dictionary becomes an empty map here, and
        // overviewSettingsData() then returns none.
        object->setAccountsViewControllerSettings(settings.toMap());
        return QVariant::fromValue(orv::CodingRef(object));
    });
}

void ORVTransactionTemplateViewSettings::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeInteger(scheduleSortOrder, QStringLiteral("scheduleSortOrder"));
    coder.encodeInteger(payeeSortOrder, QStringLiteral("payeeSortOrder"));
    coder.encodeInteger(importRuleSortOrder, QStringLiteral("importRuleSortOrder"));
    // The flags travel as the integers 1 and 0; the decoder takes any nonzero value as true.
    coder.encodeInteger(scheduleSortAscending ? 1 : 0, QStringLiteral("scheduleSortAscending"));
    coder.encodeInteger(payeeSortAscending ? 1 : 0, QStringLiteral("payeeSortAscending"));
    coder.encodeInteger(importRuleSortAscending ? 1 : 0, QStringLiteral("importRuleSortAscending"));
}

void ORVTransactionTemplateViewSettings::registerWithUnarchiver(orv::KeyedUnarchiver& unarchiver)
{
    unarchiver.registerClass(ArchivedClassName, [](orv::KeyedUnarchiver& coder) -> QVariant {
        auto object = std::make_shared<ORVTransactionTemplateViewSettings>();
        object->scheduleSortOrder = coder.decodeInteger(QStringLiteral("scheduleSortOrder"));
        object->payeeSortOrder = coder.decodeInteger(QStringLiteral("payeeSortOrder"));
        object->importRuleSortOrder = coder.decodeInteger(QStringLiteral("importRuleSortOrder"));
        object->scheduleSortAscending = coder.decodeInteger(QStringLiteral("scheduleSortAscending")) != 0;
        object->payeeSortAscending = coder.decodeInteger(QStringLiteral("payeeSortAscending")) != 0;
        object->importRuleSortAscending = coder.decodeInteger(QStringLiteral("importRuleSortAscending")) != 0;
        // One check after the six reads is enough, since the object is dropped if the coder
        // reports a failure.
        if (coder.hasFailed())
            return {};
        return QVariant::fromValue(orv::CodingRef(object));
    });
}

QStringList orvTallora5SettingsArchiveClasses()
{
    return legacySettingsPropertyListClasses
        + QStringList{ORVMainWindowSettings::ArchivedClassName, ORVTransactionTemplateViewSettings::ArchivedClassName};
}

void orvRegisterTallora5SettingsClasses(orv::KeyedUnarchiver& unarchiver)
{
    ORVMainWindowSettings::registerWithUnarchiver(unarchiver);
    ORVTransactionTemplateViewSettings::registerWithUnarchiver(unarchiver);
}
