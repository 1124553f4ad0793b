// Every one of the nineteen types carried between two documents through the sync operation's
// calls, the real engine and the fake sync service on 127.0.0.1, with the conflicts these types
// can meet.

#include "lib/Accounting/SyncAdaptor/SyncAllTypesSupport.h"

namespace {

using AllTypesDevice = alltypestest::Device;

// Each test gets a new service with one empty document. The devices are locals of the tests, so
// they are destroyed before the service they talk to.
class SyncAllTypesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        documentID = service.newDocument();
        ASSERT_FALSE(documentID.isEmpty());
    }
    // A failed ASSERT here leaves only this helper; the calling test records the failure and
    // carries on with its next line.
    static void syncOK(AllTypesDevice& device)
    {
        const orv::Error error = device.sync();
        ASSERT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    }
    // A document with the fixture pushed into the new service document, and an empty one that
    // downloaded it, as the setup assistants start them.
    void startPair(AllTypesDevice& a, AllTypesDevice& b)
    {
        // The order matters: A has to finish pushing the fixture before B starts, or B would
        // download an empty document. Type 2 goes to the side that holds the data, type 1 to the
        // side that fetches it.
        alltypestest::fillFixture(a.book);
        a.setSyncType(2);
        syncOK(a);
        b.setSyncType(1);
        syncOK(b);
    }
    // An empty string means that the two documents hold equal records.
    static std::string differences(AllTypesDevice& a, AllTypesDevice& b)
    {
        return orvtest::SyncTestDriver::differenceText(a.book.context, b.book.context);
    }

    alltypestest::Service service;
    QString documentID;
};

TEST_F(SyncAllTypesEndToEnd, EveryTypePushedAndPulledGivesEqualRecordsAndThenNothingMoves)
{
    AllTypesDevice a(documentID, service.session);
    AllTypesDevice b(documentID, service.session);
    startPair(a, b);

    EXPECT_EQ(orvtest::SyncTestDriver::syncEntityTypes(), orvtest::SyncTestDriver::allSyncEntityTypes()) << "all nineteen are served";
    const auto records = orvtest::SyncTestDriver::records(a.book.context);
    QSet<QString> types;
    // Record keys start with the type name followed by a slash, so the first section is the type.
    for (auto it = records.constBegin(); it != records.constEnd(); ++it)
        types.insert(it.key().section(QLatin1Char('/'), 0, 0));
    // Without this check a type absent from the fixture would be missing on both sides and still
    // compare as equal.
    for (const QString& type : orvtest::SyncTestDriver::allSyncEntityTypes())
        EXPECT_TRUE(types.contains(type)) << type.toStdString() << " is part of the fixture and the comparison";
    EXPECT_EQ(differences(a, b), std::string());

    // What the pulled side made of the schedule, the loan and the connection.
    b.book.perform([&] {
        const auto templates = templateContextExtension(*b.book.context);
        const auto recurring = templates->recurringTransactionForId(QStringLiteral("R-RENT"));
        ASSERT_TRUE(recurring);
        EXPECT_EQ(recurring->firstUnprocessedEventDate(), b.book.day("2026-04-05"));
        EXPECT_EQ(recurring->remindDaysInAdvance(), 3);
        const auto pending = ORVCAccountingRecurringEvents(recurring).unprocessedEvents();
        ASSERT_TRUE(pending);
        ASSERT_EQ(pending->size(), 1);
        // The pending event of 5 February lies before the first unprocessed date, 5 April, so
        // checking that date alone would not show whether the event had arrived.
        EXPECT_EQ(pending->at(0).date(), b.book.day("2026-02-05"));
        EXPECT_EQ(templates->excludedImportSourceMatchExpressions(), QStringList{QStringLiteral("^ATM")});
        const auto connection = importContextExtension(*b.book.context)->importBankServiceInfoForID(QStringLiteral("C-CHECKING"));
        ASSERT_TRUE(connection);
        EXPECT_EQ(connection->OFXAccountNumber(), "12345678");
        const auto loan = loanContextExtension(*b.book.context)->loanAccountInfoForUniqueID(QStringLiteral("L-CAR"));
        ASSERT_TRUE(loan);
        EXPECT_EQ(loan->feeDetails().size(), 1);
        EXPECT_EQ(loan->paymentInterval(), scheduleForMonthlyPayments(15));
    });
    // The quarterly item keeps its year's total (the sum of its quarters here) on the other document.
    orv::Decimal quarters;
    // The sum is taken from A's stored amounts and later compared with what B computes, so the two
    // sides are reached by different paths.
    a.book.perform([&] {
        const auto item = budgetContextExtension(*a.book.context)->budgetItemForId(QStringLiteral("BI-INTEREST"));
        ASSERT_TRUE(item);
        const auto stored = item->storedIrregularAmounts();
        ASSERT_TRUE(stored);
        for (const orv::Decimal& amount : *stored)
            quarters = quarters.adding(amount);
    });
    // Pins the sum to a known value, so the comparison on B cannot pass merely because both totals
    // came out as zero.
    EXPECT_EQ(quarters, alltypestest::decimal("1000"));
    b.book.perform([&] {
        const auto item = budgetContextExtension(*b.book.context)->budgetItemForId(QStringLiteral("BI-INTEREST"));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->amountInterval(), ORVCAccountingBudgetIntervalQuarter);
        // The range from one 1 January to the next covers the whole year, so all four quarters
        // count.
        EXPECT_EQ(item->budgetedAmountFromDate(b.book.day("2026-01-01"), b.book.day("2027-01-01")), quarters);
    });

    // Nothing applied counts as a local change, and further syncs move nothing.
    EXPECT_EQ(a.localChanges().join(QLatin1Char(' ')).toStdString(), std::string());
    EXPECT_EQ(b.localChanges().join(QLatin1Char(' ')).toStdString(), std::string());
    // Taken before B syncs and read again after A has synced last, so that a push from B would
    // also show in A's token.
    const auto token = a.token();
    syncOK(b);
    syncOK(a);
    EXPECT_EQ(a.token(), token) << "no push from either side";
    EXPECT_EQ(b.localChanges().join(QLatin1Char(' ')).toStdString(), std::string());
    EXPECT_EQ(differences(a, b), std::string());
}

