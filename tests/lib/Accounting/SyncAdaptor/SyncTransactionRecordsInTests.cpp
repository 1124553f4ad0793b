/*
 * Checks how an accounting document changes when transaction records are applied to it through the
 * sync adaptor. Most tests build a transaction, read it back as a record, alter that record,
 * sometimes delete the transaction, apply the record and then compare lines, dates and balances.
 * The fixture's own adaptor works on the book's context and recomputes running balances at the
 * commit that follows an update. RecordsInPull instead gives an adaptor a child context and runs
 * several batches, with balances held until the pull is finished. Tests that leave out that last
 * step stand for an interrupted pull.
 */
#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextRunningBalances.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "SyncServices/Records/ORVCSyncValue.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QFile>
#include <QFileInfo>

namespace {

using TransactionRecordRef = std::shared_ptr<ORVCSyncAccountingTransaction>;
using LineRecordRef = std::shared_ptr<ORVCSyncAccountingLineItem>;

// Used both in the adaptor's type list and in the update and change queries, so the fixture talks
// about one and the same entity type everywhere it passes this constant.
const QString inTransactionType = QStringLiteral("Transaction");

orv::Decimal inDecimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// Records of the document's own transactions, changed by each test and applied back (after the
// transaction was deleted, for a record that makes one).
class SyncTransactionRecordsIn : public ::testing::Test {
protected:
    // The ASSERT sits inside the lambda because GoogleTest's fatal assertions return void and
    // cannot be used directly in a constructor. A failure leaves just the lambda, but GoogleTest
    // then skips the test body, so no test runs on half-made accounts. The adaptor shares
    // book.context, which is why the tests see its changes through the same objects they made.
    SyncTransactionRecordsIn()
    {
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create({QStringLiteral("Tag"), QStringLiteral("Statement"), inTransactionType},
                                                              book.context, book.cacheFolder.path());
        book.perform([&] {
            ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(book.moc());
            checking = book.account(ORVCAccountClassChecking, "Checking");
            savings = book.account(ORVCAccountClassSavings, "Savings");
            food = book.accountIn(ORVCAccountClassExpenseCategory, "Food", nullptr);
            rent = book.accountIn(ORVCAccountClassExpenseCategory, "Rent", nullptr);
            ASSERT_TRUE(book.context->commitChanges());
        });
    }
    // Releases the account handles inside book.perform, while book and its context still exist.
    // Left to the member destructors, they would be released outside of it.
    ~SyncTransactionRecordsIn() override
    {
        book.perform([&] {
            checking.reset();
            savings.reset();
            food.reset();
            rent.reset();
        });
    }
    ORVCAccountingTransactionRef transaction(const char* id, const QList<ORVCAccountingAccountBaseRef>& accounts,
                                             const char* amount = "-25")
    {
        ORVCAccountingTransactionRef made;
        book.perform([&] {
            QList<orv::ManagedObjectRef> lines(accounts.begin(), accounts.end());
            orv::Error error;
            made = insertNewTransactionOfType(*book.context, transactionTypeForBaseType(*book.context, 2), book.day("2026-03-02"), book.usd,
                                              QString::fromUtf8(id), lines, std::nullopt, &error);
            ASSERT_TRUE(made) << error.debugDescription().toStdString();
            made->beginEditing();
            // Set between beginEditing() and endEditing(). Transaction amount and account amount
            // are equal, as both are in the same currency here.
            ASSERT_TRUE(made->orderedLineItems().at(0)->setTransactionAmount(inDecimal(amount), std::nullopt, inDecimal(amount)));
            made->endEditing();
        });
        return made;
    }
    // Reads the transaction back through the adaptor's own fetch, so a test starts from a record
    // with real line ids and account references and changes just what it is about. The result is
    // null when the fetch fails, when it has no entry for the id, or when the entry is of another
    // type; callers assert on it.
    TransactionRecordRef recordOf(const char* id)
    {
        std::optional<ORVCSyncEngineDataSource::EntityMap> records;
        book.perform([&] {
            records =
                adaptor->fetchSyncTransactionEntitiesWithIDs({QString::fromUtf8(id)}, adaptor->syncDocument(), *book.context, nullptr);
        });
        return records ? std::dynamic_pointer_cast<ORVCSyncAccountingTransaction>(records->value(QString::fromUtf8(id))) : nullptr;
    }
    // The pointer is the line object held by the record, not a copy, so a setter called on it
    // changes the record itself. Such changes stay for later applies of the same record.
    static LineRecordRef lineOf(const TransactionRecordRef& record, qsizetype index)
    {
        return std::dynamic_pointer_cast<ORVCSyncAccountingLineItem>(ORVCSyncValue::object(record->lineItems().at(index)));
    }
    // Deletes without committing. A following apply() commits the deletion together with what it
    // applies, and tests that want the deletion saved beforehand commit in between.
    void forget(const char* id)
    {
        book.perform([&] { ASSERT_TRUE(deleteTransaction(*book.context, transactionForId(*book.context, QString::fromUtf8(id)))); });
    }
    // Applies through the adaptor as the engine does, then commits; answers the post-process ids.
    QStringList apply(const QList<TransactionRecordRef>& records, bool expectSuccess = true)
    {
        ORVCSyncEngineDataSource::Entities entities(records.begin(), records.end());
        QStringList postProcess;
        orv::Error error;
        const bool ok =
            adaptor->updateModelWithSyncEntities(book.engine, entities, inTransactionType, true, runDate, nullptr, &postProcess, &error);
        // A record the adaptor skips still counts as success, so tests that expect a skip keep the
        // default and check the document instead. expectSuccess concerns the update alone; the
        // commit is run after it in either case and has to succeed.
        EXPECT_EQ(ok, expectSuccess) << error.debugDescription().toStdString();
        EXPECT_TRUE(adaptor->commitSyncChanges(book.engine, &error)) << error.debugDescription().toStdString();
        return postProcess;
    }
    ORVCAccountingTransactionRef find(const char* id)
    {
        ORVCAccountingTransactionRef found;
        book.perform([&] { found = transactionForId(*book.context, QString::fromUtf8(id)); });
        return found;
    }
    // "account amount memo" of every line, in order.
    QStringList lines(const char* id)
    {
        QStringList result;
        book.perform([&] {
            const auto found = transactionForId(*book.context, QString::fromUtf8(id));
            // An unknown id gives an empty list, which differs from any expected list of lines and
            // so fails the comparison without a crash.
            if (!found)
                return;
            for (const auto& lineItem : found->orderedLineItems()) {
                // A line that has lost its account shows "-" in place of a name. An empty memo
                // leaves the separator behind, so the expected texts end in a space: "Checking -25
                // ", or "- 25 " for a line without account.
                const auto account = lineItem->account();
                result.append(
                    QStringLiteral("%1 %2 %3")
                        .arg(account ? account->name() : QStringLiteral("-"), lineItem->accountAmount().toString(), lineItem->memo()));
            }
        });
        return result;
    }
    std::shared_ptr<orv::PersistentStoreCoordinator> storeCoordinator() const
    {
        return book.context->managedObjectContext()->persistentStoreCoordinator();
    }
    // Joins the ids the adaptor would report as added and as modified after runDate. A fetch that
    // gives no value adds nothing to the list.
    QStringList localChanges()
    {
        QStringList changed =
            adaptor->fetchSyncEntityIDsAddedAfterDate(book.engine, inTransactionType, runDate, nullptr).value_or(QStringList());
        changed += adaptor->fetchSyncEntityIDsModifiedAfterDate(book.engine, inTransactionType, runDate, nullptr).value_or(QStringList());
        return changed;
    }

