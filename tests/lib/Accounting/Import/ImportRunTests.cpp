/*
 * Runs whole imports against a scripted data source and checks what ends up in the account, the
 * importer and the source's record of callbacks. A test queues batches and sets the script's
 * answers, calls RunBook::run, then reads line items back through orderedLineItems and callbacks
 * through source->count. The script and the spec have to be complete before the run starts,
 * because one call works through all the queued batches. Table-driven tests build a new RunBook
 * for each case, so no line item, callback count or error carries over.
 */
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextRunningBalances.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "platform/KeyValueObserving.h"

using namespace importtest;

namespace {

// Checking is the import account (bound by its id unless a test says otherwise).
struct RunBook : ImportBook {
    // The spec is made from the existing checking account and so carries its id. Tests that need
    // another way of finding the account replace the whole spec before they call run.
    RunBook()
    {
        perform([&] { spec = ORVCAccountingImportAccountSpec::makeWithAccount(*cash(), {}); });
    }

    // The parameters come in a different order from the importer's, where reconcile is last:
    // run(true, true, false) means reconcile, create when needed, do not adjust the balance. On
    // failure the reason, if there is one, is left in error.
    bool run(bool reconcile = true, bool createIfNeeded = false, bool adjustBalance = false)
    {
        return importer->importTransactionsToAccountSpec(spec, createIfNeeded, adjustBalance, reconcile, &error);
    }

    // Counts what the account holds now, including line items that a test placed there with
    // imported() before the run.
    qsizetype count(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account) const { return orderedLineItems(*account).size(); }

    // A line item in checking that an earlier import left with a source of the importer's kind.
    ORVCAccountingLineItemRef imported(int day, const char* amount, const char* identifier, bool permanent)
    {
        // The source's kind has to equal the source type set on the importer, or a later batch
        // could not match the line item by its identifier. With permanent false the line item
        // counts as pending, and the next run either claims it or deletes it.
        const auto lineItem = cashTransaction(cash(), 2, day, amount);
        EXPECT_TRUE(lineItem->insertNewSourceForType(kORVCAccountingLineItemSourceOFX, QString::fromUtf8(identifier), noonOfDay(day),
                                                     dec(amount), QString(), 1, permanent));
        return lineItem;
    }

    // A line item counts as removed either when it is itself marked deleted or when it has lost
    // its transaction, so both are checked.
    static bool gone(const ORVCAccountingLineItemRef& lineItem) { return lineItem->isDeleted() || !lineItem->transaction(); }

    ORVCAccountingImportAccountSpecRef spec;
    orv::Error error;
};

// A plain row: final, not ignored and without a correction action. Tests set pending, ignored or
// action on the result before they add it to a batch.
ScriptedTransaction row(const char* identifier, int day, const char* amount)
{
    return {.identifier = QString::fromUtf8(identifier), .date = noonOfDay(day), .amount = dec(amount), .baseType = 2};
}

// Counts the change notices of one key of an object.
class NoticeCounter : public orv::KeyValueObserver {
public:
    // The key and the object are not looked at, so one counter should be registered for one key of
    // one object; otherwise its notices would be mixed together.
    void observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override { ++notices; }
    int notices = 0;
};

} // namespace

// ---- Resolution ----

TEST(ImportRun, AnAccountFoundByItsIdIsAnnouncedAndTheSpecKept)
{
    RunBook book;
    book.perform([&] {
        book.source->addBatch({row("A", 5, "-1")});
        // Read before the run, so that the later comparison shows the run did not rewrite it.
        const QString id = book.spec->accountID();
        ASSERT_TRUE(book.run());
        EXPECT_EQ(book.source->count(QStringLiteral("didResolvePrimaryAccount")), 1);
        // The id alone settles the account, so the data source is told of the result but is not
        // asked to search.
        EXPECT_EQ(book.source->count(QStringLiteral("findPrimaryAccountForAccountSpec")), 0);
        EXPECT_EQ(book.spec->accountID(), id);
        EXPECT_EQ(book.count(book.cash()), 1);
        // The importer lets go of the account and the spec when the run ends. Code that needs the
        // account afterwards has to go through its own spec, as the test for a new account does.
        EXPECT_FALSE(book.importer->primaryAccount());
        EXPECT_FALSE(book.importer->accountSpec());
        EXPECT_EQ(book.source->count(QStringLiteral("willStartImportingAccount")), 1);
        EXPECT_EQ(book.source->count(QStringLiteral("didFinishImportingAccount")), 1);
    });
}

