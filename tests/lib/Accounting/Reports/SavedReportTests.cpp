/*
 * Follows saved reports through their life in a test book: inserting under unique names, listing,
 * updating from definitions, storing configurations, lowering dates and deleting. The fixture
 * opens the book with the report and group extensions, fetches their context extensions and adds a
 * listener that logs deletion notices. Tests run inside the book's perform call and work through
 * the report extension or the report itself; stored bytes and dates are also read or written
 * directly by key.
 */
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalBalanceReserveConfiguration.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "lib/Accounting/Core/Model/BookTestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Follows report deletions the way other extensions do.
class SavedReportDeletionListener : public ORVCAccountingContextExtension, public ORVCAccountingReportDeletionObserver {
public:
    using ORVCAccountingContextExtension::ORVCAccountingContextExtension;
    // Both notices go into one list with their id, so a single comparison checks the order, the
    // number and the report concerned.
    void willDeleteReportWithId(const QString& uniqueID) override { notices.append(QStringLiteral("will ") + uniqueID); }
    void didDeleteReportWithId(const QString& uniqueID) override { notices.append(QStringLiteral("did ") + uniqueID); }
    QStringList notices;
};

// Offers nothing but a name: no version, no model and no store file. It is there because the
// listener's constructor takes a store extension.
class ListenerStoreExtension : public ORVCAccountingDataStoreExtension {
public:
    ListenerStoreExtension() : ORVCAccountingDataStoreExtension(QStringLiteral("SavedReportListener")) {}
    std::optional<qint64> extensionVersion() const override { return std::nullopt; }
    QString modelFileName() const override { return {}; }
    QString storeFileName() const override { return {}; }
    QString storeType() const override { return {}; }
    QString configurationName() const override { return {}; }
    QString bundlePath() const override { return {}; }
};

class SavedReports : public ::testing::Test {
protected:
    SavedReports()
    {
        // The default locale applies to the whole process. Fixing it keeps locale-dependent
        // ordering of names the same whatever the machine is set to.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // These lookups depend on the book having been created with both extensions, which the
        // member initialiser below takes care of before this body runs.
        reports = reportContextExtension(*book.context);
        groups = orvcGroupContextExtension(*book.context);
        listener = std::make_shared<SavedReportDeletionListener>(std::make_shared<ListenerStoreExtension>());
        // The fixture keeps its own reference to the listener, so tests can read the notices after
        // the context has called it.
        book.context->addContextExtension(listener);
    }
    // The default locale outlives the fixture, so the C locale is put in place for whatever runs
    // next in the process.
    ~SavedReports() override { QLocale::setDefault(QLocale::c()); }

    // Builds a goal reserve configuration as the content to store. Inserting does not require it
    // to fit the report type, since the helper below pairs it with a category spending type. The
    // amount lets a test tell a replaced configuration from the first one.
    static ORVCAccountingReportConfigurationRef configuration(const char* amount = "100")
    {
        auto reserve = std::make_shared<ORVCAccountingGoalBalanceReserveConfiguration>();
        reserve->setReserveBalanceAmount(orv::Decimal::fromString(QString::fromUtf8(amount)));
        return reserve;
    }
    // Without fix-up a name that is taken makes this answer null and fill in the error; with
    // fix-up the name gets a number instead.
    ORVCAccountingReportRef insert(const QString& name, bool fixup = false, orv::Error* error = nullptr,
                                   const QString& uniqueID = QString())
    {
        return ORVCAccountingReport::insertNewReportWithName(name, fixup, QStringLiteral("CategorySpendingReport"), configuration(),
                                                             uniqueID, book.moc(), error);
    }
    QStringList names() const
    {
        QStringList result;
        for (const auto& report : reports->orderedReports())
            result.append(report->name());
        return result;
    }

    // Declared first, so it exists before the extensions are fetched and is destroyed after the
    // references to them are released.
    booktest::Book book{{std::make_shared<ORVCAccountingReportExtension>(), std::make_shared<ORVCAccountingGroupExtension>()}};
    ORVCAccountingReportContextExtensionRef reports;
    std::shared_ptr<ORVCAccountingGroupContextExtension> groups;
    std::shared_ptr<SavedReportDeletionListener> listener;
};

