/*
 * Exercises the sources attached to a transaction line item: one per kind, found and listed by
 * kind, updated while pending, moved to another line item, carried over in a merge and summed up
 * as attribute bits. The tests build a book, add transactions and make their checks inside
 * book.perform, mostly through line item methods that create, move or delete the source objects.
 * The list of registered import kinds is shared beyond a single book, so the tests that set it do
 * so through a guard object that restores the earlier list. The merge tests look at both ends,
 * because mergeDataFrom fills gaps in the survivor and also deletes the duplicate.
 */
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"
#include "support/LogCapture.h"

using namespace transactiontest;

namespace {

// Registers the import kinds for one test and puts back what was there.
class SourcesImportKinds {
public:
    // The earlier list is read in the initializer, before the body replaces it; reading it in the
    // body after registering would save the test's own kinds.
    SourcesImportKinds() : m_previous(ORVCAccountingLineItemSource::registeredImportSourceTypes())
    {
        ORVCAccountingLineItemSource::registerImportSourceTypes({QStringLiteral("yodlee"), QStringLiteral("ofx"), QStringLiteral("qif")});
    }
    // If no list had been registered, m_previous is empty and an empty list is registered instead,
    // so afterwards the state is "registered with no kinds" rather than "not registered".
    ~SourcesImportKinds() { ORVCAccountingLineItemSource::registerImportSourceTypes(m_previous.value_or(QStringList{})); }

private:
    // An optional, because having no registered list differs from having registered an empty one.
    std::optional<QStringList> m_previous;
};

} // namespace

TEST(ORVCAccountingLineItemSources, ALineItemHoldsOneSourceOfEachKind)
{
    // Needs a name: an unnamed temporary would put the old kinds back at the end of this
    // statement. Declared before the book, it is also destroyed after it.
    const SourcesImportKinds kinds;
    Book book;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-10"), dec("10")});
        const auto item = transaction->orderedLineItems().first();
        // This call passes neither an identifier nor a match type, yet the source gets a non-empty
        // identifier, match type 1 and a non-permanent state.
        const auto adjustment = item->insertNewAdjustmentSourceForDate(orv::Date(5.0), dec("1"), QStringLiteral("fix"));
        ASSERT_TRUE(adjustment);
        EXPECT_EQ(adjustment->matchType(), 1u);
        EXPECT_FALSE(adjustment->permanent());
        EXPECT_FALSE(adjustment->sourceIdentifier().isEmpty());
        {
            // The capture lives in its own block, so it covers just the refused insert and is gone
            // before the next sources are made.
            const orvtest::LogCapture log;
            // Date and amount differ from the first adjustment, so the refusal rests on the kind
            // alone. It comes back as a null result plus a logged condition, not as an error
            // object.
            EXPECT_FALSE(item->insertNewAdjustmentSourceForDate(orv::Date(6.0), dec("2"), QString())) << "a second adjustment is refused";
            EXPECT_TRUE(
                log.contains(QStringLiteral("Condition Failed: source == nil You cannot have more than one source of a given type")));
        }
        // Leaves out the amount and the details on purpose: the amount then reads as 0 and the
        // details as an empty string, so callers needn't handle a missing value.
        const auto qif =
            item->insertNewSourceForType(QStringLiteral("qif"), QStringLiteral("Q1"), orv::Date(5.0), std::nullopt, QString(), 2, false);
        ASSERT_TRUE(qif);
        EXPECT_EQ(qif->amount(), dec("0"));
        EXPECT_EQ(qif->details(), QString());
        // A new identifier, an amount and the permanent flag don't help: Q1 already holds the qif
        // place on this line item.
        EXPECT_FALSE(
            item->insertNewSourceForType(QStringLiteral("qif"), QStringLiteral("Q2"), orv::Date(5.0), dec("1"), QString(), 1, true));
        const auto ofx =
            item->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("O1"), orv::Date(5.0), dec("1"), QString(), 1, true);
        ASSERT_TRUE(ofx);

        // The sources went in as adjustment, qif, ofx but are expected as adjustment, ofx, qif, so
        // the listing doesn't follow the order of insertion.
        QStringList kindsInOrder;
        for (const auto& source : item->lineItemSources())
            kindsInOrder.append(source->sourceType());
        EXPECT_EQ(kindsInOrder, (QStringList{QStringLiteral("adjustment"), QStringLiteral("ofx"), QStringLiteral("qif")}));
        // The adjustment is missing here because it isn't one of the registered import kinds,
        // although lineItemSources lists it.
        EXPECT_EQ(item->importedLineItemSources(), (QList<ORVCAccountingLineItemSourceRef>{ofx, qif}));
        EXPECT_EQ(item->sourceForType(QStringLiteral("qif")), qif);

        // Removing by kind deletes the source object itself instead of just unlinking it, which is
        // why the qif reference held here reports isDeleted.
        item->removeSourceForType(QStringLiteral("qif"));
        EXPECT_TRUE(qif->isDeleted());
        EXPECT_FALSE(item->sourceForType(QStringLiteral("qif")));
        // This static lookup searches the whole context by kind and identifier, without needing
        // the line item, and still finds the ofx source after its sibling was removed.
        EXPECT_EQ(ORVCAccountingLineItemSource::lineItemSourcesForType(QStringLiteral("ofx"), QStringLiteral("O1"), *book.moc()),
                  QList<ORVCAccountingLineItemSourceRef>{ofx});
    });
}