TEST(ImportRun, AnAccountFoundByTheDataSourceGetsNoCallbackAndItsIdIntoTheSpec)
{
    RunBook book;
    book.perform([&] {
        // This spec starts with a class, a name and a currency but no account id, which leaves the
        // answer to foundAccount. The run then writes the found account's id back into the spec.
        book.spec = ORVCAccountingImportAccountSpec::makeWithAccountClass(ORVCAccountClassChecking, QStringLiteral("Elsewhere"),
                                                                          QStringLiteral("USD"), {});
        book.source->foundAccount = book.cash();
        book.source->addBatch({row("A", 5, "-1")});
        ASSERT_TRUE(book.run());
        EXPECT_EQ(book.spec->accountID(), book.cash()->uniqueId());
        EXPECT_EQ(book.source->count(QStringLiteral("didResolvePrimaryAccount")), 0);
        EXPECT_EQ(book.source->count(QStringLiteral("didCreatePrimaryAccount")), 0);
        EXPECT_EQ(book.count(book.cash()), 1);
    });
}

TEST(ImportRun, ANewAccountIsAdjustedAndOnlyItsLaterBatchesReconciled)
{
    RunBook book;
    book.perform([&] {
        book.spec = ORVCAccountingImportAccountSpec::makeWithAccountClass(ORVCAccountClassChecking, QStringLiteral("Fresh"),
                                                                          QStringLiteral("USD"), {});
        book.source->addBatch({row("A", 5, "-10")});
        book.source->addBatch({row("B", 6, "-20")});
        book.source->expectedBalance = dec("100");
        // Reconcile and create, but no request to adjust the balance: the adjustment checked below
        // follows from the account being new.
        ASSERT_TRUE(book.run(true, true, false)) << book.error.debugDescription().toStdString();
        EXPECT_EQ(book.source->count(QStringLiteral("didCreatePrimaryAccount")), 1);
        // The run stored the new account's id in the spec, which is the way to reach the account
        // once the importer has dropped it.
        const auto made = book.context->primaryAccountForId(book.spec->accountID());
        ASSERT_TRUE(made);
        EXPECT_EQ(made->name(), QStringLiteral("Fresh"));
        // Recognition asks the data source for its own match only in the reconciled second batch.
        EXPECT_EQ(book.source->count(QStringLiteral("findMatchingLineItemForTransaction")), 1);
        // The balance was adjusted although the caller did not ask: 100 after -10 and -20.
        orv::Decimal balance;
        for (const auto& lineItem : orderedLineItems(*made))
            balance = balance + lineItem->accountAmount();
        EXPECT_EQ(balance, dec("100"));
        // Two imported rows and one adjustment of 130, since -10 - 20 + 130 = 100.
        EXPECT_EQ(orderedLineItems(*made).size(), 3);
    });
}

