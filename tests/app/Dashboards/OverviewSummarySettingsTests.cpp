// The overview's settings in the document's report settings: every getter none on a new
// document, the account configurations stored as data and read back as new objects, removal on
// none, unknown keys kept through a round trip, copies, strict decoding and a failed encoding.
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using Configuration = std::shared_ptr<ORVCAccountingReportAccountConfiguration>;

// Makes a new object on each call, so a test can store one and compare the result with another
// that shares no state with it.
Configuration overviewSettingsTwoAccounts()
{
    auto configuration = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    configuration->setIncludedAccountIDs(QSet<QString>{QStringLiteral("A-1"), QStringLiteral("A-2")});
    configuration->setIncludeUncategorizedIncome(false);
    return configuration;
}

// Two decoded configurations are different pointers even when their content agrees, so the tests
// compare these property lists instead.
QVariant overviewSettingsPropertyList(const Configuration& configuration)
{
    return ORVCAccountingReportConfigurationFactory::sharedFactory().propertyListForConfiguration(configuration);
}

// Encodes the whole report settings and decodes them into a second object, so what a test reads
// has passed through the archive and not through a shared pointer. A failed decode gives null,
// which the callers assert on before they dereference the result.
std::shared_ptr<ORVOverviewSummarySettings> overviewSettingsRoundTrip(ORVPersistedReportSettings& settings)
{
    const auto read = ORVPersistedReportSettings::fromArchivedData(settings.archivedData());
    return read ? read->overviewSettings() : nullptr;
}

// A configuration whose encoded form holds a value no property list can hold.
class UnencodableConfiguration : public ORVCAccountingReportAccountConfiguration {
public:
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override
    {
        // The base writes its own values first, so the encoding fails because of the one added key
        // and not because the rest is absent.
        ORVCAccountingReportAccountConfiguration::encodeDataWithReportConfigurationWriter(writer);
        writer.encodeObjectForKey(QDateTime(), QStringLiteral("broken"));
    }
};

TEST(OverviewSummarySettingsTests, ANewDocumentHoldsNoValue)
{
    ORVPersistedReportSettings settings;
    const auto overview = settings.overviewSettings();
    ASSERT_TRUE(overview);
    // Asking for the entry creates it, but puts no key into it. The getters below then have to
    // report absence rather than a default value.
    EXPECT_TRUE(overview->data().isEmpty());
    EXPECT_FALSE(overview->remindersRecurrenceRule());
    EXPECT_FALSE(overview->investmentsRecurrenceRule());
    EXPECT_FALSE(overview->spendingRecurrenceRule());
    EXPECT_FALSE(overview->tagsRecurrenceRule());
    // The budget id is a plain string and not an optional, so absence shows as a null string; an
    // empty string that is not null would fail here.
    EXPECT_TRUE(overview->selectedBudgetID().isNull());
    EXPECT_FALSE(overview->netWorthSourceAccountConfiguration());
    EXPECT_FALSE(overview->spendingSourceAccountConfiguration());
    EXPECT_FALSE(overview->spendingDestinationAccountConfiguration());
    EXPECT_FALSE(overview->excludedSourceAccountIDs());
    EXPECT_FALSE(overview->excludedSpendingDestinationAccountIDs());
    // Compares pointers. Other tests write through the returned object and then archive the
    // settings, which works because both calls hand out the same object.
    EXPECT_EQ(settings.overviewSettings(), overview) << "the entry made is the one stored";
}

