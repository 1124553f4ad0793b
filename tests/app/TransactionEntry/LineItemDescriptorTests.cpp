// Line items on the pasteboard: the row text, the descriptor archive (kept identity, strict
// reading) and the copies made from descriptors in the same and in another document.
#include "app/TransactionEntry/RegisterTestBook.h"

#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTabularRows.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "platform/KeyedArchiver.h"

#include <gtest/gtest.h>

using namespace registertest;

namespace {

// Writes a single line item through a tab-delimited writer and hands back the text. When the
// writer has no string, the result is an empty QString, so a test fails on its cell count instead
// of reading an absent optional. Headers are off unless asked for, which makes the first row the
// line item's own.
QString descriptorTestRows(const ORVCAccountingLineItemRef& lineItem, bool headers = false)
{
    ORVFTabularDataWriter writer(ORVFTabularDelimiterTab);
    ORVLineItemTabularRows::writeLineItems({lineItem}, headers, writer);
    return writer.string().value_or(QString());
}

// Empty cells are kept, so a column's index does not shift when its neighbours are blank. Quotes
// are not undone here: a quoted empty field comes back as two quote characters.
QStringList descriptorTestCells(const QString& row)
{
    return row.split(QLatin1Char('\t'));
}

// A null line item gives a null transaction instead of a crash, so the comparison in the test
// reports the failure.
ORVCAccountingTransactionRef descriptorTestTransaction(const ORVCAccountingLineItemRef& lineItem)
{
    return lineItem ? lineItem->transaction() : nullptr;
}

// Keeps the order of the siblings and writes a placeholder for one without an account. The list is
// therefore as long as the sibling list, and a line that lost its category can be told from a line
// that is gone.
QStringList descriptorTestSiblingAccounts(const ORVCAccountingLineItemRef& lineItem)
{
    QStringList names;
    for (const auto& sibling : lineItem->orderedSiblingLineItems())
        names << (sibling->account() ? sibling->account()->fullName() : QStringLiteral("(none)"));
    return names;
}

// A root object that names a class the reader does not know.
class DescriptorTestForeignObject : public orv::KeyedCoding {
public:
    // This string is what goes into the archive as the object's class, whatever the C++ type is
    // called. It is a class that has no place in a line item descriptor.
    QString archivedClassName() const override { return QStringLiteral("NSAttributedString"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override
    {
        coder.encodeObject(QStringLiteral("text"), QStringLiteral("NSString"));
    }
};

// The root carries the descriptor's own class name, so nothing is wrong at the top level. What
// makes the archive foreign sits one level down, under the key transactionDescriptor, and the
// reader has to refuse the whole archive for it.
class DescriptorTestForeignRoot : public orv::KeyedCoding {
public:
    QString archivedClassName() const override { return QStringLiteral("ORVLineItemDescriptor"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override
    {
        coder.encodeObject(QVariant::fromValue(orv::CodingRef(std::make_shared<DescriptorTestForeignObject>())),
                           QStringLiteral("transactionDescriptor"));
    }
};

} // namespace

// ---- Row text ----

TEST(LineItemTabularRows, ASplitIntoThreeCategoriesGivesFourRows)
{
    Book book;
    // The amounts are given from the side of the first account, so checking gets 10 + 20 + 5.5 =
    // 35.5, the total looked for in the first row. The siblings follow the order of the
    // categories, so the first one is Groceries.
    const auto lineItem = book.book(book.checking, {book.groceries, book.rent, book.dining}, {"10", "20", "5.5"}, day(3), "Market");
    (void)lineItem->orderedSiblingLineItems().first()->setMemo(QStringLiteral("weekly shop"));
    // Empty parts are skipped so that a closing newline does not count as a row. What remains is
    // one row for the line item and one for each of the three categories.
    const QStringList rows = descriptorTestRows(lineItem).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 4);
    const QStringList first = descriptorTestCells(rows.first());
    // This must be an ASSERT: the at() calls below are only valid when the cells exist.
    ASSERT_EQ(first.size(), 13);
    EXPECT_EQ(first.at(1), QStringLiteral("Uncleared"));
    EXPECT_EQ(first.at(3), QStringLiteral("Market"));
    EXPECT_EQ(first.at(4), QStringLiteral("(split)"));
    // Only the digits are looked for, which leaves the sign and the currency symbol to the
    // formatter.
    EXPECT_TRUE(first.at(5).contains(QStringLiteral("35.50"))) << first.at(5).toStdString();
    // Split rows: one empty cell spanning four columns, the category, its amount, an empty note, the memo.
    const QStringList split = descriptorTestCells(rows.at(1));
    // A split row is shorter than the main row, 8 cells against 13. The category is at index 4,
    // its amount at 5, the note at 6 and the memo at 7.
    ASSERT_EQ(split.size(), 8);
    EXPECT_EQ(split.at(0), QString());
    EXPECT_EQ(split.at(1), QStringLiteral("\"\""));
    EXPECT_EQ(split.at(4), QStringLiteral("Groceries"));
    EXPECT_TRUE(split.at(5).contains(QStringLiteral("10.00"))) << split.at(5).toStdString();
    EXPECT_EQ(split.at(7), QStringLiteral("weekly shop"));
    // The last row is the third category, so the rows keep the order in which the split was
    // entered.
    EXPECT_EQ(descriptorTestCells(rows.at(3)).at(4), QStringLiteral("Dining"));
}

TEST(LineItemTabularRows, StatusNumberAndShapeFollowTheLineItem)
{
    // Three line items take three ways through the status column, and the last one also loses its
    // only sibling to show what the category cell holds then.
    Book book;
    const auto reconciled = book.book(book.checking, book.groceries, "-12", day(2), "Baker");
    orv::Error error;
    const auto statement = insertNewStatementWithStartDate(*book.checking, day(1), day(20), QString(), &error);
    ASSERT_TRUE(statement) << error.debugDescription().toStdString();
    // The statement is set without calling setCleared first. That is the point of the case:
    // belonging to a statement is enough for the row to say Reconciled.
    ASSERT_TRUE(reconciled->setStatement(statement, &error));
    ASSERT_TRUE(descriptorTestTransaction(reconciled)->setCheckNumber(7, &error));
    const auto cleared = book.book(book.checking, book.groceries, "-3", day(4), "Kiosk");
    ASSERT_TRUE(cleared->setCleared(true, &error));
    const auto lonely = book.book(book.checking, book.groceries, "-8", day(5), "Nobody");
    // Deleting the only sibling leaves a transaction with nothing on its other side. Its row must
    // still have 13 cells, with the category cell empty instead of missing.
    ASSERT_TRUE(descriptorTestTransaction(lonely)->deleteLineItem(lonely->orderedSiblingLineItems().first(), &error));

    // trimmed() removes the closing newline, but it would also take tabs from either end. Finding
    // 13 cells afterwards therefore also shows that neither the first nor the last cell is blank.
    const QStringList reconciledCells = descriptorTestCells(descriptorTestRows(reconciled).trimmed());
    ASSERT_EQ(reconciledCells.size(), 13);
    EXPECT_EQ(reconciledCells.at(1), QStringLiteral("Reconciled")); // not marked cleared, still reconciled
    EXPECT_EQ(reconciledCells.at(8), QStringLiteral("7"));
    EXPECT_EQ(reconciledCells.at(4), QStringLiteral("Groceries"));
    const QStringList clearedCells = descriptorTestCells(descriptorTestRows(cleared).trimmed());
    ASSERT_EQ(clearedCells.size(), 13);
    EXPECT_EQ(clearedCells.at(1), QStringLiteral("Cleared"));
    // No check number was set on this transaction, so the cell is empty and not a zero.
    EXPECT_EQ(clearedCells.at(8), QString());
    const QStringList lonelyCells = descriptorTestCells(descriptorTestRows(lonely).trimmed());
    ASSERT_EQ(lonelyCells.size(), 13);
    EXPECT_EQ(lonelyCells.at(4), QString());
    const QString withHeaders = descriptorTestRows(cleared, true);
    // The header names are joined with the same tab as the cells, and the newline after them shows
    // that the header is a row of its own. The line item's row that follows is not compared here.
    EXPECT_TRUE(withHeaders.startsWith(ORVLineItemTabularRows::columnHeaders().join(QLatin1Char('\t')) + QLatin1Char('\n')));
}

// ---- The pasteboard item and the archive ----

TEST(LineItemDescriptor, PasteboardItemCarriesTheArchiveAndTheSameTextTwice)
{
    Book book;
    const auto lineItem = book.book(book.checking, book.groceries, "-42", day(6), "Grocer");
    const auto item = ORVLineItemDescriptor::pasteboardItemForLineItem(lineItem);
    ASSERT_TRUE(item);
    // The three entries are the archive, the plain text and the tab-separated text; the checks
    // below go through them one by one.
    EXPECT_EQ(item->keys().size(), 3);
    EXPECT_FALSE(item->value(ORVLineItemDescriptor::lineItemDescriptorUTType()).isEmpty());
    const QByteArray plain = item->value(ORVLineItemDescriptor::plainTextType());
    EXPECT_EQ(plain, item->value(ORVLineItemDescriptor::tabSeparatedTextType()));
    // The stored bytes are UTF-8 and hold exactly what the row writer gives for this line item, so
    // the pasteboard has no text format of its own to keep in step.
    EXPECT_EQ(QString::fromUtf8(plain), descriptorTestRows(lineItem));
    EXPECT_FALSE(plain.startsWith("Type\t")); // no header row
    // Without a line item there is no pasteboard item at all, not an item with empty entries.
    EXPECT_FALSE(ORVLineItemDescriptor::pasteboardItemForLineItem(nullptr));
    // The lists are compared in order, so moving a type is a change this test notices, not just
    // adding or removing one.
    EXPECT_EQ(ORVLineItemDescriptor::draggedTypes(),
              (QStringList{QStringLiteral("text/plain"), QStringLiteral("text/tab-separated-values"),
                           QStringLiteral("com.orvworks.tallora.line-item-data")}));
}

// Goes from model to descriptor to bytes and back, then compares the result with the model. The
// tag is added before the descriptor is made because the descriptor takes the tag names at that
// moment.
TEST(LineItemDescriptor, ArchiveRoundTripKeepsTheSharedLineItemDescriptor)
{
    Book book;
    const auto lineItem = book.book(book.checking, {book.groceries, book.rent}, {"10", "20"}, day(7), "Split");
    orv::Error error;
    const auto tag = tagForName(*book.context, QStringLiteral("Trip"), true, &error);
    ASSERT_TRUE(lineItem->addTag(tag, &error));
    const auto descriptor = ORVLineItemDescriptor::makeWithLineItem(lineItem);
    ASSERT_TRUE(descriptor && descriptor->transactionDescriptor && descriptor->internalDescriptor);
    const auto back = ORVLineItemDescriptor::descriptorFromArchivedData(descriptor->archivedData());
    ASSERT_TRUE(back && back->transactionDescriptor && back->internalDescriptor);
    // Three described line items: checking's own and the two categories. The contains() check
    // after this compares shared pointers, so it passes only if the reader restored one object for
    // both references; two equal objects would fail it.
    ASSERT_EQ(back->transactionDescriptor->lineItems.size(), 3);
    // One object with two references, as written.
    EXPECT_TRUE(back->transactionDescriptor->lineItems.contains(back->internalDescriptor));
    EXPECT_EQ(back->internalDescriptor->uniqueID, lineItem->uniqueID());
    // tagNames is optional, and value_or keeps a missing list from being dereferenced: it would
    // compare as an empty list and fail with a readable message.
    EXPECT_EQ(back->internalDescriptor->tagNames.value_or(QStringList()), QStringList{QStringLiteral("Trip")});
    EXPECT_EQ(back->transactionDescriptor->title, QStringLiteral("Split"));
    EXPECT_EQ(back->transactionDate(), descriptorTestTransaction(lineItem)->date());
    EXPECT_EQ(back->transactionDescriptor->transactionTypeDescriptor->baseType, book.withdrawal->baseType());
    EXPECT_EQ(back->internalDescriptor->accountDescriptor->uniqueID, book.checking->uniqueID());
    EXPECT_EQ(back->internalDescriptor->accountAmount, lineItem->accountAmount());
    // The data store descriptor is present although its sync document id is empty. Its presence
    // alone does not tell that there is an id to use.
    EXPECT_TRUE(back->dataStoreDescriptor);
    EXPECT_TRUE(back->dataStoreDescriptor->syncDocumentID.isEmpty());
    // A sibling without tags has no tag list at all.
    for (const auto& element : back->transactionDescriptor->lineItems) {
        if (element != back->internalDescriptor) {
            // Only an absent optional passes. A list that is present but empty would fail, so the
            // archive keeps "no tags" apart from "an empty list".
            EXPECT_FALSE(element->tagNames);
        }
    }
}

TEST(LineItemDescriptor, RefusedArchivesGiveNoDescriptor)
{
    Book book;
    const auto lineItem = book.book(book.checking, book.groceries, "-5", day(8), "Small");
    const QByteArray good = ORVLineItemDescriptor::makeWithLineItem(lineItem)->archivedData();
    // The intact archive is read first. Otherwise a reader that refused everything would pass the
    // rest of the test.
    ASSERT_TRUE(ORVLineItemDescriptor::descriptorFromArchivedData(good));

    const QByteArray foreign =
        orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(std::make_shared<DescriptorTestForeignRoot>())));
    // Makes sure the foreign archive was really written; empty data would be refused for a
    // different reason than the one tested.
    ASSERT_FALSE(foreign.isEmpty());
    const auto huge = ORVLineItemDescriptor::makeWithLineItem(lineItem);
    // The title alone has as many characters as the limit has bytes, and the rest of the
    // descriptor comes on top. The ASSERT_GT below confirms that the archive is really over the
    // limit before it is used as a case.
    huge->transactionDescriptor->title = QString(ORVLineItemDescriptor::maximumArchiveSize, QLatin1Char('x'));
    const QByteArray tooLarge = huge->archivedData();
    ASSERT_GT(tooLarge.size(), ORVLineItemDescriptor::maximumArchiveSize);
    const struct {
        const char* name;
        QByteArray data;
    } refused[] = {
        {"a foreign class", foreign}, {"too large", tooLarge}, {"truncated", good.left(good.size() / 2)}, {"not an archive", "hello"}};
    // Each bad archive is tried at both entrances, the reader itself and the pasteboard item that
    // holds it under the descriptor's type. Both must answer with no descriptor.
    for (const auto& entry : refused) {
        EXPECT_FALSE(ORVLineItemDescriptor::descriptorFromArchivedData(entry.data)) << entry.name;
        ORVMPasteboardItem item{{ORVLineItemDescriptor::lineItemDescriptorUTType(), entry.data}};
        EXPECT_FALSE(ORVLineItemDescriptor::lineItemDescriptorForPasteboardItem(item)) << entry.name;
    }
    // An item with text alone is no line item, even though the descriptor's own items carry the
    // same text type.
    EXPECT_FALSE(ORVLineItemDescriptor::lineItemDescriptorForPasteboardItem({{QStringLiteral("text/plain"), "Small"}}));
}

// ---- Copies ----

TEST(LineItemDescriptor, ThreeWaySplitPastedIntoAnotherAccountOfTheSameDocument)
{
    Book book;
    // The third sibling is an account and not a category, so the copy has to restore both kinds of
    // lines.
    const auto source = book.book(book.checking, {book.groceries, book.rent, book.savings}, {"10", "20", "30"}, day(9), "Three ways");
    orv::Error error;
    ASSERT_TRUE(descriptorTestTransaction(source)->setCheckNumber(42, &error));
    // The descriptor is taken through its bytes, as a paste would receive it, so the copy can use
    // nothing that is not in the archive.
    const auto descriptor =
        ORVLineItemDescriptor::descriptorFromArchivedData(ORVLineItemDescriptor::makeWithLineItem(source)->archivedData());
    ASSERT_TRUE(descriptor);

    // In its own document the unique id is enough: the source itself is found with matching
    // switched off. Resolving gives the existing line item, while duplicating below makes a new
    // transaction.
    EXPECT_EQ(descriptor->resolveLineItemInContext(*book.context, false), source);
    const auto copy = descriptor->duplicateLineItemInAccount(book.card);
    ASSERT_TRUE(copy);
    const auto transaction = descriptorTestTransaction(copy);
    EXPECT_NE(transaction, descriptorTestTransaction(source));
    EXPECT_EQ(copy->account(), book.card); // the copied line item's account is the target
    EXPECT_EQ(copy->accountAmount(), source->accountAmount());
    // The siblings come in the source's order and keep their accounts. Only the copied line item
    // itself moves from checking to the card.
    EXPECT_EQ(descriptorTestSiblingAccounts(copy),
              (QStringList{QStringLiteral("Groceries"), QStringLiteral("Rent"), QStringLiteral("Rainy Day Savings")}));
    EXPECT_EQ(transaction->title(), QStringLiteral("Three ways"));
    EXPECT_EQ(transaction->date(), descriptorTestTransaction(source)->date());
    EXPECT_FALSE(transaction->checkNumber()); // the number is not carried over
    EXPECT_TRUE(transaction->isTransactionBalanced());
    // Into a category nothing is inserted.
    EXPECT_FALSE(descriptor->duplicateLineItemInAccount(book.groceries));
    // A missing target is refused in the same way as a category: a null result and no copy.
    EXPECT_FALSE(descriptor->duplicateLineItemInAccount(nullptr));
    // Saving comes last so that it covers the finished copy and the two refused attempts together.
    EXPECT_TRUE(book.save());
}

// Covers two repairs made while copying: a transaction whose lines do not add up to a pair, and a
// transaction type that the target account cannot have.
TEST(LineItemDescriptor, SurplusSiblingsGoAndInvalidTypesFallBack)
{
    Book book;
    // A described transaction of one line item: what the new transaction came with besides goes,
    // and the transaction balances itself with one line without an account.
    const auto pair = book.book(book.checking, book.groceries, "15", day(10), "Alone");
    const auto descriptor = ORVLineItemDescriptor::makeWithLineItem(pair);
    // The list is cut down to the descriptor's own line item, and it must be the same object as
    // internalDescriptor, as it is in a descriptor fresh from makeWithLineItem.
    descriptor->transactionDescriptor->lineItems = {descriptor->internalDescriptor};
    const auto copy = descriptor->duplicateLineItemInAccount(book.savings);
    ASSERT_TRUE(copy);
    const auto siblings = copy->orderedSiblingLineItems();
    // One sibling and not zero: with 15 in savings and nothing described against it, the line
    // without an account takes the other side so that the transaction balances.
    ASSERT_EQ(siblings.size(), 1);
    EXPECT_FALSE(siblings.first()->account());
    EXPECT_EQ(copy->accountAmount(), pair->accountAmount());
    EXPECT_TRUE(descriptorTestTransaction(copy)->isTransactionBalanced());

    // A type the account does not take: Deposit for a positive amount, Withdrawal otherwise.
    const struct {
        const char* amount;
        qint64 baseType;
    } cases[] = {{"25", ORVCAccountingBaseTypeDeposit}, {"-25", ORVCAccountingBaseTypeWithdrawal}, {"0", ORVCAccountingBaseTypeWithdrawal}};
    // The sign alone decides: 25 gives Deposit, -25 gives Withdrawal, and 0 also gives Withdrawal
    // because it is not above zero.
    for (const auto& entry : cases) {
        const auto lineItem = book.book(book.checking, book.groceries, entry.amount, day(11), "Typed");
        const auto typed = ORVLineItemDescriptor::makeWithLineItem(lineItem);
        // Only the descriptor's type is replaced. The booked transaction keeps its own, so the
        // fallback is seen in the pasted copy alone.
        typed->transactionDescriptor->transactionTypeDescriptor = ORVTransactionTypeInternalDescriptor::make(book.buy);
        const auto pasted = typed->duplicateLineItemInAccount(book.savings);
        ASSERT_TRUE(pasted) << entry.amount;
        EXPECT_EQ(descriptorTestTransaction(pasted)->transactionType()->baseType(), entry.baseType) << entry.amount;
    }
}

// Pastes between two books that share no objects. Whatever the copy refers to must be found or
// made in the second book, which is why the comparisons are against second's own accounts and
// currency.
TEST(LineItemDescriptor, PastedIntoASecondDocumentResolvesThere)
{
    Book first;
    Book second;
    orv::Error error;
    // Made in the first book only, so the second has no category of this path for the sibling to
    // find.
    const auto hobbies = first.account(ORVCAccountClassExpenseCategory, "Hobbies", nullptr);
    // This type has the base type of an ordinary withdrawal but a name of its own. Base type and
    // name together therefore find nothing in the second book, and the type has to be made there.
    const auto debitCard = insertNewTransactionTypeWithBaseType(*first.context, ORVCAccountingBaseTypeWithdrawal,
                                                                QStringLiteral("Debit Card"), QStringLiteral("DC"), true, QString());
    ASSERT_TRUE(debitCard);
    const auto source =
        first.book(first.checking, {first.groceries, hobbies, first.savings}, {"10", "20", "30"}, day(12), "Elsewhere", debitCard);
    const auto tag = tagForName(*first.context, QStringLiteral("Holiday"), true, &error);
    ASSERT_TRUE(source->addTag(tag, &error));
    const auto descriptor =
        ORVLineItemDescriptor::descriptorFromArchivedData(ORVLineItemDescriptor::makeWithLineItem(source)->archivedData());
    ASSERT_TRUE(descriptor);

    // The second book holds no line item with this id, so resolving without matching finds nothing
    // and a copy is needed.
    EXPECT_FALSE(descriptor->resolveLineItemInContext(*second.context, false));
    const auto copy = descriptor->duplicateLineItemInAccount(second.checking);
    ASSERT_TRUE(copy);
    const auto transaction = descriptorTestTransaction(copy);
    // The type is made there with the descriptor's unique id; the currency found by its code.
    EXPECT_EQ(transaction->transactionType()->uniqueID(), debitCard->uniqueID());
    EXPECT_EQ(transaction->transactionType()->name(), QStringLiteral("Debit Card"));
    EXPECT_EQ(transaction->currency(), second.usd);
    // Categories by path, accounts by name; a category the document lacks is never made.
    EXPECT_EQ(descriptorTestSiblingAccounts(copy),
              (QStringList{QStringLiteral("Groceries"), QStringLiteral("(none)"), QStringLiteral("Rainy Day Savings")}));
    // The name was compared above; this compares the object, to show that the line points to the
    // second book's Groceries and not to the first's.
    EXPECT_EQ(copy->orderedSiblingLineItems().first()->account(), second.groceries);
    EXPECT_FALSE(second.context->categoryForFullName(QStringLiteral("Hobbies")));
    // Tags by name, made when missing.
    ASSERT_EQ(copy->orderedTagsByName().size(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<ORVCAccountingTag>(copy->orderedTagsByName().first())->name(), QStringLiteral("Holiday"));
    EXPECT_TRUE(second.save());
}

// In these calls the first flag allows a match by code or name and the second allows making a new
// object. Finding by unique id needs neither of them.
TEST(LineItemDescriptor, CurrencyAndTypeResolutionRules)
{
    Book first;
    Book second;
    const auto usd = ORVCurrencyInternalDescriptor::make(first.usd);
    // By unique id in its own document, by code in another, never made when matching finds one.
    EXPECT_EQ(usd->resolveCurrencyInContext(*first.context, false, false), first.usd);
    EXPECT_EQ(usd->resolveCurrencyInContext(*second.context, true, false), second.usd);
    // The dollar exists in the second book under another id. With matching and making both off,
    // the id is the only way left and it leads nowhere.
    EXPECT_FALSE(usd->resolveCurrencyInContext(*second.context, false, false));
    // A code the document lacks: made by its code.
    ORVCurrencyInternalDescriptor swiss;
    swiss.uniqueID = QStringLiteral("currency-chf-from-elsewhere");
    swiss.code = QStringLiteral("CHF");
    swiss.name = QStringLiteral("Swiss Franc");
    swiss.symbol = QStringLiteral("Fr.");
    const auto made = swiss.resolveCurrencyInContext(*second.context, true, true);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->code(), QStringLiteral("CHF"));
    // Resolving again, this time with making off, gives the currency made above, so a second paste
    // does not add a second franc.
    EXPECT_EQ(swiss.resolveCurrencyInContext(*second.context, true, false), made);
    // Without code matching, created with the descriptor's id.
    ORVCurrencyInternalDescriptor pound;
    pound.uniqueID = QStringLiteral("currency-gbp-from-elsewhere");
    pound.code = QStringLiteral("GBP");
    pound.name = QStringLiteral("Pound");
    pound.symbol = QStringLiteral("£");
    const auto inserted = pound.resolveCurrencyInContext(*second.context, false, true);
    ASSERT_TRUE(inserted);
    // Here the id is kept, so later lookups by id alone can find this currency.
    EXPECT_EQ(inserted->uniqueID(), pound.uniqueID);

    // Types: by id, then by base type and name; made only when allowed.
    const auto deposit = ORVTransactionTypeInternalDescriptor::make(first.deposit);
    EXPECT_EQ(deposit->resolveTransactionTypeInContext(*first.context, false, false), first.deposit);
    // Works on a copy of the descriptor, so changing its id and name leaves the original as it
    // was. With a foreign id, only base type and name can find the type.
    ORVTransactionTypeInternalDescriptor named = *deposit;
    named.uniqueID = QStringLiteral("type-from-elsewhere");
    EXPECT_EQ(named.resolveTransactionTypeInContext(*second.context, true, false)->baseType(), ORVCAccountingBaseTypeDeposit);
    named.name = QStringLiteral("Refund");
    // The base type still fits but no type is called Refund. Both must agree, and without leave to
    // make one the answer is null.
    EXPECT_FALSE(named.resolveTransactionTypeInContext(*second.context, true, false));
    const auto refund = named.resolveTransactionTypeInContext(*second.context, true, true);
    ASSERT_TRUE(refund);
    EXPECT_EQ(refund->uniqueID(), named.uniqueID);
}

// Uses the same two flags as the currency and type lookups. The difference is that an account is
// not made even when the second flag is set.
TEST(LineItemDescriptor, AccountResolutionByIdNameAndPath)
{
    Book first;
    Book second;
    const auto checking = ORVAccountInternalDescriptor::make(first.checking);
    EXPECT_EQ(checking->resolveAccountInContext(*first.context, false, false), first.checking);
    EXPECT_FALSE(checking->resolveAccountInContext(*second.context, false, true)); // never made, not matched without the flag
    EXPECT_EQ(checking->resolveAccountInContext(*second.context, true, false), second.checking);
    // A balance-sheet account of an incompatible class is not taken by name.
    ORVAccountInternalDescriptor cardNamedChecking = *checking;
    cardNamedChecking.uniqueID = QStringLiteral("elsewhere");
    // Name and currency still fit the second book's checking; only the class now says credit card,
    // and that is enough to refuse the match.
    cardNamedChecking.accountClass = quint64(ORVCAccountClassCreditCard);
    EXPECT_FALSE(cardNamedChecking.resolveAccountInContext(*second.context, true, false));
    // Categories by their path, the expense flag kept.
    const auto groceries = ORVAccountInternalDescriptor::make(first.groceries);
    EXPECT_EQ(groceries->resolveAccountInContext(*second.context, true, false), second.groceries);
    const auto salary = ORVAccountInternalDescriptor::make(first.salary);
    // Salary is an income category and Groceries an expense one, so the two together cover both
    // values of the expense flag.
    EXPECT_EQ(salary->resolveAccountInContext(*second.context, true, false), second.salary);
}