TEST_F(SyncAllTypesEndToEnd, ConflictsOnTheseTypesEndEqual)
{
    // The step before may be null and is skipped then. The other functions are called without a
    // test, so every row must set them.
    struct Row {
        const char* label;
        std::function<void(AllTypesDevice&)> before; // on A, synced to both before the edits
        std::function<void(AllTypesDevice&)> editA;
        std::function<void(AllTypesDevice&)> editB;
        std::function<void(AllTypesDevice&)> check;
    };
    // Returns an edit for one device. The captured pointer is not copied as text, which works
    // because the rows pass string literals, and those live for the whole program.
    const auto removePattern = [](const char* selectorID) {
        return [selectorID](AllTypesDevice& device) {
            device.book.perform([&] {
                const auto templates = templateContextExtension(*device.book.context);
                const auto selector = templates->scheduledTemplateSelectorForId(QString::fromUtf8(selectorID));
                ASSERT_TRUE(selector);
                // Fetched before the deletion, because the template is still needed afterwards and
                // the selector can no longer be asked for it.
                const auto owner = selector->transactionTemplate();
                ASSERT_TRUE(templates->deleteTemplateSelector(selector, false));
                // A selector's edits stamp its template; its deletion does not, so the template is
                // stamped here for the removal to travel.
                owner->markAsModified();
                ASSERT_TRUE(device.book.context->commitChanges());
            });
        };
    };
    // Both sides use the account of BI-FOOD and the same day, 1 May 2026, but different item IDs.
    // The clash is therefore over category and month, not over one shared record.
    const auto itemFor = [](const char* id, const char* amount) {
        return [id, amount](AllTypesDevice& device) {
            device.book.perform([&] {
                const auto budgets = budgetContextExtension(*device.book.context);
                const auto budget = budgets->budgetWithId(QStringLiteral("B-HOME"));
                const QString foodID = budgets->budgetItemForId(QStringLiteral("BI-FOOD"))->accountID();
                orv::Error error;
                const auto item =
                    budget->insertNewBudgetItemForAccount(foodID, device.book.day("2026-05-01"), QString::fromUtf8(id), &error);
                ASSERT_TRUE(item) << error.debugDescription().toStdString();
                item->setAmountAndInterval(alltypestest::decimal(amount), ORVCAccountingBudgetIntervalMonth);
                ASSERT_TRUE(device.book.context->commitChanges());
            });
        };
    };
    const auto rateLoan = [](const char* rate) {
        return [rate](AllTypesDevice& device) {
            device.book.perform([&] {
                const auto loan = loanContextExtension(*device.book.context)->loanAccountInfoForUniqueID(QStringLiteral("L-CAR"));
                ASSERT_TRUE(loan);
                ASSERT_TRUE(loan->setInterestRate(alltypestest::decimal(rate)));
                ASSERT_TRUE(device.book.context->commitChanges());
            });
        };
    };
    const std::vector<Row> rows = {
        {"each removed a different pattern of one schedule: the template stays with its lines and rules",
         [](AllTypesDevice& device) {
             device.book.perform([&] {
                 const auto templates = templateContextExtension(*device.book.context);
                 const auto recurring = templates->recurringTransactionForId(QStringLiteral("R-RENT"));
                 const auto rentTemplate = templates->transactionTemplateForId(QStringLiteral("TT-RENT"));
                 ORVCAccountingScheduleVersions versions(*templates);
                 orv::Error error;
                 // Gives the schedule a second pattern beside S-RENT, so that each device has one
                 // of its own to remove. It is synced to both devices before the edits, since B
                 // has to find S-RENT2 in its own document.
                 const auto second = versions.insertNewScheduledTemplateSelector(
                     recurring, rentTemplate, templates->scheduledTemplateSelectorForId(QStringLiteral("S-RENT"))->account(),
                     device.book.day("2026-01-20"), QStringLiteral("S-RENT2"), &error);
                 ASSERT_TRUE(second) << error.debugDescription().toStdString();
                 ASSERT_TRUE(second->setEffectiveDateStart(device.book.day("2026-01-05")));
                 ASSERT_TRUE(device.book.context->commitChanges());
             });
         },
         removePattern("S-RENT"), removePattern("S-RENT2"),
         [](AllTypesDevice& device) {
             device.book.perform([&] {
                 const auto rentTemplate =
                     templateContextExtension(*device.book.context)->transactionTemplateForId(QStringLiteral("TT-RENT"));
                 // Each side deleted one of the two patterns, so what is checked is the template
                 // they belonged to: it must survive with both line items and its one import rule.
                 ASSERT_TRUE(rentTemplate);
                 EXPECT_EQ(rentTemplate->orderedLineItems().size(), 2);
                 EXPECT_EQ(rentTemplate->orderedImportSourceTemplateSelectors().size(), 1);
             });
         }},
        {"an item for the same category and month on both: one remains", nullptr, itemFor("BI-MAY-A", "120"), itemFor("BI-MAY-B", "140"),
         [](AllTypesDevice& device) {
             device.book.perform([&] {
                 const auto budgets = budgetContextExtension(*device.book.context);
                 const bool a = budgets->budgetItemForId(QStringLiteral("BI-MAY-A")) != nullptr;
                 const bool b = budgets->budgetItemForId(QStringLiteral("BI-MAY-B")) != nullptr;
                 // Fails when both items survive and also when both are gone. Which one stays is
                 // left open; the comparison of the documents makes sure it is the same one on
                 // both devices.
                 EXPECT_TRUE(a != b) << "exactly one of the two items";
             });
         }},
        {"a loan's rate changed on both: the other side's wins", nullptr, rateLoan("6"), rateLoan("7"),
         [](AllTypesDevice& device) {
             device.book.perform([&] {
                 const auto loan = loanContextExtension(*device.book.context)->loanAccountInfoForUniqueID(QStringLiteral("L-CAR"));
                 // A syncs first and delivers 6, so B meets that value while its own 7 is still
                 // unsent, and 6 replaces it on both.
                 EXPECT_EQ(loan->interestRate(), alltypestest::decimal("6"));
             });
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row works in a service document of its own, so the edits of one conflict cannot
        // reach the next.
        const QString rowDocument = service.newDocument();
        ASSERT_FALSE(rowDocument.isEmpty());
        AllTypesDevice a(rowDocument, service.session);
        AllTypesDevice b(rowDocument, service.session);
        startPair(a, b);
        if (row.before) {
            row.before(a);
            syncOK(a);
            syncOK(b);
        }
        // Equality before the edits is required, so that a difference found later comes from the
        // conflict and not from the setup.
        ASSERT_EQ(differences(a, b), std::string());
        // Both edits are made before either device syncs; with a sync in between, the second edit
        // would build on the first and there would be no conflict.
        row.editA(a);
        row.editB(b);
        syncOK(a);
        syncOK(b);
        // In the first round B meets A's change and settles the conflict. The second round brings
        // the outcome back to A and lets B take in anything A still sends.
        syncOK(a);
        syncOK(b);
        EXPECT_EQ(differences(a, b), std::string());
        // Equal documents could still share a wrong result, so the expected outcome is checked on
        // each side as well.
        row.check(a);
        row.check(b);
    }
}

} // namespace