    // Declared first, so it exists before the adaptor that uses its context and is destroyed after
    // the adaptor and the account handles.
    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    ORVCAccountingAccountBaseRef checking;
    ORVCAccountingAccountBaseRef savings;
    ORVCAccountingAccountBaseRef food;
    ORVCAccountingAccountBaseRef rent;
    // Taken before the constructor body makes the accounts, so the setup counts as later than it.
    // A test that asks localChanges() about an apply has to take the date anew after its own
    // setup.
    orv::Date runDate = orvcSyncEngineCurrentDate();
};

// The record outlives its transaction: it is read, edited and then applied after T1 was deleted.
// The new transaction has to take over the ids in the record, or the next sync would see different
// lines on the two sides.
TEST_F(SyncTransactionRecordsIn, ARecordMakesItsTransactionWithItsLineIDsAndNeverCountsAsALocalChange)
{
    transaction("T1", {checking, food}, "-25");
    auto record = recordOf("T1");
    ASSERT_TRUE(record);
    record->setTitle(QStringLiteral("Grocer"));
    record->setCheckNumber(1042);
    lineOf(record, 1)->setMemo(QStringLiteral("weekly"));
    const QString firstLineID = lineOf(record, 0)->identifier();
    forget("T1");
    book.perform([&] { ASSERT_TRUE(book.context->commitChanges()); });

    // Moves the run date past the setup and the deletion, so that localChanges() answers for what
    // the apply does and not for the edits above.
    runDate = orvcSyncEngineCurrentDate();
    EXPECT_TRUE(apply({record}).isEmpty());
    const auto made = find("T1");
    ASSERT_TRUE(made);
    book.perform([&] {
        EXPECT_EQ(made->title(), QStringLiteral("Grocer"));
        EXPECT_EQ(made->checkNumber(), std::optional<qint64>(1042));
        EXPECT_EQ(made->orderedLineItems().at(0)->uniqueID(), firstLineID);
        // T1 was made anew under an account that had been saved without it, so this shows that the
        // balances were recomputed by the time the commit returned.
        EXPECT_TRUE(verifyRunningBalances(*book.context, false));
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking);
        EXPECT_FALSE(account->isEditingLineItems()) << "balances were given back at the commit";
    });
    EXPECT_EQ(lines("T1"), (QStringList{QStringLiteral("Checking -25 "), QStringLiteral("Food 25 weekly")}));
    EXPECT_TRUE(localChanges().isEmpty()) << localChanges().join(QLatin1Char(' ')).toStdString();

    // The same record again changes nothing and still is no local change.
    apply({record});
    EXPECT_EQ(lines("T1"), (QStringList{QStringLiteral("Checking -25 "), QStringLiteral("Food 25 weekly")}));
    EXPECT_TRUE(localChanges().isEmpty());
}

// T1 and T3 are deleted and come back from their records, while T2 stays. The batch therefore has
// to notice two kinds of collision: an id that an earlier record of the same batch has just used,
// and a line id that belongs to a transaction outside the batch.
TEST_F(SyncTransactionRecordsIn, ABatchMakesEachIdOnceAndLeavesAnIdInUseWithItsObject)
{
    transaction("T1", {checking, food}, "-10");
    transaction("T2", {checking, rent}, "-20");
    transaction("T3", {savings, rent}, "-30");
    const auto repeated = recordOf("T1");
    const auto borrowing = recordOf("T3");
    const auto held = recordOf("T2");
    ASSERT_TRUE(repeated && borrowing && held);
    const QString heldLineID = lineOf(held, 1)->identifier();
    // T3's record comes back with its rent line under the id of T2's rent line.
    lineOf(borrowing, 1)->setIdentifier(heldLineID);
    forget("T1");
    forget("T3");
    book.perform([&] { ASSERT_TRUE(book.context->commitChanges()); });

    // How many objects of the entity have the id.
    const auto holders = [&](const QString& entity, const QString& id) {
        // Starts at -1 so that a fetch that fails cannot be taken for a count of zero or one.
        qsizetype count = -1;
        book.perform([&] {
            orv::FetchRequest request(entity);
            request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID == %@"), {id}));
            if (const auto found = book.moc()->executeFetchRequest(request))
                count = found->size();
        });
        return count;
    };
    // T1's record twice in one batch, and the record borrowing an id in use.
    apply({repeated, borrowing, repeated});
    EXPECT_EQ(holders(QStringLiteral("Transaction"), QStringLiteral("T1")), 1);
    EXPECT_EQ(lines("T1"), (QStringList{QStringLiteral("Checking -10 "), QStringLiteral("Food 10 ")}));
    // The line ids of the repeated record must be single as well; one transaction with doubled
    // lines would pass the check on the transaction id alone.
    for (qsizetype index = 0; index < 2; ++index)
        EXPECT_EQ(holders(QStringLiteral("LineItem"), lineOf(repeated, index)->identifier()), 1);
    EXPECT_EQ(holders(QStringLiteral("LineItem"), heldLineID), 1);
    EXPECT_EQ(lines("T2"), (QStringList{QStringLiteral("Checking -20 "), QStringLiteral("Rent 20 ")})) << "T2 keeps its line";
    // T3 is still made. Its rent line gets another id, since the one in its record stays with T2's
    // line, and a line id has to belong to one object.
    book.perform([&] {
        const auto made = transactionForId(*book.context, QStringLiteral("T3"));
        ASSERT_TRUE(made);
        for (const auto& lineItem : made->orderedLineItems())
            EXPECT_NE(lineItem->uniqueID(), heldLineID);
        QStringList wrong;
        EXPECT_TRUE(verifyRunningBalances(*book.context, false, &wrong)) << wrong.join(QLatin1Char(',')).toStdString();
    });
}