TEST(ORVCAccountingLineItemSources, PendingSourcesTakeUpdatesAndPermanentOnesDoNot)
{
    Book book;
    book.perform([&] {
        const auto item =
            book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-10"), dec("10")})->orderedLineItems().first();
        // The two sources differ in the last argument, the permanent flag: false leaves the source
        // open to updates, true closes it.
        const auto pending = item->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("P"), orv::Date(5.0), dec("1"),
                                                          QStringLiteral("d"), 1, false);
        const auto final = item->insertNewSourceForType(QStringLiteral("qif"), QStringLiteral("F"), orv::Date(5.0), dec("1"),
                                                        QStringLiteral("d"), 1, true);
        orv::Error error;
        // An empty identifier and a missing date mean "keep what is stored": the amount goes from
        // 1 to 7 while the identifier stays P.
        EXPECT_TRUE(pending->updateSourceWithIdentifier(QString(), std::nullopt, dec("7"), QString(), &error));
        EXPECT_EQ(pending->amount(), dec("7"));
        EXPECT_EQ(pending->sourceIdentifier(), QStringLiteral("P"));
        // Updating a permanent source succeeds without changing anything: the amount stays 1 and
        // the identifier F. A true result therefore doesn't tell a caller that the values were
        // taken.
        EXPECT_TRUE(final->updateSourceWithIdentifier(QStringLiteral("X"), orv::Date(9.0), dec("7"), QStringLiteral("x"), &error));
        EXPECT_EQ(final->amount(), dec("1"));
        EXPECT_EQ(final->sourceIdentifier(), QStringLiteral("F"));
        // An older record without a match type reads it from the matched flag.
        EXPECT_TRUE(pending->setPrimitiveValueForKey(QVariant(), QStringLiteral("pMatchType")));
        EXPECT_EQ(pending->matchType(), 1u);
        EXPECT_TRUE(pending->setPrimitiveValueForKey(true, QStringLiteral("pMatched")));
        EXPECT_EQ(pending->matchType(), 2u);
    });
}