TEST(ImportRun, AccountsThatCannotBeUsedStopTheRun)
{
    // A null currencyCode keeps the default spec bound to checking, while an empty one makes a
    // spec without a currency. An empty errorDomain with code 0 means that the run fails without
    // filling in an error.
    struct Case {
        const char* name;
        const char* currencyCode;
        bool createIfNeeded;
        bool refuseResolved;
        QString errorDomain;
        qint64 errorCode;
    };
    // The first case may create the account but has no currency to do it with. The second has a
    // currency but may not create. The third finds checking by its id, and the data source then
    // turns it down with an error of its own.
    const Case cases[] = {
        {"missing currency", "", true, false, QStringLiteral("ORVAccountModelErrorsDomain"), 1031},
        {"not found, not created", "USD", false, false, QString(), 0},
        {"resolution refused", nullptr, false, true, QStringLiteral("ScriptedImport"), 2},
    };
    for (const Case& c : cases) {
        RunBook book;
        book.perform([&] {
            if (c.currencyCode) {
                book.spec = ORVCAccountingImportAccountSpec::makeWithAccountClass(ORVCAccountClassChecking, QStringLiteral("Nowhere"),
                                                                                  QString::fromUtf8(c.currencyCode), {});
                // An id that matches no account. The failed run is expected to clear it from the
                // spec, so that a later run does not start from a stale id.
                book.spec->setAccountID(QStringLiteral("no-such-account"));
            }
            book.source->acceptResolvedAccount = !c.refuseResolved;
            book.source->addBatch({row("A", 5, "-1")});
            EXPECT_FALSE(book.run(true, c.createIfNeeded)) << c.name;
            EXPECT_EQ(book.error.domain(), c.errorDomain) << c.name;
            EXPECT_EQ(book.error.code(), c.errorCode) << c.name;
            if (c.errorCode == 1031) {
                EXPECT_EQ(book.error.localizedDescription(), QStringLiteral("The account cannot be created without a currency."));
            }
            // The refused case is left out here because its spec holds the valid id of checking.
            if (c.currencyCode) {
                EXPECT_TRUE(book.spec->accountID().isNull()) << c.name;
            }
            // The data source was not asked for transactions, so the failure comes before anything
            // could be written.
            EXPECT_EQ(book.source->count(QStringLiteral("importTransactionsForAccountSpec")), 0) << c.name;
            EXPECT_FALSE(book.importer->accountSpec()) << c.name;
            EXPECT_EQ(book.count(book.cash()), 0) << c.name;
        });
    }
}

// ---- Batches ----

TEST(ImportRun, PendingLineItemsNoBatchClaimsAreDeletedAtTheEnd)
{
    RunBook book;
    book.perform([&] {
        // Two pending line items and one permanent one. Only the first gets a row in the batches,
        // so the other two show how unclaimed line items of each kind are treated.
        const auto claimed = book.imported(3, "-4", "P1", false);
        const auto dropped = book.imported(3, "-5", "P2", false);
        const auto final = book.imported(3, "-6", "F", true);
        // The cleanup has to wait for the last batch: if it ran after this empty one, P1 would be
        // deleted before its row arrives.
        book.source->batches.append(QList<ORVCAccountingImportObject>{}); // an empty first batch
        // The row is dated a day later than the line item it claims, so the identifier makes the
        // match and not the date. The row is not pending, which turns the claimed source
        // permanent.
        book.source->addBatch({row("P1", 4, "-4")});
        ASSERT_TRUE(book.run());
        EXPECT_FALSE(RunBook::gone(claimed));
        EXPECT_TRUE(claimed->sourceForType(kORVCAccountingLineItemSourceOFX)->permanent()) << "matched by its identifier";
        EXPECT_TRUE(RunBook::gone(dropped));
        // Only pending line items are subject to the cleanup; a permanent one stays although no
        // row named it.
        EXPECT_FALSE(RunBook::gone(final));
        EXPECT_TRUE(book.importer->pendingLineItems().isEmpty());
    });
}

TEST(ImportRun, IdentifiersDecideDuplicatesOnlyWhenThereAreAny)
{
    RunBook book;
    book.perform([&] {
        // The second A differs in date and amount but is still dropped, because the identifier
        // decides. The two rows with an empty identifier are not duplicates of each other, and
        // both are written.
        book.source->addBatch({row("A", 5, "-1"), row("A", 6, "-2"), row("", 7, "-3"), row("", 8, "-4")});
        ASSERT_TRUE(book.run(false));
        // Four rows but three notices: the duplicate is dropped before its import is announced.
        EXPECT_EQ(book.source->count(QStringLiteral("willStartImportingTransaction")), 3);
        const auto lineItems = orderedLineItems(*book.cash());
        ASSERT_EQ(lineItems.size(), 3);
        // The amount of -1 shows that the first of the two A rows wins.
        EXPECT_EQ(lineItems[0]->accountAmount(), dec("-1"));
        EXPECT_EQ(lineItems[1]->accountAmount(), dec("-3"));
        EXPECT_EQ(lineItems[2]->accountAmount(), dec("-4"));
    });
}