// The same unusable reference has two outcomes. An existing transaction has a currency and type to
// fall back on, so the rest of the record is applied; a new one has nothing to fall back on and is
// not made.
TEST_F(SyncTransactionRecordsIn, AnUnknownCurrencyOrTypeSkipsANewRecordAndUpdatesAnExistingOne)
{
    transaction("T1", {checking, food});
    const auto original = recordOf("T1");
    ASSERT_TRUE(original);
    struct Case {
        const char* what;
        bool unknownCurrency;
        bool unknownType;
    };
    // One reference is broken at a time, so a failure points to the currency or to the type, and
    // the trace names which.
    for (const Case& c : {Case{"currency", true, false}, Case{"type", false, true}}) {
        SCOPED_TRACE(c.what);
        // Works on a copy, because original must keep its valid currency and type: it restores T1
        // at the end of the pass.
        auto record = std::dynamic_pointer_cast<ORVCSyncAccountingTransaction>(original->copy());
        ASSERT_TRUE(record);
        if (c.unknownCurrency)
            record->setCurrency(ORVCSyncEntityReference(QStringLiteral("Currency"), QStringLiteral("NO-SUCH-CURRENCY")));
        if (c.unknownType) {
            auto specification = std::make_shared<ORVCSyncAccountingTransactionTypeSpecification>();
            // The base type and the reference are both replaced, so neither still leads to the
            // type T1 has.
            specification->setBaseType(9999);
            specification->setTransactionType(ORVCSyncEntityReference(QStringLiteral("TransactionTypeV2"), QStringLiteral("NO-SUCH-TYPE")));
            record->setTransactionType(specification);
        }
        record->setTitle(QStringLiteral("Changed"));

        // An existing transaction takes the rest and keeps its own currency and type.
        apply({record});
        book.perform([&] {
            const auto found = transactionForId(*book.context, QStringLiteral("T1"));
            ASSERT_TRUE(found);
            EXPECT_EQ(found->title(), QStringLiteral("Changed"));
            EXPECT_EQ(found->currency().get(), book.usd.get());
            EXPECT_EQ(found->transactionType()->baseType(), 2);
        });

        // A new one is not made, and the batch does not fail.
        forget("T1");
        apply({record});
        EXPECT_FALSE(find("T1"));
        // Brings T1 back with its original title. The next case then needs its own apply to read
        // "Changed" again, and the title check cannot pass on what the case before it left.
        apply({original});
        ASSERT_TRUE(find("T1"));
    }
}

// A new transaction needs at least one line in an account that is not a category. The first apply
// gets there with an account reference that leads nowhere, which leaves Food as the one usable
// line; the second with Rent and Food, both known but both expense categories.
TEST_F(SyncTransactionRecordsIn, ANewRecordWithAllLinesInCategoriesIsSkipped)
{
    transaction("T1", {checking, food});
    auto record = recordOf("T1");
    ASSERT_TRUE(record);
    forget("T1");
    lineOf(record, 0)->setAccount(ORVCSyncEntityReference(QStringLiteral("Account"), QStringLiteral("UNKNOWN")));
    apply({record});
    EXPECT_FALSE(find("T1"));
    lineOf(record, 0)->setAccount(ORVCSyncEntityReference(QStringLiteral("Account"), QString()));
    book.perform([&] { lineOf(record, 0)->setAccount(adaptor->accountEntityReferenceForAccountBaseID(rent->uniqueId(), nullptr)); });
    apply({record});
    EXPECT_FALSE(find("T1"));
}

// Distinguishes three inputs for a line's statement: one of the line's own account is set, one of
// another account is ignored, and none at all clears it. Ignoring and clearing must not be mixed
// up, or a wrong reference would take the line out of its statement.
TEST_F(SyncTransactionRecordsIn, StatementsOfAnotherAccountAreIgnoredAndAnAbsentOneClears)
{
    const auto made = transaction("T1", {checking, food});
    book.perform([&] {
        // The two statements cover the same dates and differ in their account, so the account is
        // the reason why S-OTHER is refused.
        ASSERT_TRUE(insertNewStatementWithStartDate(*checking, book.day("2026-03-01"), book.day("2026-04-01"), QStringLiteral("S-OWN")));
        ASSERT_TRUE(insertNewStatementWithStartDate(*savings, book.day("2026-03-01"), book.day("2026-04-01"), QStringLiteral("S-OTHER")));
    });
    // Reads through the handle made at the start. That works over the three applies because they
    // update T1 in place and do not replace it.
    auto statementOfFirstLine = [&] {
        QString id;
        book.perform([&] {
            const auto statement = std::dynamic_pointer_cast<ORVCAccountingStatement>(made->orderedLineItems().at(0)->statement());
            id = statement ? statement->uniqueID() : QStringLiteral("none");
        });
        return id;
    };
    auto record = recordOf("T1");
    ASSERT_TRUE(record);
    lineOf(record, 0)->setStatement(ORVCSyncEntityReference(QStringLiteral("Statement"), QStringLiteral("S-OWN")));
    apply({record});
    EXPECT_EQ(statementOfFirstLine(), QStringLiteral("S-OWN"));

    lineOf(record, 0)->setStatement(ORVCSyncEntityReference(QStringLiteral("Statement"), QStringLiteral("S-OTHER")));
    apply({record});
    EXPECT_EQ(statementOfFirstLine(), QStringLiteral("S-OWN")) << "another account's statement leaves the line's own";

    lineOf(record, 0)->setStatement(std::nullopt);
    apply({record});
    EXPECT_EQ(statementOfFirstLine(), QStringLiteral("none"));
}

