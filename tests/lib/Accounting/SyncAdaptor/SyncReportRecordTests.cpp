/*
 * Checks how report records are applied to the book, built from it and deleted. The tests lean on
 * the list of updated ids that apply returns: an id appears there when the adaptor had to change
 * the record to match the stored report, and a record taken as it came leaves the list empty.
 * Records are applied through the adaptor, and describe then reads the stored report directly from
 * the model.
 */
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"

#include <QPoint>

namespace {

const QString ReportType = QStringLiteral("ReportV2");

class SyncReportRecords : public ::testing::Test {
protected:
    SyncReportRecords() { adaptor = ORVCAccountingSyncDataSourceAdaptor::create({ReportType}, book.context, book.cacheFolder.path()); }

    static QVariant configuration(const char* value) { return QVariantMap{{QStringLiteral("range"), QString::fromUtf8(value)}}; }
    static std::shared_ptr<ORVCSyncAccountingReport> reportRecord(const char* id, const char* name, const char* type, const QVariant& plist)
    {
        auto made = std::make_shared<ORVCSyncAccountingReport>(QString::fromUtf8(id));
        made->setName(QString::fromUtf8(name));
        made->setType(QString::fromUtf8(type));
        // An invalid QVariant leaves the property unset, which stands for a record without a
        // configuration. That is a different case from a record whose configuration is present but
        // unusable.
        if (plist.isValid())
            made->setConfigurationPropertyList(plist);
        return made;
    }
    // Expects the batch as a whole to succeed and returns the ids of records the adaptor altered.
    // Skipped records are not in the list.
    QStringList apply(const ORVCSyncEngineDataSource::Entities& records)
    {
        QStringList updated;
        orv::Error error;
        EXPECT_TRUE(
            adaptor->updateModelWithSyncEntities(book.engine, records, ReportType, true, orv::Date::now(), &updated, nullptr, &error))
            << error.debugDescription().toStdString();
        return updated;
    }
    // "name|type|range" of the report, "none" without one.
    QString describe(const char* id)
    {
        QString text = QStringLiteral("none");
        // A report without a configuration, or without a range in it, gives an empty last part, as
        // in "Bare|X|".
        book.perform([&] {
            if (const auto report = ORVCAccountingReport::reportForID(QString::fromUtf8(id), *book.moc()))
                text = report->name() + QLatin1Char('|') + report->type() + QLatin1Char('|')
                    + report->configurationPropertyList().toMap().value(QStringLiteral("range")).toString();
        });
        return text;
    }

    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
};

TEST_F(SyncReportRecords, ATakenNameIsNumberedAndTheTypeStays)
{
    EXPECT_TRUE(apply({reportRecord("R1", "Spending", "CategorySpendingReport", configuration("year"))}).isEmpty());
    const auto second = reportRecord("R2", "Spending", "CategorySpendingReport", configuration("month"));
    EXPECT_EQ(apply({second}), QStringList{QStringLiteral("R2")});
    EXPECT_EQ(second->name(), QStringLiteral("Spending 1"));
    EXPECT_EQ(describe("R2"), QStringLiteral("Spending 1|CategorySpendingReport|month"));

    // A rename onto a taken name is numbered too; the type of an existing report never changes.
    const auto renamed = reportRecord("R1", "spending 1", "AccountValueReportType", configuration("week"));
    // R2 already holds "Spending 1", so the match ignores case. The number is added to the name as
    // it came in, giving "spending 1 1", and the record's type is set back to the stored one.
    EXPECT_EQ(apply({renamed}), QStringList{QStringLiteral("R1")});
    EXPECT_EQ(renamed->name(), QStringLiteral("spending 1 1"));
    EXPECT_EQ(renamed->type(), QStringLiteral("CategorySpendingReport"));
    EXPECT_EQ(describe("R1"), QStringLiteral("spending 1 1|CategorySpendingReport|week"));
}

TEST_F(SyncReportRecords, AMissingOrRefusedConfigurationGivesBackTheReportsOwn)
{
    apply({reportRecord("R1", "Worth", "AccountValueReportType", configuration("year"))});
    struct Case {
        const char* label;
        QVariant plist;
    };
    // A QPoint can't be part of a property list, so the second case is refused while the first has
    // nothing to offer. Both end alike: the stored "year" stays and is written into the record,
    // which is why R1 is listed as updated.
    for (const Case& c : {Case{"none", QVariant()}, Case{"refused", QVariant::fromValue(QPoint(1, 2))}}) {
        SCOPED_TRACE(c.label);
        const auto record = reportRecord("R1", "Worth", "AccountValueReportType", c.plist);
        EXPECT_EQ(apply({record}), QStringList{QStringLiteral("R1")});
        EXPECT_EQ(record->configurationPropertyList().toMap().value(QStringLiteral("range")).toString(), QStringLiteral("year"));
        EXPECT_EQ(describe("R1"), QStringLiteral("Worth|AccountValueReportType|year"));
    }
}

TEST_F(SyncReportRecords, ANewReportWithoutAConfigurationIsSkipped)
{
    // R1 has no stored report whose configuration could be used, unlike the test above, so nothing
    // is created. R2 follows it in the batch and is still applied.
    EXPECT_TRUE(apply({reportRecord("R1", "Empty", "AccountValueReportType", QVariant()),
                       reportRecord("R2", "Full", "AccountValueReportType", configuration("day"))})
                    .isEmpty());
    EXPECT_EQ(describe("R1"), QStringLiteral("none"));
    EXPECT_EQ(describe("R2"), QStringLiteral("Full|AccountValueReportType|day"));
}

TEST_F(SyncReportRecords, RecordsOutDatesAndDeletions)
{
    apply({reportRecord("R1", "Worth", "AccountValueReportType", configuration("year"))});
    book.perform([&] {
        // Inserted directly in the model, because a record without a configuration would not get a
        // report created.
        ASSERT_TRUE(ORVCAccountingReport::insertNewReportWithConfigurationPropertyList(QStringLiteral("Bare"), false, QStringLiteral("X"),
                                                                                       QVariant(), QStringLiteral("R9"), book.moc()));
    });
    const auto records = adaptor->fetchSyncEntitiesWithIDs(book.engine, {QStringLiteral("R1"), QStringLiteral("R9")}, ReportType, nullptr);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->keys(), QStringList{QStringLiteral("R1")}) << "a report without a configuration is not sent";

    // Taken before the change is applied. R1 changes after this moment, yet the query stays empty,
    // so a change that came in through sync is not offered for sending again.
    const orv::Date before = orv::Date::now();
    apply({reportRecord("R1", "Worth 2", "AccountValueReportType", configuration("month"))});
    const auto modified = adaptor->fetchSyncEntityIDsModifiedAfterDate(book.engine, ReportType, before, nullptr);
    ASSERT_TRUE(modified);
    EXPECT_TRUE(modified->isEmpty());

    QStringList rejected;
    // The unknown id comes first, so R1 is deleted only if the adaptor goes on past it.
    ASSERT_TRUE(adaptor->deleteModelForSyncEntitiesWithIDs(book.engine, {QStringLiteral("unknown"), QStringLiteral("R1")}, ReportType,
                                                           orv::Date::now(), &rejected, nullptr));
    EXPECT_TRUE(rejected.isEmpty()) << "an unknown id is neither deleted nor rejected";
    EXPECT_EQ(describe("R1"), QStringLiteral("none"));
    EXPECT_EQ(describe("R9"), QStringLiteral("Bare|X|"));
}

} // namespace
