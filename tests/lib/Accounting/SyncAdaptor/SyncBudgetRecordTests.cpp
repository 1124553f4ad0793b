/*
 * Applies sync records for budgets, budget items, cash-flow envelopes and cash-flow movements to
 * an accounting book, and reads model objects back as records. A test seeds the model with
 * localBudget and localItem, builds records by hand, pushes them in with apply and checks the
 * outgoing side with sent. Model objects are read and changed inside book.perform, while the
 * engine-facing adaptor calls take book.engine and are made outside it. Records point at each
 * other by type and id, so a budget has to be in the model before the items, envelopes or
 * movements that name it are applied.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "SyncServices/Records/ORVCSyncValue.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"
#include "platform/DecimalBehavior.h"
#include "support/LogCapture.h"

namespace {

// The adaptor is created for these four type names. The same strings choose the kind of record in
// apply, sent and the deletions, and they type the references between records.
const QString BudgetRecordsBudgetType = QStringLiteral("Budget");
const QString BudgetRecordsItemType = QStringLiteral("BudgetItem");
const QString BudgetRecordsEnvelopeType = QStringLiteral("BudgetCashFlowCategory");
const QString BudgetRecordsMovementType = QStringLiteral("BudgetCashFlowTransaction");

ORVCSyncEntityReference budgetTestReference(const QString& type, const QString& id)
{
    return ORVCSyncEntityReference(type, id);
}

// GoogleTest builds a new fixture for each test, so ids such as "B" or "E1" can be used again in
// another test without meeting leftovers.
class SyncBudgetRecords : public ::testing::Test {
protected:
    SyncBudgetRecords()
    {
        // Currency and Account are not in this list. The tests refer to those objects by the ids
        // the book itself gave them.
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create(
            {BudgetRecordsBudgetType, BudgetRecordsItemType, BudgetRecordsEnvelopeType, BudgetRecordsMovementType}, book.context,
            book.cacheFolder.path());
        book.perform([&] {
            budgets = budgetContextExtension(*book.context);
            // The ids are copied into plain strings here, so tests can put them in records without
            // entering book.perform again.
            checkingID = book.account(ORVCAccountClassChecking, "Checking")->uniqueID();
            foodID = book.accountIn(ORVCAccountClassExpenseCategory, "Food", nullptr)->uniqueID();
            rentID = book.accountIn(ORVCAccountClassExpenseCategory, "Rent", nullptr)->uniqueID();
            usdID = book.usd->uniqueID();
        });
    }
    ~SyncBudgetRecords() override
    {
        // The destructor body runs before the members are destroyed, so the book is still there to
        // release the extension inside perform.
        book.perform([&] { budgets.reset(); });
    }
    ORVCAccountingBudgetRef localBudget(const char* id, const char* name,
                                        std::optional<ORVCAccountingFiscalBoundary> boundary = std::nullopt)
    {
        ORVCAccountingBudgetRef made;
        book.perform([&] {
            orv::Error error;
            // The caller picks the id, which is what later lets a record with the same id meet
            // this budget as an existing one. Without a boundary argument the budget is made with
            // none given.
            made = budgets->insertNewBudgetWithName(QString::fromUtf8(name), false, book.usd, boundary, QString::fromUtf8(id), &error);
            // A failing ASSERT leaves only the lambda. The failure is recorded, and localBudget
            // then returns a null reference to its caller.
            ASSERT_TRUE(made) << error.debugDescription().toStdString();
        });
        return made;
    }
    // Adds an item straight to the model, without the adaptor, as the state a later record will
    // meet. The amount is per month, the same interval itemRecord uses, so a record and a local
    // item differ only in what the test varies.
    ORVCAccountingBudgetItemRef localItem(const ORVCAccountingBudgetRef& budget, const char* id, const QString& accountID, const char* day,
                                          int amount)
    {
        ORVCAccountingBudgetItemRef made;
        book.perform([&] {
            orv::Error error;
            made = budget->insertNewBudgetItemForAccount(accountID, book.day(day), QString::fromUtf8(id), &error);
            ASSERT_TRUE(made) << error.debugDescription().toStdString();
            made->setAmountAndInterval(orv::Decimal(amount), ORVCAccountingBudgetIntervalMonth);
        });
        return made;
    }
    std::shared_ptr<ORVCSyncAccountingBudget> budgetRecord(const char* id, const char* name)
    {
        // Fiscal boundary, cash-flow part and source accounts stay unset, so each test decides
        // which of them the record carries.
        auto record = std::make_shared<ORVCSyncAccountingBudget>(QString::fromUtf8(id));
        record->setName(QString::fromUtf8(name));
        record->setCurrency(budgetTestReference(QStringLiteral("Currency"), usdID));
        return record;
    }
    // Takes the budget as an id and not as an object, so a record can also name a budget that does
    // not exist, as the LOST record does.
    std::shared_ptr<ORVCSyncAccountingBudgetItem> itemRecord(const char* id, const char* budget, const QString& accountID, const char* day,
                                                             int amount)
    {
        auto record = std::make_shared<ORVCSyncAccountingBudgetItem>(QString::fromUtf8(id));
        record->setBudget(budgetTestReference(BudgetRecordsBudgetType, QString::fromUtf8(budget)));
        record->setAccount(budgetTestReference(QStringLiteral("Account"), accountID));
        record->setEffectiveDate(book.day(day));
        record->setAmount(orv::Decimal(amount), ORVCAccountingBudgetIntervalMonth);
        return record;
    }
    // Runs one batch of a single type through the adaptor with the present moment as sync date.
    // The result tells whether the batch as a whole succeeded; a skipped record or a refused name
    // still gives true.
    bool apply(const QString& type, const ORVCSyncEngineDataSource::Entities& records, bool create = true,
               QStringList* updatedIDs = nullptr, orv::Error* error = nullptr)
    {
        // Stands in when the caller passes no error, so the adaptor is given an error object on
        // either path.
        orv::Error own;
        return adaptor->updateModelWithSyncEntities(book.engine, records, type, create, orv::Date::now(), updatedIDs, nullptr,
                                                    error ? error : &own);
    }
    template <typename Record>
    std::shared_ptr<Record> sent(const QString& type, const QString& id)
    {
        // Asks for one id and answers null if the fetch fails, if the id is not in the result, or
        // if the record is of another class than Record. Callers therefore assert on the pointer
        // before using it.
        const auto records = adaptor->fetchSyncEntitiesWithIDs(book.engine, {id}, type, nullptr);
        return records ? std::dynamic_pointer_cast<Record>(records->value(id)) : nullptr;
    }

    // Declared first, so it is built before the adaptor that needs its context and destroyed after
    // everything below it.
    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    ORVCAccountingBudgetContextExtensionRef budgets;
    QString checkingID;
    QString foodID;
    QString rentID;
    QString usdID;
};

TEST_F(SyncBudgetRecords, BudgetRecordsApplyTheirFieldsAsTheTableSays)
{
    // The boundary 4/6 differs both from the 10/1 the records carry and from the 1/1 default, so
    // the check on B1 can tell which of the three is in force.
    const auto existing = localBudget("B1", "Household", ORVCAccountingFiscalBoundary(4, 6));
    localBudget("B2", "Taken");
    book.perform([&] { book.currency("EUR", "Euro", "E"); });

    // The rows run in order on one book and build on each other. The second row expects "Home"
    // because the first row renamed B1 from "Household".
    struct Case {
        const char* id;
        const char* name;
        bool withBoundary;
        bool withCashFlow;
        // Expected afterwards.
        const char* expectedName;
        unsigned month;
        unsigned day;
        // True when the model did not take the record as sent. The id must then be in the updated
        // list, and the record must carry the model's name.
        bool corrected;
    };
    const Case cases[] = {
        // An existing budget takes name, sets and cash-flow part; keeps currency and boundary.
        {"B1", "Home", true, true, "Home", 4, 6, false},
        // A taken name is refused: the budget keeps its own and the record goes back corrected.
        {"B1", "Taken", false, false, "Home", 4, 6, true},
        // A new budget without a boundary starts its year on 1 January.
        {"B3", "Fresh", false, true, "Fresh", 1, 1, false},
        {"B4", "Fiscal", true, false, "Fiscal", 10, 1, false},
    };
    for (const Case& c : cases) {
        auto record = budgetRecord(c.id, c.name);
        // This id belongs to no currency. B1 is still expected in USD afterwards, which shows that
        // an existing budget does not take its currency from the record. New budgets need a
        // currency that resolves, so they get the USD id just below.
        record->setCurrency(budgetTestReference(QStringLiteral("Currency"), QStringLiteral("EUR-not-here")));
        if (std::string_view(c.id) != "B1")
            record->setCurrency(budgetTestReference(QStringLiteral("Currency"), usdID));
        // B1 and B4 both receive 10/1. B1 exists and stays at 4/6, B4 is new and takes 10/1, and
        // B3 is sent none and ends at 1/1.
        if (c.withBoundary) {
            auto boundary = std::make_shared<ORVCSyncAccountingFiscalBoundary>();
            boundary->setMonth(10);
            boundary->setDay(1);
            record->setFiscalBoundary(boundary);
        }
        // The cash-flow part follows the record in both directions: B1 gains one in the first row
        // and loses it in the second, whose record has none.
        if (c.withCashFlow)
            record->setCashFlowBudget(std::make_shared<ORVCSyncAccountingBudgetCashFlow>());
        ORVCSyncSet included;
        included.insert(QVariant::fromValue(budgetTestReference(QStringLiteral("Account"), foodID)));
        // A tag among the account references must neither fail the record nor end up in the set,
        // which is expected to hold the Food account alone.
        included.insert(QVariant::fromValue(budgetTestReference(QStringLiteral("Tag"), QStringLiteral("T1"))));
        record->setIncludedSourceAccountEntityReferences(included);
        QStringList updated;
        orv::Error error;
        // Refusing a name is not a failure. The call returns true, leaves the error empty and
        // reports the id through the updated list.
        ASSERT_TRUE(apply(BudgetRecordsBudgetType, {record}, true, &updated, &error)) << c.id;
        EXPECT_FALSE(error) << "a refused name writes no error";
        EXPECT_EQ(updated.contains(QString::fromUtf8(c.id)), c.corrected) << c.id << " " << c.name;
        if (c.corrected) {
            // The adaptor corrects the very record object that was passed in, so the test can read
            // "Home" from it although it was built with "Taken".
            EXPECT_EQ(record->name(), c.expectedName);
        }
        book.perform([&] {
            const auto budget = budgets->budgetWithId(QString::fromUtf8(c.id));
            ASSERT_TRUE(budget) << c.id;
            EXPECT_EQ(budget->name(), c.expectedName);
            EXPECT_EQ(budget->currency(), book.usd) << c.id;
            ASSERT_TRUE(budget->fiscalBoundary());
            EXPECT_EQ(budget->fiscalBoundary()->month(), c.month) << c.id;
            EXPECT_EQ(budget->fiscalBoundary()->day(), c.day) << c.id;
            EXPECT_EQ(budget->includedSourceAccountIDs(), QSet<QString>{foodID}) << "a reference of another type is dropped";
            EXPECT_EQ(budget->cashFlowBudget() != nullptr, c.withCashFlow) << c.id;
        });
    }
    // The reference taken before the loop shows the new name, so the updates changed the existing
    // object.
    book.perform([&] { EXPECT_EQ(existing->name(), "Home"); });
    // B3 was sent without a boundary, yet the record built from it carries month 1, because the
    // default now belongs to the model.
    const auto out = sent<ORVCSyncAccountingBudget>(BudgetRecordsBudgetType, QStringLiteral("B3"));
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->cashFlowBudget());
    EXPECT_EQ(out->includedSourceAccountEntityReferences().size(), 1);
    EXPECT_EQ(out->fiscalBoundary()->month(), 1);
}

TEST_F(SyncBudgetRecords, ItemsStayMoveOrReplace)
{
    // The four items have different pairs of account and date. That pair is what decides below
    // whether a record stays in place, moves, replaces another item or is refused.
    const auto budget = localBudget("B", "Plan");
    localItem(budget, "STAY", foodID, "2026-03-01", 10);
    localItem(budget, "MOVE", foodID, "2026-04-01", 20);
    localItem(budget, "BLOCK", rentID, "2026-05-01", 30);
    localItem(budget, "OLD", rentID, "2026-06-01", 40);

    // Same budget, account and date (another time of the same day): in place.
    auto stay = itemRecord("STAY", "B", foodID, "2026-03-01", 11);
    // An hour later is still the same day, so the item keeps its place and only its amount goes
    // from 10 to 11.
    stay->setEffectiveDate(book.day("2026-03-01").addingTimeInterval(3600));
    ASSERT_TRUE(apply(BudgetRecordsItemType, {stay}));
    // A changed date moves the item.
    ASSERT_TRUE(apply(BudgetRecordsItemType, {itemRecord("MOVE", "B", foodID, "2026-07-01", 21)}));
    // A new item over an existing one of the same account and date replaces it.
    ASSERT_TRUE(apply(BudgetRecordsItemType, {itemRecord("NEW", "B", rentID, "2026-06-01", 41)}));
    book.perform([&] {
        EXPECT_EQ(budgets->budgetItemForId(QStringLiteral("STAY"))->amount(), orv::Decimal(11));
        const auto moved = budgets->budgetItemForId(QStringLiteral("MOVE"));
        EXPECT_EQ(moved->compareWithEffectiveDate(book.day("2026-07-01")), 0);
        EXPECT_FALSE(budgets->budgetItemForId(QStringLiteral("OLD"))) << "replaced";
        EXPECT_EQ(budgets->budgetItemForId(QStringLiteral("NEW"))->amount(), orv::Decimal(41));
    });
    // A move onto an item of the same account and date fails with 1023.
    orv::Error error;
    // BLOCK holds Rent on 2026-05-01. NEW could push out OLD because no item had its id yet, but
    // MOVE is already in the model, and moving it onto an occupied place makes the whole call
    // fail.
    EXPECT_FALSE(apply(BudgetRecordsItemType, {itemRecord("MOVE", "B", rentID, "2026-05-01", 22)}, true, nullptr, &error));
    EXPECT_EQ(error.code(), 1023);
    // An item without id or whose budget is not here is skipped; the batch goes on.
    // (The handler itself: the adaptor makes no hosted row for an empty id.)
    orvtest::LogCapture log;
    book.perform([&] {
        // LAST stands behind both unusable records, so finding it afterwards proves that the batch
        // went on past them. This handler is given the context directly, hence the call inside
        // perform, unlike apply.
        EXPECT_TRUE(adaptor->updateModelWithSyncBudgetItemEntities(
            {itemRecord("", "B", foodID, "2026-08-01", 1), itemRecord("LOST", "NOBUDGET", foodID, "2026-08-01", 1),
             itemRecord("LAST", "B", foodID, "2026-09-01", 5)},
            adaptor->syncDocument(), true, orv::Date::now(), *book.context, nullptr, nullptr, nullptr));
    });
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped BudgetItem record : it has no id")));
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped BudgetItem record LOST")));
    book.perform([&] { EXPECT_TRUE(budgets->budgetItemForId(QStringLiteral("LAST"))); });
}

TEST_F(SyncBudgetRecords, TheIrregularAmountsRule)
{
    const auto budget = localBudget("B", "Plan");
    const auto monthly = localItem(budget, "MONTHLY", foodID, "2026-01-01", 0);
    const auto quarterly = localItem(budget, "QUARTERLY", rentID, "2026-01-01", 0);
    // The list runs 10, 20 and so on up to 120. It adds up to 780, so its average over twelve
    // months is 65.
    QList<orv::Decimal> twelve;
    for (int month = 1; month <= 12; ++month)
        twelve.append(orv::Decimal(month * 10));
    book.perform([&] {
        monthly->setIrregularAmounts(twelve);
        // Four amounts make the item quarterly, although localItem created it with a monthly
        // interval. They add up to 1000, or 250 a quarter.
        quarterly->setIrregularAmounts({orv::Decimal(100), orv::Decimal(200), orv::Decimal(300), orv::Decimal(400)});
    });
    const auto monthlyRecord = sent<ORVCSyncAccountingBudgetItem>(BudgetRecordsItemType, QStringLiteral("MONTHLY"));
    const auto quarterlyRecord = sent<ORVCSyncAccountingBudgetItem>(BudgetRecordsItemType, QStringLiteral("QUARTERLY"));
    ASSERT_TRUE(monthlyRecord && quarterlyRecord);
    EXPECT_EQ(monthlyRecord->irregularAmounts().size(), 12);
    EXPECT_EQ(monthlyRecord->amount(), orv::Decimal(65));
    // The four separate amounts are lost on the way out. What remains is their average and the
    // quarter interval, which together still describe the same year.
    EXPECT_TRUE(quarterlyRecord->irregularAmounts().isEmpty()) << "only monthly lists travel";
    EXPECT_EQ(quarterlyRecord->amount(), orv::Decimal(250)) << "the rounded average keeps the year's total";
    EXPECT_EQ(quarterlyRecord->amountInterval(), ORVCAccountingBudgetIntervalQuarter);

    struct Case {
        const char* id;
        // Tells whether the record's amount is left as setIrregularAmounts leaves it or is
        // overwritten with 7, which is not the list's average of 65.
        bool averageMatches;
        const char* expected; // "list" or the plain amount
    };
    // The order matters: the item is irregular when the second pass begins, so that pass also
    // shows that a plain amount removes a list already in the model.
    for (const Case& c : {Case{"MONTHLY", true, "list"}, Case{"MONTHLY", false, "7"}}) {
        auto record = itemRecord(c.id, "B", foodID, "2026-01-01", 0);
        QList<orv::Decimal> amounts = twelve;
        // Must come after itemRecord, which set a plain amount of 0, and before the override
        // below, which has to have the last word on the amount.
        record->setIrregularAmounts(amounts, ORVCAccountingBudgetIntervalMonth, orv::DecimalBehavior::defaultBehavior());
        if (!c.averageMatches)
            record->setAmount(std::optional<orv::Decimal>(orv::Decimal(7)));
        ASSERT_TRUE(apply(BudgetRecordsItemType, {record}));
        book.perform([&] {
            const auto item = budgets->budgetItemForId(QString::fromUtf8(c.id));
            if (std::string_view(c.expected) == "list") {
                EXPECT_TRUE(item->isIrregular());
            } else {
                EXPECT_FALSE(item->isIrregular()) << "an amount that is not the list's average is applied as a plain amount";
                EXPECT_EQ(item->amount(), orv::Decimal::fromString(QString::fromUtf8(c.expected)));
            }
        });
    }
    // The quarterly record lands on the other side as 250 a quarter: 1000 a year either way.
    ASSERT_TRUE(apply(BudgetRecordsItemType, {quarterlyRecord}));
    book.perform([&] {
        const auto item = budgets->budgetItemForId(QStringLiteral("QUARTERLY"));
        EXPECT_EQ(item->amount(), orv::Decimal(250));
        EXPECT_EQ(item->amountInterval(), ORVCAccountingBudgetIntervalQuarter);
        // The span covers four quarters, so 4 times 250 gives 1000, the total of the amounts
        // entered at the start.
        EXPECT_EQ(item->budgetedAmountFromDate(book.day("2026-01-01"), book.day("2027-01-01")), orv::Decimal(1000));
    });
}

TEST_F(SyncBudgetRecords, EnvelopesFollowTheCreateFlagAndNeverMove)
{
    const auto budget = localBudget("B", "Plan");
    localBudget("OTHER", "Other");
    auto envelope = std::make_shared<ORVCSyncAccountingBudgetCashFlowCategory>(QStringLiteral("E1"));
    envelope->setBudget(budgetTestReference(BudgetRecordsBudgetType, QStringLiteral("B")));
    envelope->setAccount(budgetTestReference(QStringLiteral("Account"), checkingID));
    // The priority is the one value this record changes later, from 3 to 9, so it shows which
    // version of the record was applied last.
    envelope->setFillPriority(3);

    orvtest::LogCapture log;
    // With the create flag off, an unknown envelope is skipped and logged, but the call still
    // succeeds. The budget must not be given an empty cash-flow part as a side effect.
    ASSERT_TRUE(apply(BudgetRecordsEnvelopeType, {envelope}, false));
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped BudgetCashFlowCategory record E1")));
    book.perform([&] { EXPECT_FALSE(budget->cashFlowBudget()) << "create flag off: skipped"; });

    // The budget was created a moment ago, so its modification date can only lie at or before this
    // hour-old sync date if applying the envelope sets it back.
    const orv::Date syncDate = orv::Date::now().addingTimeInterval(-3600);
    orv::Error error;
    ASSERT_TRUE(
        adaptor->updateModelWithSyncEntities(book.engine, {envelope}, BudgetRecordsEnvelopeType, true, syncDate, nullptr, nullptr, &error));
    book.perform([&] {
        // The budget had no cash-flow part before, so applying its first envelope has to create
        // one as well.
        ASSERT_TRUE(budget->cashFlowBudget());
        EXPECT_LE(budget->modificationDate().value(), ORVCAccountingSyncDataSourceAdaptor::modelDateForSyncDate(syncDate))
            << "the budget's dates are floored";
        const auto categories = budget->cashFlowBudget()->orderedCashFlowCategories();
        ASSERT_EQ(categories.size(), 1);
        EXPECT_EQ(categories.at(0)->fillPriority(), 3);
    });
    // Budget, account and priority all change in the same record. Only the priority may reach the
    // model: the envelope must still be found in the first budget, on the Checking account.
    envelope->setBudget(budgetTestReference(BudgetRecordsBudgetType, QStringLiteral("OTHER")));
    envelope->setAccount(budgetTestReference(QStringLiteral("Account"), foodID));
    envelope->setFillPriority(9);
    ASSERT_TRUE(apply(BudgetRecordsEnvelopeType, {envelope}));
    book.perform([&] {
        const auto categories = budget->cashFlowBudget()->orderedCashFlowCategories();
        ASSERT_EQ(categories.size(), 1);
        EXPECT_EQ(categories.at(0)->entityID(), checkingID) << "an existing envelope keeps its budget and account";
        EXPECT_EQ(categories.at(0)->fillPriority(), 9);
    });
}

TEST_F(SyncBudgetRecords, MovementLinesAreMatchedByIdentifier)
{
    const auto budget = localBudget("B", "Plan");
    std::shared_ptr<ORVCAccountingCashFlowEnvelope> first, second;
    book.perform([&] {
        // Envelopes and movements hang from the cash-flow part, so it has to exist before any of
        // them can be inserted.
        const auto cashFlow = budget->findOrCreateCashFlowBudget(true);
        first = ORVCAccountingCashFlowEnvelope::insertNewCashFlowEnvelopeForCashFlowBudget(cashFlow, 0, checkingID, QStringLiteral("E1"),
                                                                                           book.moc());
        second = ORVCAccountingCashFlowEnvelope::insertNewCashFlowEnvelopeForCashFlowBudget(cashFlow, 0, foodID, QStringLiteral("E2"),
                                                                                            book.moc());
        const auto movement =
            ORVCAccountingCashFlowTransaction::insertNewCashFlowTransactionForCashFlowBudget(cashFlow, QStringLiteral("M"), book.moc());
        ASSERT_TRUE(movement);
        movement->setDate(book.day("2026-02-01"));
        // The three lines start out alike, with amount 1 in envelope E1. Any other value found
        // later must have come from the record.
        for (const char* id : {"L1", "L2", "L3"}) {
            const auto line = movement->findCashFlowLineItemWithId(QString::fromUtf8(id), true);
            line->setAmount(orv::Decimal(1));
            line->setCashFlowCategory(first);
        }
    });
    auto record = std::make_shared<ORVCSyncAccountingBudgetCashFlowTransaction>(QStringLiteral("M"));
    record->setBudget(budgetTestReference(BudgetRecordsBudgetType, QStringLiteral("B")));
    record->setDate(book.day("2026-02-03"));
    QVariantList lines;
    // L3 first, then L1; L2 is gone.
    for (const auto& [id, amount, envelope] : {std::tuple{"L3", 30, "E2"}, std::tuple{"L1", 10, "E1"}}) {
        auto line = std::make_shared<ORVCSyncAccountingBudgetCashFlowLineItem>();
        line->setIdentifier(QString::fromUtf8(id));
        line->setAmount(orv::Decimal(amount));
        line->setBudgetCashFlowCategory(budgetTestReference(BudgetRecordsEnvelopeType, QString::fromUtf8(envelope)));
        lines.append(ORVCSyncValue::fromObject(line));
    }
    record->setCashFlowLineItems(lines);
    // The record's list is taken as complete, so L2, which it does not mention, is removed from
    // the movement.
    ASSERT_TRUE(apply(BudgetRecordsMovementType, {record}));
    book.perform([&] {
        // value(0) gives a null pointer for an empty list, where at(0) would require an element,
        // so a missing movement ends in the assertion below.
        const auto movement = budget->cashFlowBudget()->orderedCashFlowTransactions().value(0);
        ASSERT_TRUE(movement);
        EXPECT_EQ(movement->date(), book.day("2026-02-03"));
        QStringList described;
        // Each line becomes text of the form id=amount@envelope, with a dash where a line has no
        // envelope, so one comparison covers identity, amount and envelope.
        for (const auto& line : movement->orderedCashFlowLineItems())
            described.append(line->uniqueID() + QLatin1Char('=') + line->amount().value_or(orv::Decimal()).toString() + QLatin1Char('@')
                             + (line->cashFlowCategory() ? line->cashFlowCategory()->uniqueID() : QStringLiteral("-")));
        // Sorting keeps the order of the lines out of the check; the test is about which lines
        // exist and what they hold.
        described.sort();
        EXPECT_EQ(described, (QStringList{QStringLiteral("L1=10@E1"), QStringLiteral("L3=30@E2")}));
    });
    const auto out = sent<ORVCSyncAccountingBudgetCashFlowTransaction>(BudgetRecordsMovementType, QStringLiteral("M"));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->cashFlowLineItems().size(), 2);
    EXPECT_EQ(out->budget()->uniqueID(), "B");
}

TEST_F(SyncBudgetRecords, DeletionsRemoveEveryKind)
{
    const auto budget = localBudget("B", "Plan");
    localItem(budget, "I", foodID, "2026-01-01", 5);
    book.perform([&] {
        const auto cashFlow = budget->findOrCreateCashFlowBudget(true);
        ASSERT_TRUE(ORVCAccountingCashFlowEnvelope::insertNewCashFlowEnvelopeForCashFlowBudget(cashFlow, 0, checkingID, QStringLiteral("E"),
                                                                                               book.moc()));
        ASSERT_TRUE(
            ORVCAccountingCashFlowTransaction::insertNewCashFlowTransactionForCashFlowBudget(cashFlow, QStringLiteral("M"), book.moc()));
    });
    // The budget comes last, so the movement, the envelope and the item are each deleted while the
    // budget they belong to is still in the model.
    for (const auto& [type, id] : {std::pair{BudgetRecordsMovementType, "M"}, std::pair{BudgetRecordsEnvelopeType, "E"},
                                   std::pair{BudgetRecordsItemType, "I"}, std::pair{BudgetRecordsBudgetType, "B"}}) {
        // A fresh list for each pass, so a refusal is reported against the type that caused it.
        QStringList rejected;
        ASSERT_TRUE(
            adaptor->deleteModelForSyncEntitiesWithIDs(book.engine, {QString::fromUtf8(id)}, type, orv::Date::now(), &rejected, nullptr));
        EXPECT_TRUE(rejected.isEmpty()) << type.toStdString();
    }
    book.perform([&] {
        EXPECT_FALSE(budgets->budgetWithId(QStringLiteral("B")));
        EXPECT_FALSE(budgets->budgetItemForId(QStringLiteral("I")));
    });
}

} // namespace