// Lines are matched by id: a line the document lacks is added, a known one is changed, and one the
// record leaves out is deleted. Both records balance: -30 + 10 + 20 = 0 after the split, then -20
// + 20 = 0 without Food.
TEST_F(SyncTransactionRecordsIn, LinesFollowTheRecordAddedChangedAndDeleted)
{
    transaction("T1", {checking, food}, "-30");
    auto record = recordOf("T1");
    ASSERT_TRUE(record);
    // A split: food 10, a new rent line 20; then food is dropped from the record.
    lineOf(record, 1)->setTransacitonAmount(inDecimal("10"));
    lineOf(record, 1)->setAccountAmount(inDecimal("10"));
    auto rentLine = std::make_shared<ORVCSyncAccountingLineItem>();
    rentLine->setIdentifier(QStringLiteral("LINE-RENT"));
    book.perform([&] { rentLine->setAccount(adaptor->accountEntityReferenceForAccountBaseID(rent->uniqueId(), nullptr)); });
    rentLine->setTransacitonAmount(inDecimal("20"));
    rentLine->setAccountAmount(inDecimal("20"));
    // The list is a copy, so appending to it does nothing to the record until setLineItems() puts
    // it back. Changes to a line already in the record go through lineOf() and need no such step.
    QVariantList list = record->lineItems();
    list.append(ORVCSyncValue::fromObject(rentLine));
    record->setLineItems(list);
    apply({record});
    EXPECT_EQ(lines("T1"), (QStringList{QStringLiteral("Checking -30 "), QStringLiteral("Food 10 "), QStringLiteral("Rent 20 ")}));

    lineOf(record, 0)->setTransacitonAmount(inDecimal("-20"));
    lineOf(record, 0)->setAccountAmount(inDecimal("-20"));
    list = record->lineItems();
    // Index 1 is the food line, so Rent follows directly after Checking from here on.
    list.removeAt(1);
    record->setLineItems(list);
    apply({record});
    EXPECT_EQ(lines("T1"), (QStringList{QStringLiteral("Checking -20 "), QStringLiteral("Rent 20 ")}));
    book.perform([&] { EXPECT_TRUE(verifyRunningBalances(*book.context, false)); });
}

// A tag can have one id in the document and another at the service. The pair LOCAL-FOOD /
// REMOTE-FOOD has to be used in both directions: to find the local tag when a record arrives, and
// to write the remote id when a record is made.
TEST_F(SyncTransactionRecordsIn, TagsArriveUnderTheirPairsRemoteIDAndAreAddedAndRemoved)
{
    const auto made = transaction("T1", {checking, food});
    book.perform([&] {
        // Inside this block food is a tag and hides the fixture's account of the same name.
        const auto food = insertNewTagWithName(*book.context, QStringLiteral("Food"), QStringLiteral("LOCAL-FOOD"));
        const auto trip = insertNewTagWithName(*book.context, QStringLiteral("Trip"), QStringLiteral("TRIP"));
        ASSERT_TRUE(food && trip);
        // "Food" was adopted by name: the service knows it as REMOTE-FOOD.
        ASSERT_TRUE(adaptor->syncDocument()->insertNewSyncedHostedEntity(QStringLiteral("Tag"), QStringLiteral("LOCAL-FOOD"),
                                                                         QStringLiteral("REMOTE-FOOD")));
        // Trip is on the line before the record is read, so the apply has something to remove. The
        // set given to the record below names just REMOTE-FOOD and replaces the line's tags
        // instead of adding to them.
        ASSERT_TRUE(made->orderedLineItems().at(1)->addTag(trip));
    });
    auto record = recordOf("T1");
    ASSERT_TRUE(record);
    ORVCSyncSet tags;
    tags.insert(QVariant::fromValue(ORVCSyncEntityReference(QStringLiteral("Tag"), QStringLiteral("REMOTE-FOOD"))));
    lineOf(record, 1)->setTags(tags);
    apply({record});
    book.perform([&] {
        QStringList names;
        for (const auto& object : made->orderedLineItems().at(1)->tags())
            names.append(std::dynamic_pointer_cast<ORVCAccountingTag>(object)->name());
        EXPECT_EQ(names, QStringList{QStringLiteral("Food")}) << "Food added under its pair, Trip removed";
    });
    // And out again under the pair's remote id.
    const auto sent = recordOf("T1");
    ASSERT_TRUE(sent);
    EXPECT_TRUE(lineOf(sent, 1)->tags().contains(
        QVariant::fromValue(ORVCSyncEntityReference(QStringLiteral("Tag"), QStringLiteral("REMOTE-FOOD")))));
}