TEST(OverviewSummarySettingsTests, EveryValueSurvivesTheArchiveAndNoneRemovesItsKey)
{
    ORVPersistedReportSettings settings;
    const auto overview = settings.overviewSettings();
    // Two different rules alternate over the four setters, so reading the neighbouring key shows
    // up as a mismatch, such as quarterly where weekly was stored for the reminders.
    const ORVFDateRecurrenceRule weekly(orv::CalendarUnitWeek, 1);
    const ORVFDateRecurrenceRule quarterly(orv::CalendarUnitQuarter, 1);
    overview->setRemindersRecurrenceRule(weekly);
    overview->setInvestmentsRecurrenceRule(quarterly);
    overview->setSpendingRecurrenceRule(weekly);
    overview->setTagsRecurrenceRule(quarterly);
    overview->setSelectedBudgetID(QStringLiteral("B-1"));
    // These setters encode the configuration when they are called, so they can fail and their
    // result has to be checked.
    ASSERT_TRUE(overview->setNetWorthSourceAccountConfiguration(overviewSettingsTwoAccounts()));
    ASSERT_TRUE(overview->setSpendingSourceAccountConfiguration(overviewSettingsTwoAccounts()));
    ASSERT_TRUE(overview->setSpendingDestinationAccountConfiguration(overviewSettingsTwoAccounts()));
    overview->setExcludedSourceAccountIDs(QStringList{QStringLiteral("X")});
    overview->setExcludedSpendingDestinationAccountIDs(QStringList{QStringLiteral("Y")});

    const auto read = overviewSettingsRoundTrip(settings);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->remindersRecurrenceRule(), weekly);
    EXPECT_EQ(read->investmentsRecurrenceRule(), quarterly);
    EXPECT_EQ(read->spendingRecurrenceRule(), weekly);
    EXPECT_EQ(read->tagsRecurrenceRule(), quarterly);
    EXPECT_EQ(read->selectedBudgetID(), QStringLiteral("B-1"));
    EXPECT_EQ(read->excludedSourceAccountIDs(), QStringList{QStringLiteral("X")});
    EXPECT_EQ(read->excludedSpendingDestinationAccountIDs(), QStringList{QStringLiteral("Y")});
    // Looks beneath the getter: the map holds encoded bytes and no live object, which is why the
    // getter has to decode.
    EXPECT_EQ(read->data().value(QStringLiteral("netWorthSourceAccountConfiguration")).metaType(), QMetaType::fromType<QByteArray>())
        << "stored as data";

    // The configuration reads back equal, as a new object each time, with the same two ids.
    const auto first = read->netWorthSourceAccountConfiguration();
    const auto second = read->netWorthSourceAccountConfiguration();
    ASSERT_TRUE(first && second);
    // Comparing shared pointers compares addresses, so this shows two objects; the next line
    // compares their content.
    EXPECT_NE(first, second);
    EXPECT_EQ(overviewSettingsPropertyList(first), overviewSettingsPropertyList(overviewSettingsTwoAccounts()));
    EXPECT_EQ(first->includedAccountIDs(), (QSet<QString>{QStringLiteral("A-1"), QStringLiteral("A-2")}));
    first->setIncludedAccountIDs(QSet<QString>{QStringLiteral("changed")});
    // `first` now holds one id, yet the getter decodes the stored bytes again and finds two. To
    // change a stored configuration, pass the changed object back to the setter.
    EXPECT_EQ(read->netWorthSourceAccountConfiguration()->includedAccountIDs()->size(), 2) << "a read copy is detached";

    // None removes each key.
    read->setRemindersRecurrenceRule(std::nullopt);
    read->setInvestmentsRecurrenceRule(std::nullopt);
    read->setSpendingRecurrenceRule(std::nullopt);
    read->setTagsRecurrenceRule(std::nullopt);
    // A null string does here what nullopt does for the optional values.
    read->setSelectedBudgetID(QString());
    // Storing null counts as success, so a false result stays free to mean that encoding failed.
    EXPECT_TRUE(read->setNetWorthSourceAccountConfiguration(nullptr));
    EXPECT_TRUE(read->setSpendingSourceAccountConfiguration(nullptr));
    EXPECT_TRUE(read->setSpendingDestinationAccountConfiguration(nullptr));
    read->setExcludedSourceAccountIDs(std::nullopt);
    read->setExcludedSpendingDestinationAccountIDs(std::nullopt);
    ORVPersistedReportSettings again;
    // The cleared entry goes into new report settings and through the archive once more, so the
    // check covers the encoded form as well as the map in memory.
    again.setOverviewSettings(read);
    const auto cleared = overviewSettingsRoundTrip(again);
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(cleared->data().isEmpty()) << cleared->data().keys().join(QLatin1Char(',')).toStdString();
}

