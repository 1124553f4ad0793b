// Replays of every type: the service applies pushes and loses their answers, and lists entries a
// device already had once more. Nothing may be applied twice to any effect.

#include "lib/Accounting/SyncAdaptor/SyncAllTypesSupport.h"

namespace {

using ReplayDevice = alltypestest::Device;

// How many of each kind of object the document holds, and the pending posts: what a replay
// applied twice would grow.
QString replayCounts(ReplayDevice& device)
{
    QStringList parts;
    device.book.perform([&] {
        parts = alltypestest::objectCounts(device.book,
                                           {"TransactionTemplate", "LineItemTemplate", "ScheduledTemplateSelector",
                                            "ImportSourceTemplateSelector", "RecurringTransaction", "Budget", "BudgetItem",
                                            "CashFlowCategory", "CashFlowTransaction", "CashFlowLineItem", "LoanAccountInfo",
                                            "ImportBankServiceAccountInfo", "Transaction", "LineItem"});
        const auto loan = loanContextExtension(*device.book.context)->loanAccountInfoForUniqueID(QStringLiteral("L-CAR"));
        parts.append(QStringLiteral("fees=%1").arg(loan ? loan->feeDetails().size() : -1));
    });
    return parts.join(QLatin1Char(' '));
}

// Edits on every handler's side of the fixture.
void replayEdits(ReplayDevice& device)
{
    device.book.perform([&] {
        auto& context = *device.book.context;
        const auto templates = templateContextExtension(context);
        const auto rentTemplate = templates->transactionTemplateForId(QStringLiteral("TT-RENT"));
        ASSERT_TRUE(rentTemplate->setNote(QStringLiteral("raised")));
        const auto recurring = templates->recurringTransactionForId(QStringLiteral("R-RENT"));
        ASSERT_TRUE(recurring->setRemindDaysInAdvance(5));
        recurring->markAsModified();
        templates->setExcludedImportSourceMatchExpressions({QStringLiteral("^ATM"), QStringLiteral("^FEE")});
        const auto budgets = budgetContextExtension(context);
        budgets->budgetItemForId(QStringLiteral("BI-FOOD"))
            ->setAmountAndInterval(alltypestest::decimal("320"), ORVCAccountingBudgetIntervalMonth);
        ASSERT_TRUE(budgets->budgetWithId(QStringLiteral("B-HOME"))->setName(QStringLiteral("Home")));
        const auto loan = loanContextExtension(context)->loanAccountInfoForUniqueID(QStringLiteral("L-CAR"));
        ASSERT_TRUE(loan->setFeeDetails({loan->feeDetails().value(0), {QString(), alltypestest::decimal("1")}}));
        const auto connection = importContextExtension(context)->importBankServiceInfoForID(QStringLiteral("C-CHECKING"));
        ASSERT_TRUE(connection->setCurrentBalance(alltypestest::decimal("600")));
        ASSERT_TRUE(context.commitChanges());
    });
}

class SyncAllTypesReplays : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        documentID = service.newDocument();
        ASSERT_FALSE(documentID.isEmpty());
    }
    static void syncOK(ReplayDevice& device)
    {
        const orv::Error error = device.sync();
        ASSERT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    }
    // Syncs until a run succeeds (a lost answer fails the run that met it); at most a few runs.
    static void syncUntilDone(ReplayDevice& device)
    {
        for (int run = 0; run < 4; ++run)
            if (device.sync().isNull())
                return;
        FAIL() << "the sync never completed";
    }
    void startPair(ReplayDevice& a, ReplayDevice& b)
    {
        alltypestest::fillFixture(a.book);
        a.setSyncType(2);
        syncOK(a);
        b.setSyncType(1);
        syncOK(b);
    }

    // The edits of A reach B once, whatever was replayed on the way: one more fee, the same
    // number of everything else, and equal records.
    void replayAndCheck(const std::function<void()>& arm)
    {
        ReplayDevice a(documentID, service.session);
        ReplayDevice b(documentID, service.session);
        startPair(a, b);
        const QString before = replayCounts(b);
        replayEdits(a);
        arm();
        syncUntilDone(a);
        syncUntilDone(b);
        syncUntilDone(a);
        syncUntilDone(b);
        EXPECT_EQ(orvtest::SyncTestDriver::differenceText(a.book.context, b.book.context), std::string());
        EXPECT_EQ(replayCounts(a), replayCounts(b));
        EXPECT_EQ(b.localChanges().join(QLatin1Char(' ')).toStdString(), std::string());
        QString expected = before;
        expected.replace(QStringLiteral("fees=1"), QStringLiteral("fees=2"));
        EXPECT_EQ(replayCounts(b), expected);
        b.book.perform([&] {
            const auto templates = templateContextExtension(*b.book.context);
            EXPECT_EQ(templates->transactionTemplateForId(QStringLiteral("TT-RENT"))->note(), "raised");
            EXPECT_EQ(templates->recurringTransactionForId(QStringLiteral("R-RENT"))->remindDaysInAdvance(), 5);
            EXPECT_EQ(templates->excludedImportSourceMatchExpressions().size(), 2);
            EXPECT_EQ(budgetContextExtension(*b.book.context)->budgetWithId(QStringLiteral("B-HOME"))->name(), "Home");
        });
    }

    alltypestest::Service service;
    QString documentID;
};

TEST_F(SyncAllTypesReplays, PushesWhoseAnswersAreLostApplyOnce)
{
    replayAndCheck([&] { service.fake.dropAnswersOfNextPushes(1); });
}

TEST_F(SyncAllTypesReplays, EntriesListedAgainApplyOnce)
{
    replayAndCheck([&] { service.fake.relistEveryEntityInNextCatalogues(3); });
}

} // namespace