// A source, known by its type and identifier, stands for one downloaded entry and may be held by
// one line of an account. When a record gives it to NEW's checking line, OLD's checking line is
// the duplicate: it loses the source and its account but stays in its transaction, so OLD keeps
// both amounts.
TEST_F(SyncTransactionRecordsIn, ASourceHeldByAnotherLineOfTheSameAccountMovesAndThatLineLeavesItsAccount)
{
    // A transfer from savings whose checking side carries a downloaded source.
    const auto older = transaction("OLD", {savings, checking});
    // Its checking line has index 0, while OLD's has index 1. That both lie in the same account is
    // what makes the source a conflict.
    transaction("NEW", {checking, rent});
    book.perform([&] {
        ASSERT_TRUE(older->orderedLineItems().at(1)->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("FITID-1"),
                                                                            book.day("2026-03-02"), inDecimal("-25"), QString(), 1, false));
    });
    auto record = recordOf("NEW");
    ASSERT_TRUE(record);
    auto source = std::make_shared<ORVCSyncAccountingLineItemSource>();
    source->setSourceType(QStringLiteral("ofx"));
    source->setSourceIdentifier(QStringLiteral("FITID-1"));
    source->setDate(book.day("2026-03-02"));
    source->setAmount(inDecimal("-25"));
    // The flag is read back from the line below, which shows that the record's values arrive along
    // with the identifier.
    source->setPermanentFlag(true);
    source->setMatchType(1);
    lineOf(record, 0)->setLineItemSources({ORVCSyncValue::fromObject(source)});
    apply({record});

    EXPECT_EQ(lines("OLD"), (QStringList{QStringLiteral("Savings -25 "), QStringLiteral("- 25 ")}))
        << "the duplicate's line left its account";
    book.perform([&] {
        const auto newLine = transactionForId(*book.context, QStringLiteral("NEW"))->orderedLineItems().at(0);
        const auto held = newLine->sourceForType(QStringLiteral("ofx"));
        ASSERT_TRUE(held);
        EXPECT_EQ(held->sourceIdentifier(), QStringLiteral("FITID-1"));
        EXPECT_TRUE(held->permanent());
        // The detached line no longer counts in Checking, so the account's balances had to be
        // recomputed although OLD's record was not in the batch.
        EXPECT_TRUE(verifyRunningBalances(*book.context, false));
    });

    // A source the record no longer lists goes.
    lineOf(record, 0)->setLineItemSources({});
    apply({record});
    book.perform([&] {
        EXPECT_FALSE(
            transactionForId(*book.context, QStringLiteral("NEW"))->orderedLineItems().at(0)->sourceForType(QStringLiteral("ofx")));
    });
}

// Guards the attachment's file on disk as well as the attachment in the model. Losing the file
// could not be undone by a later record, while amounts could be.
TEST_F(SyncTransactionRecordsIn, AnUpdateThatDoesNotBalanceKeepsTheReceiptFile)
{
    const auto made = transaction("T1", {checking, food});
    const QString sourcePath = book.folder.filePath(QStringLiteral("receipt.txt"));
    QFile file(sourcePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("receipt");
    file.close();
    QString path;
    book.perform([&] {
        ASSERT_TRUE(addTransactionAttachmentAtURL(*book.dataStore, QUrl::fromLocalFile(sourcePath), QStringLiteral("F1")));
        ASSERT_TRUE(made->setTransactionFileAttachmentWithID(QStringLiteral("F1"), QStringLiteral("receipt"), QStringLiteral("txt")));
        // Asks the store where it keeps its own file; that path, not the path of the source file,
        // is the one that must still exist after the apply. The callback fills path by reference
        // and has to have run before the check that follows.
        accessFileURLForTransactionAttachmentWithID(*book.dataStore, QStringLiteral("F1"), QStringLiteral("txt"),
                                                    [&](const QUrl& url) { path = url.toLocalFile(); });
    });
    ASSERT_TRUE(QFileInfo::exists(path));

    // Amounts that cannot balance: both lines in one direction, with a rate that cannot hold.
    auto record = recordOf("T1");
    ASSERT_TRUE(record);
    // Gives -5 and -5, which sum to -10 instead of 0, and an account amount of -7 against each -5
    // although both accounts use one currency.
    for (qsizetype index : {0, 1}) {
        lineOf(record, index)->setTransacitonAmount(inDecimal("-5"));
        lineOf(record, index)->setAccountAmount(inDecimal("-7"));
    }
    apply({record});
    EXPECT_TRUE(QFileInfo::exists(path)) << "applying a record never removes an attachment file";
    book.perform([&] {
        // Checks that the transaction and its attachment are still there. The amounts it ends up
        // with are left open on purpose of the test's scope.
        const auto found = transactionForId(*book.context, QStringLiteral("T1"));
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->transactionFileAttachment());
    });
}

} // namespace

namespace {

// A refused record has to be refused whole. The checking and food lines are valid and balanced,
// and the title is changed too, so an adaptor that applied fields one after another and stopped at
// the bad line would leave traces that the checks below find.
TEST_F(SyncTransactionRecordsIn, ARecordWhoseAmountsTheModelRefusesIsSkippedAndTheTransactionKeepsItsState)
{
    transaction("T1", {checking, food}, "-25");
    auto record = recordOf("T1");
    ASSERT_TRUE(record);
    record->setTitle(QStringLiteral("Refused"));
    auto extra = std::make_shared<ORVCSyncAccountingLineItem>();
    extra->setIdentifier(QStringLiteral("LINE-EXTRA"));
    book.perform([&] { extra->setAccount(adaptor->accountEntityReferenceForAccountBaseID(rent->uniqueId(), nullptr)); });
    // A transaction amount and an account amount of opposite signs in one currency.
    extra->setTransacitonAmount(inDecimal("-5"));
    extra->setAccountAmount(inDecimal("5"));
    QVariantList list = record->lineItems();
    list.append(ORVCSyncValue::fromObject(extra));
    record->setLineItems(list);

    std::optional<orv::Date> modified;
    book.perform([&] {
        // Committed first, so that the date taken next is the saved one. If the refused record
        // still touched the transaction, the date would move and the next sync would send T1 out
        // as a local change.
        ASSERT_TRUE(book.context->commitChanges());
        modified = transactionForId(*book.context, QStringLiteral("T1"))->modificationDate();
    });
    apply({record});
    EXPECT_EQ(lines("T1"), (QStringList{QStringLiteral("Checking -25 "), QStringLiteral("Food 25 ")}));
    book.perform([&] {
        const auto found = transactionForId(*book.context, QStringLiteral("T1"));
        EXPECT_TRUE(found->title().isEmpty()) << found->title().toStdString();
        EXPECT_EQ(found->modificationDate(), modified) << "no local change either";
        EXPECT_TRUE(verifyRunningBalances(*book.context, false));
    });

    // A new transaction of that record is not made.
    forget("T1");
    apply({record});
    EXPECT_FALSE(find("T1"));
}

} // namespace