TEST(OverviewSummarySettingsTests, KeysOfAnotherVersionTravelUnchanged)
{
    ORVPersistedReportSettings settings;
    // Goes straight into the map, past the typed setters.
    settings.overviewSettings()->data().insert(QStringLiteral("futureChoice"), QStringLiteral("kept"));
    const auto read = ORVPersistedReportSettings::fromArchivedData(settings.archivedData());
    ASSERT_TRUE(read);
    // Writing a known key between the two round trips matters: a setter that rebuilt the map from
    // known values would drop `futureChoice` here.
    read->overviewSettings()->setSelectedBudgetID(QStringLiteral("B-2"));
    const auto again = overviewSettingsRoundTrip(*read);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->data().value(QStringLiteral("futureChoice")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(again->selectedBudgetID(), QStringLiteral("B-2"));
}

TEST(OverviewSummarySettingsTests, CopiesAreEqualAndIndependent)
{
    ORVOverviewSummarySettings settings;
    settings.setSelectedBudgetID(QStringLiteral("B-1"));
    ASSERT_TRUE(settings.setNetWorthSourceAccountConfiguration(overviewSettingsTwoAccounts()));
    const auto copy = std::dynamic_pointer_cast<ORVOverviewSummarySettings>(settings.copy());
    ASSERT_TRUE(copy);
    // Equality is by content, as the two are separate objects. It has to turn false once one value
    // differs, which the end of the test checks.
    EXPECT_TRUE(orvPersistedSettingsEqual(settings, *copy));
    copy->setSelectedBudgetID(QStringLiteral("B-2"));
    // A map shared by both objects would give B-2 here.
    EXPECT_EQ(settings.selectedBudgetID(), QStringLiteral("B-1"));
    EXPECT_FALSE(orvPersistedSettingsEqual(settings, *copy));
}

TEST(OverviewSummarySettingsTests, StoredDataIsReadOnlyAsAnAccountConfiguration)
{
    // Another configuration type, a property list that is no configuration, and no property list.
    auto amounts = std::make_shared<ORVCAccountingReportAmountRuleConfiguration>();
    // Encoded by the same factory, so these bytes are well formed and have to be refused for their
    // type.
    const QByteArray otherType = orv::PropertyList::toData(
        ORVCAccountingReportConfigurationFactory::sharedFactory().propertyListForConfiguration(amounts), orv::PropertyListFormat::Binary);
    // An empty result would make this case the same as the empty array in the loop and hide a
    // failed encoding.
    ASSERT_FALSE(otherType.isEmpty());
    const QByteArray plainList = orv::PropertyList::toData(QVariantList{1, 2}, orv::PropertyListFormat::Binary);
    for (const QByteArray& data : {otherType, plainList, QByteArray("not a property list"), QByteArray()}) {
        EXPECT_FALSE(ORVOverviewSummarySettings::accountConfigurationFromData(data));
        ORVOverviewSummarySettings settings;
        // Inserted past the setter, which takes a configuration and no raw bytes, so the getter
        // itself has to cope with unusable data and return null.
        settings.data().insert(QStringLiteral("spendingSourceAccountConfiguration"), data);
        EXPECT_FALSE(settings.spendingSourceAccountConfiguration());
    }
    // The counterpart to the loop: bytes of the right type are accepted, so a decoder that refused
    // everything would fail here.
    EXPECT_TRUE(ORVOverviewSummarySettings::accountConfigurationFromData(
        ORVOverviewSummarySettings::dataForReportConfiguration(overviewSettingsTwoAccounts())));
}

TEST(OverviewSummarySettingsTests, AConfigurationThatCannotBeEncodedKeepsTheStoredOne)
{
    ORVOverviewSummarySettings settings;
    ASSERT_TRUE(settings.setNetWorthSourceAccountConfiguration(overviewSettingsTwoAccounts()));
    // Taken before the failing call, to compare the stored bytes afterwards.
    const QVariant before = settings.data().value(QStringLiteral("netWorthSourceAccountConfiguration"));
    orv::Error error;
    // The new value has to be encoded before the old one is replaced. Removing the key first would
    // lose the user's two accounts when encoding fails.
    EXPECT_FALSE(settings.setNetWorthSourceAccountConfiguration(std::make_shared<UnencodableConfiguration>(), &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_EQ(settings.data().value(QStringLiteral("netWorthSourceAccountConfiguration")), before);
    const auto kept = settings.netWorthSourceAccountConfiguration();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->includedAccountIDs()->size(), 2);
}

} // namespace