TEST_F(SavedReports, NamesAreUniqueWithoutRegardToCaseAndNumberedOnRequest)
{
    book.perform([&] {
        ASSERT_TRUE(insert(QStringLiteral("Budget")));
        ASSERT_TRUE(insert(QStringLiteral("Budget 1")));

        orv::Error error;
        EXPECT_FALSE(insert(QStringLiteral("budget"), false, &error));
        EXPECT_TRUE(error.is(kORVAccountModelErrorsDomain, ORVCAccountingReportErrorNameInvalid));
        EXPECT_TRUE(error.userInfo().isEmpty());

        // The number goes up until a name is free without regard to case: "budget" and "budget 1"
        // are taken, so 2 is used. The spelling the caller passed is kept.
        const auto fixed = insert(QStringLiteral("budget"), true);
        ASSERT_TRUE(fixed);
        EXPECT_EQ(fixed->name(), QStringLiteral("budget 2"));

        // An empty name is invalid even when no other report has it. Fix-up appends a space and a
        // number to the empty base, which gives " 1".
        const auto empty = insert(QString(), true);
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->name(), QStringLiteral(" 1"));
        // The earlier failure left the same code in this object. Without the reset, the check
        // below would pass even if the second insert reported nothing.
        error = {};
        EXPECT_FALSE(insert(QStringLiteral(""), false, &error));
        EXPECT_TRUE(error.is(kORVAccountModelErrorsDomain, ORVCAccountingReportErrorNameInvalid));

        // Renaming to one's own name in other case is valid; to another report's name it is ignored.
        const auto budget = reports->orderedReports().at(1);
        // The order is " 1", "Budget", "Budget 1", "budget 2", which puts Budget at index 1. The
        // assertion guards that assumption before the report is renamed.
        ASSERT_EQ(budget->name(), QStringLiteral("Budget"));
        EXPECT_TRUE(budget->validateName(QStringLiteral("BUDGET")));
        budget->setName(QStringLiteral("BUDGET"));
        EXPECT_EQ(budget->name(), QStringLiteral("BUDGET"));
        // An invalid name is dropped silently by the setter, so a caller who needs to know has to
        // validate first.
        budget->setName(QStringLiteral("budget 1"));
        EXPECT_EQ(budget->name(), QStringLiteral("BUDGET"));
    });
}

TEST_F(SavedReports, ListsFollowTheLocalisedStandardOrder)
{
    book.perform([&] {
        for (const char* name : {"Report 10", "report 2", "Alpha", "Report 1"})
            ASSERT_TRUE(insert(QString::fromUtf8(name)));
        ASSERT_TRUE(ORVCAccountingReport::insertNewReportWithName(QStringLiteral("Worth"), false, QStringLiteral("AccountValueReportType"),
                                                                  configuration(), QString(), book.moc()));
        // Digits compare as numbers and case does not count, so "report 2" falls between "Report
        // 1" and "Report 10". Plain character order would put "Report 10" before it and the
        // lower-case name after "Worth".
        EXPECT_EQ(names(), (QStringList{"Alpha", "Report 1", "report 2", "Report 10", "Worth"}));
        const auto valueReports = reports->orderedReportsWithTypes({QStringLiteral("AccountValueReportType")});
        ASSERT_EQ(valueReports.size(), 1);
        EXPECT_EQ(valueReports.first()->name(), QStringLiteral("Worth"));
        EXPECT_EQ(reports->reportWithID(valueReports.first()->uniqueID()), valueReports.first());
        EXPECT_EQ(reports->reportForID(valueReports.first()->uniqueID()), valueReports.first()) << "the groups' lookup";
        EXPECT_FALSE(reports->reportWithID(QStringLiteral("nothing")));
    });
}