namespace {

// A pass over an account costs time, so a record that changes no amount must not start one. The
// right balance at T1 is -10 - 25 = -35; the test saves 999 there. A memo change leaves 999
// standing, and an amount change recomputes it to -10 - 30 = -40.
TEST_F(SyncTransactionRecordsIn, OnlyChangedAmountsSendTheAccountThroughARunningBalancePass)
{
    transaction("T0", {checking, food}, "-10");
    transaction("T1", {checking, food}, "-25");
    book.perform([&] { ASSERT_TRUE(book.context->commitChanges()); });
    // A balance no pass would leave standing: T1's checking line is marked with a wrong one, so
    // the balance after the commit tells whether the account went through a pass.
    const auto markAndApply = [&](const TransactionRecordRef& record) {
        book.perform([&] {
            // find() calls book.perform again from inside this block, so book.perform must allow
            // nested calls.
            ASSERT_TRUE(find("T1")->orderedLineItems().at(0)->setRunningBalance(inDecimal("999")));
            ASSERT_TRUE(book.context->commitChanges());
        });
        apply({record});
        std::optional<orv::Decimal> balance;
        book.perform([&] { balance = find("T1")->orderedLineItems().at(0)->runningBalance(); });
        return balance.value_or(orv::Decimal()).toString();
    };
    struct Case {
        const char* label;
        std::function<void(const TransactionRecordRef&)> change;
        const char* balance;
        const char* checkingLine;
    };
    // The order matters: both cases work on the same T1, so the memo "lunch" of the first is still
    // there in the second. The wrong balance left by the first case is also repaired by the
    // second, which lets the check after the loop pass.
    const Case cases[] = {
        {"a memo", [](const TransactionRecordRef& record) { lineOf(record, 0)->setMemo(QStringLiteral("lunch")); }, "999",
         "Checking -25 lunch"},
        {"an amount",
         [](const TransactionRecordRef& record) {
             lineOf(record, 0)->setTransacitonAmount(inDecimal("-30"));
             lineOf(record, 0)->setAccountAmount(inDecimal("-30"));
             // The food line is changed as well, so the record still balances: -30 + 30 = 0.
             lineOf(record, 1)->setTransacitonAmount(inDecimal("30"));
             lineOf(record, 1)->setAccountAmount(inDecimal("30"));
         },
         "-40", "Checking -30 lunch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto record = recordOf("T1");
        ASSERT_TRUE(record);
        c.change(record);
        EXPECT_EQ(markAndApply(record), QString::fromUtf8(c.balance));
        EXPECT_EQ(lines("T1").value(0), QString::fromUtf8(c.checkingLine));
    }
    book.perform([&] {
        QStringList wrong;
        EXPECT_TRUE(verifyRunningBalances(*book.context, false, &wrong)) << wrong.join(QLatin1Char(',')).toStdString();
    });
}

// Shows where the hold begins and ends. Checking gains two lines, the new T1 and the moved T2, and
// Savings is touched because it loses one; an account a line leaves needs its balances recomputed
// as much as the one it goes to.
TEST_F(SyncTransactionRecordsIn, TouchedAccountsHoldTheirBalancesUntilTheCommit)
{
    transaction("T1", {checking, food}, "-25");
    transaction("T2", {savings, food}, "-40");
    auto first = recordOf("T1");
    auto second = recordOf("T2");
    ASSERT_TRUE(first && second);
    forget("T1");
    // T2's savings line moves to checking.
    book.perform([&] { lineOf(second, 0)->setAccount(adaptor->accountEntityReferenceForAccountBaseID(checking->uniqueId(), nullptr)); });
    book.perform([&] { ASSERT_TRUE(book.context->commitChanges()); });

    orv::Error error;
    // Calls the adaptor directly, as apply() would commit at once and the state between update and
    // commit could not be seen.
    ASSERT_TRUE(
        adaptor->updateModelWithSyncEntities(book.engine, {first, second}, inTransactionType, true, runDate, nullptr, nullptr, &error))
        << error.debugDescription().toStdString();
    book.perform([&] {
        for (const auto& account : {checking, savings})
            EXPECT_TRUE(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account)->isEditingLineItems())
                << account->name().toStdString() << " waits for the commit";
    });
    ASSERT_TRUE(adaptor->commitSyncChanges(book.engine, &error)) << error.debugDescription().toStdString();
    book.perform([&] {
        for (const auto& account : {checking, savings})
            EXPECT_FALSE(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account)->isEditingLineItems());
        QStringList wrong;
        EXPECT_TRUE(verifyRunningBalances(*book.context, false, &wrong)) << wrong.join(QLatin1Char(',')).toStdString();
    });
    EXPECT_EQ(lines("T2"), (QStringList{QStringLiteral("Checking -40 "), QStringLiteral("Food 40 ")}));
}

} // namespace

namespace {

// Compare with the new record that has its lines in categories only: there nothing is made, here
// nothing is changed. In both cases the record has no line in a usable account.
TEST_F(SyncTransactionRecordsIn, ARecordWithoutALineInAnAccountHereLeavesAnExistingTransactionAlone)
{
    // The record names an account this document lacks (its record was skipped here, say): the
    // model would delete the transaction, and the deletion would reach every device.
    transaction("T1", {checking, food}, "-25");
    auto record = recordOf("T1");
    ASSERT_TRUE(record);
    lineOf(record, 0)->setAccount(ORVCSyncEntityReference(QStringLiteral("Account"), QStringLiteral("NOT-HERE")));
    // A valid change on the other line. It must not arrive either, because the record is left out
    // as a whole.
    lineOf(record, 1)->setMemo(QStringLiteral("changed"));
    apply({record});
    EXPECT_EQ(lines("T1"), (QStringList{QStringLiteral("Checking -25 "), QStringLiteral("Food 25 ")}));
}

} // namespace