// The source line item has ofx A and qif B, the target already has ofx C. Only B can move, since
// moving A would give the target two ofx sources.
TEST(ORVCAccountingLineItemSources, MovingSourcesLeavesAKindTheTargetHas)
{
    Book book;
    book.perform([&] {
        const auto from =
            book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-10"), dec("10")})->orderedLineItems().first();
        const auto to =
            book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-10"), dec("10")})->orderedLineItems().first();
        const auto mineOfx =
            from->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("A"), orv::Date(1.0), dec("1"), QString(), 1, true);
        const auto mineQif =
            from->insertNewSourceForType(QStringLiteral("qif"), QStringLiteral("B"), orv::Date(1.0), dec("1"), QString(), 1, true);
        const auto theirOfx =
            to->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("C"), orv::Date(1.0), dec("1"), QString(), 1, true);
        from->moveSourcesToLineItem(to);
        // A source that can't move stays on its old line item; it is neither deleted nor put in
        // place of the target's.
        EXPECT_EQ(from->sources(), QList<ORVCAccountingLineItemSourceRef>{mineOfx});
        EXPECT_EQ(to->sourceForType(QStringLiteral("ofx")), theirOfx);
        // The same object is expected, so the source is moved and not copied, and its lineItem
        // link has to follow.
        EXPECT_EQ(to->sourceForType(QStringLiteral("qif")), mineQif);
        EXPECT_EQ(mineQif->lineItem(), to);
    });
}

TEST(ORVCAccountingLineItemSources, MergingCopiesWhatTheSurvivorLacks)
{
    // One row per degree of likeness between survivor and duplicate: the closer they match, the
    // more data is carried over.
    struct MergeCase {
        const char* description;
        // Puts the duplicate's first line item on checking, like the survivor, or on savings.
        bool sameAccount;
        // Amount of the duplicate's first line item as text; the groceries side gets it negated,
        // so "-12" gives -12 and 12. The survivor has -10 in each case.
        const char* duplicateAmount;
        bool copiesCheckNumber;
        bool copiesClearedAndStatement;
    };
    const MergeCase cases[] = {
        {"another account: memo and note only", false, "-10", false, false},
        {"same account, other amount: also the check number", true, "-12", true, false},
        {"same account and amount: also cleared and statement", true, "-10", true, true},
    };
    for (const MergeCase& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // A new book for each row, so that nothing merged or deleted in one case can reach the
        // next.
        Book book;
        book.perform([&] {
            const auto survivor =
                book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-10"), dec("10")})->orderedLineItems().first();
            const auto duplicateTransaction =
                book.transaction(book.a.usd, {testCase.sameAccount ? book.a.checking : book.a.savings, book.a.groceries},
                                 {dec(testCase.duplicateAmount), dec(testCase.duplicateAmount).negated()});
            const auto duplicate = duplicateTransaction->orderedLineItems().first();
            orv::Error error;
            // From here on the duplicate gets each piece of data the merge may copy, while the
            // survivor has none of them; whatever it shows afterwards came from the merge.
            EXPECT_TRUE(duplicate->setMemo(QStringLiteral("memo"), &error));
            EXPECT_TRUE(duplicate->setCleared(true, &error));
            auto statement = book.moc()->insertNewObject(QStringLiteral("Statement"), &error);
            EXPECT_TRUE(duplicate->setStatement(statement, &error));
            EXPECT_TRUE(duplicateTransaction->setNote(QStringLiteral("note"), &error));
            EXPECT_TRUE(duplicateTransaction->setCheckNumber(1001, &error));
            ASSERT_TRUE(duplicate->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("D"), orv::Date(1.0), dec("1"), QString(),
                                                          2, true));

            EXPECT_TRUE(survivor->mergeDataFrom(duplicate, true, true, &error)) << error.debugDescription().toStdString();
            EXPECT_EQ(survivor->memo(), QStringLiteral("memo"));
            EXPECT_EQ(survivor->transaction()->note(), QStringLiteral("note"));
            // The check number belongs to a payment on one account, so it needs the same account
            // but not the same amount: -12 against -10 still copies 1001.
            EXPECT_EQ(survivor->transaction()->checkNumber().has_value(), testCase.copiesCheckNumber);
            // Cleared and statement also need equal amounts, because a reconciliation vouches for
            // a particular amount: a duplicate of -12 says nothing about -10.
            EXPECT_EQ(survivor->cleared(), testCase.copiesClearedAndStatement);
            EXPECT_EQ(survivor->statement() != nullptr, testCase.copiesClearedAndStatement);
            // The imported source moves over in each case, even from another account.
            EXPECT_TRUE(survivor->sourceForType(QStringLiteral("ofx")));
            // The duplicate's whole transaction goes, including its groceries side; leaving that
            // would keep half a booking.
            EXPECT_TRUE(duplicateTransaction->isDeleted());
            EXPECT_FALSE(survivor->isDeleted());
        });
    }
}