TEST(ImportRun, CorrectionActionsReplaceAndDeleteEarlierLineItems)
{
    struct Case {
        const char* name;
        qint64 action;
        const char* identifier;
        const char* actionIdentifier;
        bool earlierDeleted;
        qsizetype lineItemsAfter; // with the earlier one, when it stays
        int finished; // didFinishImportingTransaction notices
    };
    // Action 2 deletes and action 1 replaces. A delete row is not written itself, so naming OLD
    // leaves 0 line items and gives 1 notice. OLD2 naming itself finds nothing earlier and is
    // written beside OLD, which makes 2 line items and 1 notice. NEW naming OLD removes one and
    // writes one, which leaves 1 line item and gives 2 notices.
    const Case cases[] = {
        {"delete naming nothing", 2, "D", "NOTHING", false, 1, 0},
        {"delete naming the earlier", 2, "D", "OLD", true, 0, 1},
        {"replace naming itself", 1, "OLD2", "OLD2", false, 2, 1},
        {"replace naming the earlier", 1, "NEW", "OLD", true, 1, 2},
    };
    for (const Case& c : cases) {
        RunBook book;
        book.perform([&] {
            // Permanent, so that its removal can only come from the correction and not from the
            // cleanup of unclaimed pending line items.
            const auto earlier = book.imported(3, "-8", "OLD", true);
            auto scripted = row(c.identifier, 5, "-9");
            scripted.action = c.action;
            scripted.actionIdentifier = QString::fromUtf8(c.actionIdentifier);
            book.source->addBatch({scripted});
            ASSERT_TRUE(book.run(false)) << c.name;
            EXPECT_EQ(RunBook::gone(earlier), c.earlierDeleted) << c.name;
            EXPECT_EQ(book.count(book.cash()), c.lineItemsAfter) << c.name;
            EXPECT_EQ(book.source->count(QStringLiteral("didFinishImportingTransaction")), c.finished) << c.name;
        });
    }
}

TEST(ImportRun, PendingRowsAreTotalledInTheAccountsCurrencyAndLeftUncleared)
{
    RunBook book;
    book.perform([&] {
        auto first = row("P1", 5, "-10.004");
        first.pending = true;
        auto second = row("P2", 6, "-5.003");
        second.pending = true;
        book.source->addBatch({first, second, row("F", 7, "-1")});
        ASSERT_TRUE(book.run(false));
        // Each amount is rounded to cents before it is added: -10.00 + -5.00 = -15.00. Rounding
        // only the sum, -15.007, would give -15.01. The final row F is not part of the total.
        EXPECT_EQ(book.importer->pendingTransactionTotal(), dec("-15.00"));
        for (const auto& lineItem : orderedLineItems(*book.cash())) {
            const auto source = lineItem->sourceForType(kORVCAccountingLineItemSourceOFX);
            ASSERT_TRUE(source);
            // The test's own naming tells the rows apart: identifiers that begin with P were sent
            // as pending.
            const bool pending = source->sourceIdentifier().startsWith(QLatin1Char('P'));
            EXPECT_EQ(source->permanent(), !pending) << source->sourceIdentifier().toStdString();
            EXPECT_EQ(lineItem->cleared(), !pending) << source->sourceIdentifier().toStdString();
        }
    });
}

TEST(ImportRun, TheImportedDatesSpanBothBatchesWithoutIgnoredOrDeletedRows)
{
    RunBook book;
    book.perform([&] {
        // The rows on days 1, 2 and 30 lie outside the expected range, so counting any one of them
        // would move the oldest or the newest date.
        auto ignored = row("I", 1, "-1");
        ignored.ignored = true;
        auto deletion = row("D", 2, "-1");
        deletion.action = 2;
        deletion.actionIdentifier = QStringLiteral("NONE");
        auto late = row("L", 30, "-1");
        late.ignored = true;
        book.source->addBatch({row("A", 10, "-1"), ignored, deletion, row("B", 12, "-1")});
        // This batch starts earlier than the first one, so the range has to be widened in both
        // directions across batches: from days 10 to 12 it becomes 8 to 15.
        book.source->addBatch({row("C", 8, "-1"), row("E", 15, "-1"), late});
        ASSERT_TRUE(book.run(false));
        EXPECT_EQ(book.importer->oldestImportedTransactionDate(), noonOfDay(8));
        EXPECT_EQ(book.importer->newestImportedTransactionDate(), noonOfDay(15));
        // A, B, C and E; the ignored rows and the deletion that names nothing leave no line item.
        EXPECT_EQ(book.count(book.cash()), 4);
    });
}