namespace {

// A pull's batches through an adaptor of their own run context, as the engine makes them.
struct RecordsInPull {
    // The adaptor works on a child context, so its unsaved changes stay apart from book.context,
    // and the fixture's helpers show what the commits have passed on. A test still has to call
    // willApplySyncChanges() on the adaptor before the first batch.
    RecordsInPull(syncadaptortest::AdaptorBook& book, const QStringList& types) : book(book)
    {
        orv::Error error;
        run = book.context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, &error);
        EXPECT_TRUE(run) << error.debugDescription().toStdString();
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create(types, run, book.cacheFolder.path());
    }
    bool batch(const ORVCSyncEngineDataSource::Entities& records, const orv::Date& runDate)
    {
        orv::Error error;
        // The steps are chained with &&, so the first one that fails stops the rest and error
        // describes that step. In particular, a failed update is not committed.
        const bool ok = adaptor->beginSyncChanges(book.engine, &error)
            && adaptor->updateModelWithSyncEntities(book.engine, records, QStringLiteral("Transaction"), true, runDate, nullptr, nullptr,
                                                    &error)
            && adaptor->commitSyncChanges(book.engine, &error);
        EXPECT_TRUE(ok) << error.debugDescription().toStdString();
        return ok;
    }
    // Ends the pull: willFinishSyncChanges() comes between begin and commit, and after this commit
    // the held balances are recomputed. Destroying the object without calling this is how the
    // tests interrupt a pull.
    bool finish()
    {
        orv::Error error;
        const bool ok = adaptor->beginSyncChanges(book.engine, &error) && adaptor->willFinishSyncChanges(book.engine, &error)
            && adaptor->commitSyncChanges(book.engine, &error);
        EXPECT_TRUE(ok) << error.debugDescription().toStdString();
        return ok;
    }

    // Held by reference, so the book has to outlive the pull. The adaptor is declared after run
    // and is therefore released before it.
    syncadaptortest::AdaptorBook& book;
    std::shared_ptr<ORVCAccountingContext> run;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
};

// A line saved without a balance is the mark of unfinished work, and its date tells where a later
// pull must start. With T2 deleted, T3 stands at -10 - 30 = -40. The batches then add T2 and
// change T1 to -15, so the right value is -15 - 20 - 30 = -65, but T3 keeps -40 until a pull is
// finished.
TEST_F(SyncTransactionRecordsIn, APullHoldsBalancesOverItsBatchesAndTheNextPullRepairsAnInterruptedOne)
{
    // Checking: T1 on 2 March, T2 on 5 March, T3 on 9 March. The pull brings T2 (new here) and a
    // new amount for T1, in two batches; T3's balance is the one every batch changes.
    const char* days[] = {"2026-03-02", "2026-03-05", "2026-03-09"};
    const char* ids[] = {"T1", "T2", "T3"};
    const char* amounts[] = {"-10", "-20", "-30"};
    for (int i = 0; i < 3; ++i) {
        const auto made = transaction(ids[i], {checking, food}, amounts[i]);
        // The helper dates its transactions 2 March, so the later days are set afterwards. The
        // three different dates are what lets the test tell which line the mark is on.
        book.perform([&] { ASSERT_TRUE(made->setDate(book.day(days[i]))); });
    }
    book.perform([&] { ASSERT_TRUE(book.context->commitChanges()); });
    const auto added = recordOf("T2");
    const auto changed = recordOf("T1");
    ASSERT_TRUE(added && changed);
    for (const auto& [index, amount] : {std::pair{0, "-15"}, std::pair{1, "15"}}) {
        lineOf(changed, index)->setTransacitonAmount(inDecimal(amount));
        lineOf(changed, index)->setAccountAmount(inDecimal(amount));
    }
    forget("T2");
    book.perform([&] { ASSERT_TRUE(book.context->commitChanges()); });

    // What the document holds after each commit: T3's balance, and where a line without one is.
    const auto saved = [&] {
        std::pair<QString, std::optional<orv::Date>> state;
        book.perform([&] {
            state.first = find("T3")->orderedLineItems().at(0)->runningBalance().value_or(orv::Decimal()).toString();
            state.second = firstDateWithoutRunningBalance(*checking);
        });
        return state;
    };
    // The starting state: no line lacks a balance, so a mark seen later comes from the pull.
    ASSERT_EQ(saved(), std::make_pair(QStringLiteral("-40"), std::optional<orv::Date>()));
    {
        // The block sets the pull's lifetime. Its end destroys the adaptor and its context with no
        // finish(), and the check after the block relies on the bulk write having ended with them.
        RecordsInPull pull(book, adaptor->syncEntityTypes());
        orv::Error error;
        ASSERT_TRUE(pull.adaptor->willApplySyncChanges(book.engine, &error)) << error.debugDescription().toStdString();
        // The new line has no balance yet; T3 keeps its old one: the balances are held.
        ASSERT_TRUE(pull.batch({added}, runDate));
        EXPECT_EQ(saved(), std::make_pair(QStringLiteral("-40"), std::optional<orv::Date>(book.day(days[1]))));
        // T1's line now marks the earlier start.
        ASSERT_TRUE(pull.batch({changed}, runDate));
        EXPECT_EQ(saved(), std::make_pair(QStringLiteral("-40"), std::optional<orv::Date>(book.day(days[0]))));
        // The run stops here: its context goes without the pull's end.
        EXPECT_TRUE(storeCoordinator()->isBulkWriting());
    }
    EXPECT_FALSE(storeCoordinator()->isBulkWriting()) << "the stopped pull's adaptor gave the store its usual checkpoints back";
    // Both batches are saved, yet T3 still reads -40 where the lines add up to -65, so the
    // document is known to be out of step until the next pull.
    book.perform([&] { EXPECT_FALSE(verifyRunningBalances(*book.context, false)); });

    // The next pull, with nothing to apply, finds the mark and recomputes from it.
    RecordsInPull next(book, adaptor->syncEntityTypes());
    orv::Error error;
    ASSERT_TRUE(next.adaptor->willApplySyncChanges(book.engine, &error)) << error.debugDescription().toStdString();
    ASSERT_TRUE(next.finish());
    // Recomputed from 2 March on, although this pull applied no record: the mark in the document
    // was enough to find the account and the start.
    EXPECT_EQ(saved(), std::make_pair(QStringLiteral("-65"), std::optional<orv::Date>()));
    book.perform([&] {
        QStringList wrong;
        EXPECT_TRUE(verifyRunningBalances(*book.context, false, &wrong)) << wrong.join(QLatin1Char(',')).toStdString();
    });
    // The new amount was saved by the interrupted pull, and the repair changed balances, not
    // lines.
    EXPECT_EQ(lines("T1"), (QStringList{QStringLiteral("Checking -15 "), QStringLiteral("Food 15 ")}));
}