TEST(ORVCAccountingLineItemSources, MergingADuplicateOfTheSameTransactionKeepsTheSurvivor)
{
    Book book;
    book.perform([&] {
        // Survivor and duplicate are the two checking sides of one transaction: -10, 20, -10.
        const auto transaction =
            book.transaction(book.a.usd, {book.a.checking, book.a.groceries, book.a.checking}, {dec("-10"), dec("20"), dec("-10")});
        const auto survivor = transaction->orderedLineItems().first();
        const auto duplicate = transaction->orderedLineItems().last();
        orv::Error error;
        EXPECT_TRUE(survivor->mergeDataFrom(duplicate, true, true, &error)) << error.debugDescription().toStdString();
        EXPECT_TRUE(duplicate->isDeleted());
        EXPECT_FALSE(survivor->isDeleted());
        // Here the shared transaction must stay, unlike in a merge across two transactions.
        // Dropping one -10 would leave -10 and 20, so the amounts have to be adjusted for the
        // balance check to hold.
        EXPECT_FALSE(transaction->isDeleted());
        EXPECT_TRUE(transaction->isTransactionBalanced());
        // A merge deletes its duplicate, so passing the survivor as its own duplicate has to
        // succeed early, before it deletes itself.
        EXPECT_TRUE(survivor->mergeDataFrom(survivor, true, true, &error)) << "merging with itself changes nothing";
        EXPECT_FALSE(survivor->isDeleted());
    });
}

TEST(ORVCAccountingLineItemSources, AttributeBitsComeFromSourcesReconciliationAndAdjustment)
{
    const SourcesImportKinds kinds;
    Book book;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-10"), dec("10")});
        const auto item = transaction->orderedLineItems().first();
        orv::Error error;
        EXPECT_TRUE(item->setCleared(true, &error));
        const auto ofx =
            item->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("O"), orv::Date(1.0), dec("1"), QString(), 2, true);
        ASSERT_TRUE(ofx);
        // 0x2A is 0x20, 0x08 and 0x02 together. Without a mark date the bit 0x100 stays off.
        EXPECT_EQ(item->attributesUsingMarkDate(std::nullopt), 0x2Au);
        const orv::Date recorded(1000.0);
        EXPECT_TRUE(ofx->setSourceTime(recorded, &error));
        EXPECT_EQ(item->attributesUsingMarkDate(recorded), 0x2Au) << "recorded exactly at the mark is not after it";
        // With the mark one second before the recorded time, 0x100 is added: 0x2A becomes 0x12A.
        // The comparison is strict, so a mark of exactly 1000 doesn't set it.
        EXPECT_EQ(item->attributesUsingMarkDate(orv::Date(999.0)), 0x12Au);
        ASSERT_TRUE(
            item->insertNewSourceForType(QStringLiteral("qif"), QStringLiteral("Q"), orv::Date(1.0), dec("1"), QString(), 3, false));
        EXPECT_TRUE(transaction->setAdjustment(true, &error));
        // The parts are joined by OR, not added: 0x22 and 0x21 share 0x20 and give 0x23, so the
        // total is 0xAB. The recorded time is still set on the ofx source, but no mark is given,
        // so 0x100 is absent.
        EXPECT_EQ(item->attributesUsingMarkDate(std::nullopt), 0x80u | 0x08u | 0x22u | 0x21u);
    });
}