TEST_F(SavedReports, DefinitionsUpdateTheirReportOrInsertOne)
{
    book.perform([&] {
        const auto first = insert(QStringLiteral("First"));
        const auto second = insert(QStringLiteral("Second"));
        ASSERT_TRUE(first && second);

        // The id of an existing report with another report's name: the first free variant, fix-up or not.
        auto definition = first->copyReportDefinition();
        ASSERT_TRUE(definition);
        // Clashes with "Second" when case is ignored, so the update stores "second 1" although
        // fix-up is false. An insert under the same conditions would be refused.
        definition->setReportName(QStringLiteral("second"));
        definition->setConfiguration(configuration("250"));
        EXPECT_EQ(reports->insertOrUpdateReportWithDefinition(definition, false), first);
        EXPECT_EQ(first->name(), QStringLiteral("second 1"));
        // Reads the amount from a new copy of the definition, so 250 has to come from what the
        // report stored and not from the object passed in.
        const auto reread =
            std::dynamic_pointer_cast<ORVCAccountingGoalBalanceReserveConfiguration>(first->copyReportDefinition()->configuration());
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->reserveBalanceAmount(), orv::Decimal(250));

        // A definition of another type changes nothing and still answers the report.
        definition->setReportType(QStringLiteral("PayeeSpendingReport"));
        // This name is free and would be accepted. It is not applied because the type no longer
        // matches the report, and the update stops as a whole.
        definition->setReportName(QStringLiteral("Renamed"));
        EXPECT_EQ(reports->insertOrUpdateReportWithDefinition(definition, true), first);
        EXPECT_EQ(first->name(), QStringLiteral("second 1"));
        // The direct call does tell the caller that nothing was applied, while the call above
        // hides it by answering the existing report.
        EXPECT_FALSE(first->configureWithReportDefinition(definition));

        // An unknown id is kept; an empty one is refused; none makes a new one.
        auto unknown = std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Synced"), QStringLiteral("CategorySpendingReport"),
                                                                        configuration());
        unknown->setReportUniqueID(QStringLiteral("FROM-ANOTHER-DEVICE"));
        const auto synced = reports->insertOrUpdateReportWithDefinition(unknown, false);
        ASSERT_TRUE(synced);
        EXPECT_EQ(synced->uniqueID(), QStringLiteral("FROM-ANOTHER-DEVICE"));

        unknown->setReportUniqueID(QStringLiteral(""));
        unknown->setReportName(QStringLiteral("Empty id"));
        orv::Error error;
        EXPECT_FALSE(reports->insertOrUpdateReportWithDefinition(unknown, false, &error));
        EXPECT_TRUE(error.is(kORVAccountModelErrorsDomain, ORVAccountModelErrorUniqueIdInUse));

        // The source definition still carries the empty id that was just refused. That this insert
        // succeeds shows that a duplicate does not take the id along.
        const auto fresh = reports->insertOrUpdateReportWithDefinition(unknown->duplicateReportDefinition(), false);
        ASSERT_TRUE(fresh);
        EXPECT_FALSE(fresh->uniqueID().isEmpty());
        EXPECT_NE(fresh->uniqueID(), synced->uniqueID());

        // Reset because the refusal above left the very code that is expected next.
        error = {};
        // The name is unused, so the id already held by the synced report is the one cause left
        // for the refusal.
        EXPECT_FALSE(insert(QStringLiteral("Taken id"), false, &error, synced->uniqueID()));
        EXPECT_TRUE(error.is(kORVAccountModelErrorsDomain, ORVAccountModelErrorUniqueIdInUse));
    });
}