// A pull that ended well must not make a later one look ended too. After T1 is deleted, T2's
// balance is -10; the stopped pull brings T1 back without a balance, and the repair has to give T2
// -10 - 10 = -20.
TEST_F(SyncTransactionRecordsIn, APullStoppedAfterOneThatEndedIsRepairedByTheNext)
{
    const char* days[] = {"2026-03-02", "2026-03-05"};
    const char* ids[] = {"T1", "T2"};
    for (int i = 0; i < 2; ++i) {
        const auto made = transaction(ids[i], {checking, food}, "-10");
        book.perform([&] { ASSERT_TRUE(made->setDate(book.day(days[i]))); });
    }
    book.perform([&] { ASSERT_TRUE(book.context->commitChanges()); });
    const auto added = recordOf("T1");
    ASSERT_TRUE(added);
    forget("T1");
    book.perform([&] { ASSERT_TRUE(book.context->commitChanges()); });
    orv::Error error;
    {
        // A pull that ends: nothing is left held.
        RecordsInPull ended(book, adaptor->syncEntityTypes());
        ASSERT_TRUE(ended.adaptor->willApplySyncChanges(book.engine, &error)) << error.debugDescription().toStdString();
        // Finished without a batch, so this pull has nothing to recompute and leaves no mark.
        ASSERT_TRUE(ended.finish());
    }
    {
        // The next stops after its first commit, T1's new line saved without a balance.
        RecordsInPull stopped(book, adaptor->syncEntityTypes());
        ASSERT_TRUE(stopped.adaptor->willApplySyncChanges(book.engine, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(stopped.batch({added}, runDate));
    }
    book.perform([&] {
        // T1's line, dated 2 March, is the first without a balance, which is where the next pull
        // has to begin.
        EXPECT_EQ(firstDateWithoutRunningBalance(*checking), std::optional<orv::Date>(book.day(days[0])));
        EXPECT_FALSE(verifyRunningBalances(*book.context, false));
    });
    RecordsInPull next(book, adaptor->syncEntityTypes());
    ASSERT_TRUE(next.adaptor->willApplySyncChanges(book.engine, &error)) << error.debugDescription().toStdString();
    ASSERT_TRUE(next.finish());
    book.perform([&] {
        QStringList wrong;
        EXPECT_TRUE(verifyRunningBalances(*book.context, false, &wrong)) << wrong.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(firstDateWithoutRunningBalance(*checking), std::nullopt);
        EXPECT_EQ(find("T2")->orderedLineItems().at(0)->runningBalance().value_or(orv::Decimal()).toString(), QStringLiteral("-20"));
    });
}

// The counterpart to the interrupted pulls: the hold lasts over the commits of both batches and
// goes at the commit in finish(), so the account needs one recomputation for the whole pull and
// not one for each batch.
TEST_F(SyncTransactionRecordsIn, APullThatEndsRecomputesOnceAtItsLastCommit)
{
    transaction("T1", {checking, food}, "-10");
    transaction("T2", {checking, food}, "-20");
    const auto first = recordOf("T1");
    const auto second = recordOf("T2");
    ASSERT_TRUE(first && second);
    forget("T1");
    forget("T2");
    book.perform([&] { ASSERT_TRUE(book.context->commitChanges()); });

    RecordsInPull pull(book, adaptor->syncEntityTypes());
    orv::Error error;
    ASSERT_TRUE(pull.adaptor->willApplySyncChanges(book.engine, &error)) << error.debugDescription().toStdString();
    // Whether checking, as the run's context has it (T1's first line is in it), is editing.
    const auto runCheckingEdits = [&] {
        std::optional<bool> editing;
        pull.run->performBlockAndWait([&] {
            const auto made = transactionForId(*pull.run, QStringLiteral("T1"));
            const auto account =
                made ? std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(made->orderedLineItems().at(0)->account()) : nullptr;
            if (account)
                editing = account->isEditingLineItems();
        });
        return editing;
    };
    // One record to a batch gives two commits, so the second pass shows that the hold also
    // outlasts a commit it did not begin with.
    for (const auto& record : {first, second}) {
        ASSERT_TRUE(pull.batch({record}, runDate));
        EXPECT_EQ(runCheckingEdits(), std::optional<bool>(true)) << "held over the commit";
        EXPECT_TRUE(storeCoordinator()->isBulkWriting()) << "the pull's saves are one bulk write";
    }
    ASSERT_TRUE(pull.finish());
    EXPECT_EQ(runCheckingEdits(), std::optional<bool>(false));
    EXPECT_FALSE(storeCoordinator()->isBulkWriting()) << "ended with the pull's last commit";
    book.perform([&] {
        QStringList wrong;
        EXPECT_TRUE(verifyRunningBalances(*book.context, false, &wrong)) << wrong.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(firstDateWithoutRunningBalance(*checking), std::nullopt);
    });
}

} // namespace