TEST(ImportRun, CancellingInTheFirstPassWritesNothingAndKeepsTheRestPending)
{
    RunBook book;
    book.perform([&] {
        const auto p1 = book.imported(3, "-1", "P1", false);
        const auto p3 = book.imported(3, "-3", "P3", false);
        book.source->addBatch({row("P1", 5, "-1"), row("N", 5, "-2"), row("P3", 5, "-3")});
        // The second time the importer asks, the source tells it to stop. By then P1 has been
        // taken up, but P3 has not.
        book.source->cancelAtPoll = 2;
        EXPECT_FALSE(book.run());
        EXPECT_EQ(book.error.code(), 3072);
        EXPECT_EQ(book.count(book.cash()), 2) << "nothing written";
        // Being claimed takes P1 off the pending list already in the first pass, before anything
        // is written.
        EXPECT_FALSE(book.importer->pendingLineItems().contains(QStringLiteral("P1")));
        EXPECT_TRUE(book.importer->pendingLineItems().contains(QStringLiteral("P3")));
        EXPECT_FALSE(RunBook::gone(p1));
        EXPECT_FALSE(RunBook::gone(p3)) << "no cleanup after a failed run";
        // The closing notice is sent for a cancelled run as well, so a data source can rely on it
        // to end what it began.
        EXPECT_EQ(book.source->count(QStringLiteral("didFinishImportingAccount")), 1);
    });
}

// ---- Running balances ----

TEST(ImportRun, TransfersIntoAnotherAccountRecomputeItsBalancesOncePerBatch)
{
    RunBook book;
    book.perform([&] {
        const auto savings =
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.accountIn(ORVCAccountClassSavings, "Savings", book.usd));
        QList<ScriptedTransaction> first, second;
        // Pair i is a withdrawal of 100 + i from savings on day 10 + i and a deposit of the same
        // amount into checking one day later, for example -100 on day 10 and 100 on day 11.
        // Distinct amounts leave each deposit one fitting partner. The first three deposits go
        // into one batch and the rest into another.
        for (int i = 0; i < 6; ++i) {
            const auto leg = book.cashTransaction(savings, 2, 10 + i, QByteArray::number(-(100 + i)).constData());
            // The other side of the withdrawal starts out in the dividends account, not in
            // checking, so checking is empty until the run.
            leg->orderedSiblingLineItems().last()->setAccount(book.dividends);
            (i < 3 ? first : second)
                .append({.identifier = QStringLiteral("T%1").arg(i),
                         .date = noonOfDay(11 + i),
                         .amount = dec(QByteArray::number(100 + i).constData()),
                         .baseType = 1});
        }
        book.source->addBatch(first);
        book.source->addBatch(second);
        int writesWhileHeld = 0;
        // Called after each written transaction. Savings should still be held open for editing at
        // that moment, which is what puts off the recomputation until the batch ends.
        book.source->onFinishedTransaction = [&](const ORVCAccountingImportObject&) {
            if (savings->isEditingLineItems())
                ++writesWhileHeld;
        };
        NoticeCounter recomputes;
        // Observed only now, after the setup, so that the withdrawals made above are not counted.
        // The observer is removed right after the run, before the checks.
        savings->addObserver(&recomputes, QStringLiteral("orderedLineItems"));
        ASSERT_TRUE(book.run());
        savings->removeObserver(&recomputes, QStringLiteral("orderedLineItems"));

        EXPECT_EQ(book.count(book.cash()), 6) << "every deposit found its transfer";
        EXPECT_EQ(writesWhileHeld, 6);
        EXPECT_FALSE(savings->isEditingLineItems());
        // Six changed transfers in two batches give two notices; recomputing after each row would
        // give six.
        EXPECT_EQ(recomputes.notices, 2) << "once per batch";
        QStringList wrong;
        orv::Error error;
        // Checks that the postponed recomputation still left correct running balances, and lists
        // the wrong ones for the failure message.
        EXPECT_TRUE(verifyRunningBalances(*book.context, false, &wrong, &error)) << wrong.join(u',').toStdString();
        EXPECT_TRUE(wrong.isEmpty());
    });
}