TEST_F(SavedReports, ConfigurationsAreStoredAsBinaryPropertyLists)
{
    book.perform([&] {
        const auto report = insert(QStringLiteral("Stored"));
        ASSERT_TRUE(report);
        // Reads the stored attribute by key instead of through the configuration accessors, to see
        // the bytes themselves. Binary property lists begin with the text bplist00.
        const QByteArray stored = report->valueForKey(QStringLiteral("pConfiguration")).toByteArray();
        EXPECT_TRUE(stored.startsWith("bplist00"));

        EXPECT_FALSE(report->setConfiguration(nullptr)) << "a nil configuration is refused";
        EXPECT_EQ(report->valueForKey(QStringLiteral("pConfiguration")).toByteArray(), stored) << "and the bytes are kept";

        // An invalid variant stands for no property list and empties the attribute, whereas the
        // nil configuration above was refused. A report emptied this way can no longer produce a
        // definition.
        EXPECT_TRUE(report->setConfigurationPropertyList(QVariant()));
        EXPECT_FALSE(report->valueForKey(QStringLiteral("pConfiguration")).isValid()) << "a nil property list clears";
        EXPECT_FALSE(report->copyReportDefinition());

        orv::Error error;
        // A point has no property list form, so it cannot be serialised, and the caller gets both
        // false and an error.
        EXPECT_FALSE(report->setConfigurationPropertyList(QVariant::fromValue(QPoint(1, 2)), &error));
        EXPECT_FALSE(error.isNull());

        // Writing by key goes around the conversion in the setters, which makes it possible to
        // store bytes that they would not produce.
        ASSERT_TRUE(report->setValueForKey(QByteArray("not a property list"), QStringLiteral("pConfiguration")));
        EXPECT_FALSE(report->configurationPropertyList().isValid()) << "corrupt bytes are logged and read as none";
        EXPECT_FALSE(report->copyReportDefinition());
    });
}

TEST_F(SavedReports, DatesAreFlooredOnlyDownwards)
{
    book.perform([&] {
        const auto report = insert(QStringLiteral("Dated"));
        ASSERT_TRUE(report);
        const orv::Date created = book.day("2024-01-10");
        const orv::Date modified = book.day("2024-03-10");
        // Writing the dates by key gives the comparisons below known values: created on 10
        // January, modified on 10 March.
        ASSERT_TRUE(report->setValueForKey(QVariant::fromValue(created), QStringLiteral("pCreationTime")));
        ASSERT_TRUE(report->setValueForKey(QVariant::fromValue(modified), QStringLiteral("pModificationDate")));

        // The result says whether anything was lowered. No date, a later date and an equal date
        // all leave the report alone and answer false.
        EXPECT_FALSE(report->floorModifiedDateTo(std::nullopt));
        EXPECT_FALSE(report->floorModifiedDateTo(book.day("2024-05-01"))) << "later than both changes nothing";
        EXPECT_FALSE(report->floorModifiedDateTo(modified)) << "an equal date is not later";
        // 1 February lies between the two dates, so the modification date comes down to it and the
        // creation time stays at 10 January.
        EXPECT_TRUE(report->floorModifiedDateTo(book.day("2024-02-01")));
        EXPECT_EQ(report->modificationDate(), book.day("2024-02-01"));
        EXPECT_EQ(report->creationTime(), created) << "only the later date is lowered";
        // 1 December 2023 is earlier than both dates, so the creation time is lowered as well; it
        // would otherwise lie after the modification date.
        EXPECT_TRUE(report->floorModifiedDateTo(book.day("2023-12-01")));
        EXPECT_EQ(report->creationTime(), book.day("2023-12-01"));
    });
}

TEST_F(SavedReports, DeletingAReportTakesItOutOfItsGroupsBetweenTheNotices)
{
    book.perform([&] {
        const auto report = insert(QStringLiteral("Grouped"));
        ASSERT_TRUE(report);
        // Taken while the report still exists, since the checks after the deletion need the id to
        // compare notices and to look it up.
        const QString id = report->uniqueID();
        const auto group = groups->insertNewGroupWithID(QStringLiteral("GROUP-1"), QStringLiteral("Reports"));
        ASSERT_TRUE(group);
        ASSERT_TRUE(group->insertGroupableObject(report, 0));
        ASSERT_EQ(groups->groupsContainingObject(*report).size(), 1);

        // Having nothing to delete counts as success, so true alone does not tell a caller that a
        // report was removed.
        EXPECT_TRUE(reports->deleteReport(nullptr));
        EXPECT_TRUE(listener->notices.isEmpty()) << "a nil report sends no notices";

        EXPECT_TRUE(reports->deleteReport(report));
        EXPECT_EQ(listener->notices, (QStringList{QStringLiteral("will ") + id, QStringLiteral("did ") + id}));
        // The deletion itself removes the report from the group; the test never edits the group
        // after adding it. Otherwise the group would go on listing a deleted report.
        EXPECT_TRUE(group->arrangedGroupableObjects().isEmpty());
        EXPECT_FALSE(reports->reportWithID(id));
    });
}

} // namespace
