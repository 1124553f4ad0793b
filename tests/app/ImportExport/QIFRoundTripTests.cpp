// The QIF round trip: the fixture's bank and card accounts exported as QIF, read back by the QIF
// reader and imported into an empty document, give the same accounts, balances and transactions
// (dates, payees, amounts, categories, transfers and splits).
#include "ImportExport/Presenters/ORVQIFExportBuilder.h"
#include "ImportExport/Presenters/ORVQIFExportBuilderOperation.h"

#include "app/ImportExport/ExportTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Import/ORVCAccountingQIFImportOperation.h"
#include "Accounting/Import/ORVCAccountingQIFParsingOperation.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using namespace exporttest;

// Runs the operation on this thread with the context as its parent.
template <typename Operation>
QVariant QIFRoundTripRun(Operation& operation, const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error)
{
    // The context has to be in place before start() does the work. The result is read straight
    // after, so the operation must finish within start().
    operation.setParentContext(context);
    operation.start();
    // Written on success as well, so an error left in the caller's variable by an earlier step is
    // replaced.
    if (error)
        *error = operation.operationError();
    return operation.operationResult();
}

// Reads the QIF file into a new document holding US dollars and imports it as the round trip
// does: month-first dates, as the export writes them, and the file's own categories, made even when
// unused. The number of accounts the file names goes to `accountCount` when asked.
::testing::AssertionResult QIFRoundTripImportInto(ORVDocument& fresh, const QByteArray& file, qsizetype* accountCount = nullptr)
{
    orv::Error error;
    // ASSERT macros need a function returning void, so each step returns an AssertionFailure
    // naming itself. ASSERT_TRUE in the calling test then prints which step failed and why.
    if (!fresh.initWithType(ORVDocumentTypeName, &error))
        return ::testing::AssertionFailure() << "a new document: " << error.debugDescription().toStdString();
    const auto freshContext = fresh.accountingContext();
    bool hasCurrency = false;
    // The currency is inserted and committed before the operations run, since both are given the
    // code USD to work with. The && skips the commit when the insertion fails, which keeps the
    // first error.
    freshContext->performBlockAndWait([&] {
        hasCurrency =
            bool(ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                           QString(), freshContext->managedObjectContext(), &error))
            && freshContext->commitChanges(&error);
    });
    if (!hasCurrency)
        return ::testing::AssertionFailure() << "its currency: " << error.debugDescription().toStdString();
    auto parsing = std::make_shared<ORVCAccountingQIFParsingOperation>(file, QStringLiteral("Export"), QStringLiteral("USD"));
    // Day and month cannot be told apart in many of these dates: D1/5/26 could be 5 January or 1
    // May. The order is therefore set and not left to be inferred.
    parsing->setDateFormatInferenceType(2);
    (void)QIFRoundTripRun(*parsing, freshContext, &error);
    // The result of the run itself is ignored. Whether the file could be read is judged by this
    // document, with null meaning failure.
    const ORVCQIFDocumentRef document = parsing->parsedQIFDocument(&error);
    if (!document)
        return ::testing::AssertionFailure() << "reading the file: " << error.debugDescription().toStdString();
    // Taken from the parser before the import starts, so it counts the accounts the file names,
    // not those the import creates.
    if (accountCount)
        *accountCount = parsing->accountSpecs().size();
    // The import works on what the parser produced, the document and the account specs together,
    // so both have to come from the same parsing run.
    auto import =
        std::make_shared<ORVCAccountingQIFImportOperation>(document, parsing->accountSpecs(), QStringLiteral("USD"), freshContext);
    import->setCreateUnusedCategories(true);
    import->setUseImportedBankCategories(true);
    // A result that is false, or that is no value at all, counts as a failed import.
    if (!QIFRoundTripRun(*import, freshContext, &error).toBool())
        return ::testing::AssertionFailure() << "the import: " << error.debugDescription().toStdString();
    return ::testing::AssertionSuccess();
}

// What a register shows of each line item, in order: the day, the payee, the amount, and every
// other side (account or category by full name, its amount and memo), sorted; then the balance.
QStringList QIFRoundTripRegister(ORVCAccountingContext& context, const QString& accountName)
{
    QStringList lines;
    context.performBlockAndWait([&] {
        const auto account = context.primaryAccountForName(accountName);
        if (!account) {
            // A missing account gives a line of its own. It can therefore not pass for an account
            // without transactions, and it shows up in the comparison.
            lines.append(QStringLiteral("<no account %1>").arg(accountName));
            return;
        }
        for (const auto& lineItem : orderedLineItems(*account)) {
            const auto transaction = lineItem->transaction();
            QStringList sides;
            // The line item itself is left out by identity, so what remains are the other sides.
            // "To savings" read from Checking shows Savings with 200, and read from Savings it
            // shows Checking with -200.
            for (const auto& other : transaction->orderedLineItems())
                if (other != lineItem)
                    sides.append(QStringLiteral("%1 %2 %3")
                                     .arg(other->account() ? other->account()->fullName() : QStringLiteral("<none>"),
                                          other->accountAmount().toString(), other->memo()));
            // The order of the sides within a transaction is not part of the comparison, so they
            // are sorted before being joined.
            sides.sort();
            // The day is taken in UTC so that the machine's time zone cannot move it.
            lines.append(QStringLiteral("%1 | %2 | %3 | %4")
                             .arg(transaction->date() ? transaction->date()->toQDateTime().toUTC().date().toString(Qt::ISODate) : QString(),
                                  transaction->title(), lineItem->accountAmount().toString(), sides.join(QStringLiteral("; "))));
        }
        // The far end date makes the balance cover every line item, whatever its date.
        lines.append(QStringLiteral("balance %1").arg(balanceByDate(*account, orv::Date::distantFuture()).toString()));
    });
    return lines;
}

// The original book serves as the expectation: the same register text is made from both documents
// and compared, so no figures are repeated here. For Checking the balance is 2500 - 50.25 - 200 -
// 100 - 42.10 = 2107.65.
TEST_F(QIFExportBook, BankAndCardAccountsSurviveARoundTripThroughTheQIFReader)
{
    perform([&] {
        book(1, qifTestsDay(1, 1), "Employer", {{checking, "2500.00"}, {salary, "-2500.00"}});
        book(2, qifTestsDay(1, 2), "Corner Market", {{checking, "-50.25"}, {groceries, "50.25"}});
        book(3, qifTestsDay(1, 3), "To savings", {{checking, "-200.00"}, {savings, "200.00"}});
        // A split with two categories and a transfer, 60 + 15 + 25 = 100. It covers split lines of
        // both kinds in one record.
        book(2, qifTestsDay(1, 5), "Market and savings",
             {{checking, "-100.00"},
              {groceries, "60.00", QStringLiteral("fruit")},
              {food, "15.00", QStringLiteral("bread")},
              {savings, "25.00", QStringLiteral("rest")}});
        book(2, qifTestsDay(1, 7), "Bistro", {{card, "-42.10"}, {food, "42.10"}});
        // Pays off the card exactly, so Visa ends at 0 after the -42.10 of the Bistro entry.
        book(3, qifTestsDay(1, 20), "Card payment", {{checking, "-42.10"}, {card, "42.10"}});
    });
    QByteArray exported;
    {
        QStringList accountIDs, categoryIDs;
        perform([&] {
            // All three accounts take part in the transfers above. With all of them exported, each
            // transfer is in the file twice, once from either side, and the import has to join the
            // two records again.
            for (const auto& account : {checking, savings, card})
                accountIDs.append(account->uniqueId());
            for (const auto& category : {food, groceries, salary, dividends})
                categoryIDs.append(category->uniqueId());
        });
        auto operation = std::make_shared<ORVQIFExportBuilderOperation>(accountIDs, categoryIDs, std::nullopt, std::nullopt);
        // The lambda fixes the output formats, so the text does not depend on the writer's
        // defaults and matches what the import expects.
        operation->setWriterSetup([](ORVFQIFDataWriter& writer) { pinFormats(writer); });
        orv::Error error;
        const QVariantList documents = QIFRoundTripRun(*operation, context, &error).toList();
        // The three accounts share one currency, and the operation makes one document per
        // currency.
        ASSERT_EQ(documents.size(), 1) << error.debugDescription().toStdString();
        exported = documents.first().toByteArray();
    }

    ORVDocument fresh;
    qsizetype accountCount = 0;
    ASSERT_TRUE(QIFRoundTripImportInto(fresh, exported, &accountCount));
    // No further account may come from the file, such as one made from a transfer line or a
    // category.
    ASSERT_EQ(accountCount, 3);
    const auto freshContext = fresh.accountingContext();

    for (const QString& name : {QStringLiteral("Checking"), QStringLiteral("Savings"), QStringLiteral("Visa")}) {
        // Adds the account's name to any failure within this round of the loop.
        SCOPED_TRACE(name.toStdString());
        const QStringList original = QIFRoundTripRegister(*context, name);
        EXPECT_EQ(QIFRoundTripRegister(*freshContext, name).join(QLatin1Char('\n')).toStdString(),
                  original.join(QLatin1Char('\n')).toStdString());
    }
    // Each transfer was matched with its other side instead of arriving twice.
    freshContext->performBlockAndWait([&] {
        // Savings takes part in two transactions, the transfer of 3 January and the split of 5
        // January. A leg that was not matched would show up here as a third line item.
        const auto savingsCopy = freshContext->primaryAccountForName(QStringLiteral("Savings"));
        ASSERT_TRUE(savingsCopy);
        EXPECT_EQ(orderedLineItems(*savingsCopy).size(), 2);
    });
    fresh.close();
}

// An account's opening balance is written as QIF's opening-balance record ("Opening Balance", a
// transfer naming the account) and read back as the account's opening balance: a balance
// adjustment with its other side uncategorised, so a round trip neither adds income nor spending.
TEST_F(QIFExportBook, OpeningBalancesSurviveARoundTripAsOpeningBalances)
{
    perform([&] {
        orv::Error error;
        // An empty AccountRef leaves the other side without an account or category, which is how
        // an opening balance is booked.
        const auto opening = book(1, qifTestsDay(1, 1), "STARTING BALANCE", {{checking, "2000.00"}, {AccountRef(), "-2000.00"}});
        // The flag is what marks the transaction as an adjustment, and the comparison further down
        // picks out opening balances by it.
        ASSERT_TRUE(opening->setAdjustment(true, &error));
        // Money owed on the card is a negative opening balance, so the sign has to survive as well
        // as the amount.
        const auto owed = book(2, qifTestsDay(1, 1), "STARTING BALANCE", {{card, "-120.00"}, {AccountRef(), "120.00"}});
        ASSERT_TRUE(owed->setAdjustment(true, &error));
        book(1, qifTestsDay(1, 2), "Employer", {{checking, "2500.00"}, {salary, "-2500.00"}});
        book(2, qifTestsDay(1, 3), "Corner Market", {{checking, "-50.25"}, {groceries, "50.25"}});
    });
    QByteArray exported;
    {
        QStringList accountIDs, categoryIDs;
        perform([&] {
            for (const auto& account : {checking, card})
                accountIDs.append(account->uniqueId());
            for (const auto& category : {food, groceries, salary, dividends})
                categoryIDs.append(category->uniqueId());
        });
        auto operation = std::make_shared<ORVQIFExportBuilderOperation>(accountIDs, categoryIDs, std::nullopt, std::nullopt);
        operation->setWriterSetup([](ORVFQIFDataWriter& writer) { pinFormats(writer); });
        orv::Error error;
        const QVariantList documents = QIFRoundTripRun(*operation, context, &error).toList();
        ASSERT_EQ(documents.size(), 1) << error.debugDescription().toStdString();
        exported = documents.first().toByteArray();
    }
    const QString text = QString::fromUtf8(exported);
    // The title in the book is "STARTING BALANCE", yet the file must say "Opening Balance". The L
    // line names the account the record belongs to, not another one, and that sets it apart from
    // an ordinary transfer.
    EXPECT_TRUE(text.contains(QStringLiteral("POpening Balance\nL[Checking]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("POpening Balance\nL[Visa]\n"))) << text.toStdString();

    ORVDocument fresh;
    ASSERT_TRUE(QIFRoundTripImportInto(fresh, exported));
    const auto freshContext = fresh.accountingContext();
    // Per account: the opening balance (an adjustment, its other side uncategorised), then the
    // account's balance; and the income and spending of the categories as before.
    const auto openings = [](ORVCAccountingContext& from, const QString& name) {
        QStringList lines;
        from.performBlockAndWait([&] {
            // A missing account returns no lines at all. The original has at least an opening and
            // a balance line, so the comparison still fails.
            const auto account = from.primaryAccountForName(name);
            if (!account)
                return;
            for (const auto& lineItem : orderedLineItems(*account)) {
                const auto transaction = lineItem->transaction();
                // Ordinary transactions are skipped here, but they still count in the balance
                // line.
                if (!transaction->adjustment())
                    continue;
                QStringList sides;
                for (const auto& other : transaction->orderedLineItems())
                    if (other != lineItem)
                        sides << (other->account() ? other->account()->fullName() : QStringLiteral("uncategorised"));
                // Gives the amount and the other sides, "uncategorised" where there is no account.
                // An import that put the opening balance under an income category would show that
                // category's name.
                lines << QStringLiteral("%1 %2").arg(lineItem->accountAmount().toString(), sides.join(u','));
            }
            // Checking comes to 2000 + 2500 - 50.25 = 4449.75 and Visa stays at -120. An opening
            // balance that was counted twice or lost would change these figures.
            lines << QStringLiteral("balance %1").arg(balanceByDate(*account, orv::Date::distantFuture()).toString());
        });
        return lines;
    };
    for (const QString& name : {QStringLiteral("Checking"), QStringLiteral("Visa")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(openings(*freshContext, name).join(u'\n').toStdString(), openings(*context, name).join(u'\n').toStdString());
    }
    // Just the number of lines is compared: three line items and the balance make four. The
    // self-naming transfer must not leave a further line item behind.
    EXPECT_EQ(QIFRoundTripRegister(*freshContext, QStringLiteral("Checking")).size(),
              QIFRoundTripRegister(*context, QStringLiteral("Checking")).size())
        << "no leg of the opening balance is left in the account";
    fresh.close();
}

// A split whose line is a transfer: the transfer's leg in the other account keeps its cleared
// state and its memo, and the transaction's note stays as it was.
TEST_F(QIFExportBook, ASplitsTransferLegKeepsItsStateAndMemoThroughARoundTrip)
{
    perform([&] {
        orv::Error error;
        const auto split =
            book(2, qifTestsDay(1, 5), "Market and savings",
                 {{checking, "-100.00"}, {groceries, "75.00", QStringLiteral("fruit")}, {savings, "25.00", QStringLiteral("rest")}});
        // Only the Savings leg is cleared and the Checking leg stays open. A state copied over
        // from Checking's record would therefore be noticed.
        for (const auto& lineItem : split->orderedLineItems())
            if (lineItem->account() == savings) {
                ASSERT_TRUE(lineItem->setCleared(true, &error));
            }
    });
    QByteArray exported;
    {
        QStringList accountIDs, categoryIDs;
        perform([&] {
            // Both accounts have to be exported, because the state of the Savings leg is carried
            // by the record written for Savings.
            for (const auto& account : {checking, savings})
                accountIDs.append(account->uniqueId());
            for (const auto& category : {food, groceries, salary, dividends})
                categoryIDs.append(category->uniqueId());
        });
        auto operation = std::make_shared<ORVQIFExportBuilderOperation>(accountIDs, categoryIDs, std::nullopt, std::nullopt);
        operation->setWriterSetup([](ORVFQIFDataWriter& writer) { pinFormats(writer); });
        orv::Error error;
        const QVariantList documents = QIFRoundTripRun(*operation, context, &error).toList();
        ASSERT_EQ(documents.size(), 1) << error.debugDescription().toStdString();
        exported = documents.first().toByteArray();
    }
    ORVDocument fresh;
    ASSERT_TRUE(QIFRoundTripImportInto(fresh, exported));
    // The savings leg: its state, its memo, and the note of its transaction.
    const auto leg = [](ORVCAccountingContext& from) {
        QStringList lines;
        from.performBlockAndWait([&] {
            // If the account did not arrive, no lines are returned, and the comparison with the
            // one line of the original fails.
            const auto account = from.primaryAccountForName(QStringLiteral("Savings"));
            if (!account)
                return;
            // The memo and the transaction's note are printed separately, so a memo that ended up
            // in the note, or the other way round, is seen as a difference.
            for (const auto& lineItem : orderedLineItems(*account))
                lines << QStringLiteral("%1 | %2 | memo %3 | note %4")
                             .arg(lineItem->accountAmount().toString(),
                                  lineItem->cleared() ? QStringLiteral("cleared") : QStringLiteral("open"), lineItem->memo(),
                                  lineItem->transaction()->note());
        });
        return lines;
    };
    // The exported text is added to the failure message, which shows whether the export or the
    // import lost the value.
    EXPECT_EQ(leg(*fresh.accountingContext()).join(u'\n').toStdString(), leg(*context).join(u'\n').toStdString())
        << QString::fromUtf8(exported).toStdString();
    fresh.close();
}

// What the QIF states of a register's line items are, in order: the payee, the check number
// and the state (open, cleared, reconciled).
QStringList QIFRoundTripStates(ORVCAccountingContext& context, const QString& accountName)
{
    QStringList lines;
    context.performBlockAndWait([&] {
        const auto account = context.primaryAccountForName(accountName);
        if (!account)
            return;
        for (const auto& lineItem : orderedLineItems(*account)) {
            const auto transaction = lineItem->transaction();
            // A transaction without a check number is shown as "-", which keeps it apart from one
            // numbered 0.
            const std::optional<qint64> number = transaction->checkNumber();
            // Reconciled is asked first because such a line item is cleared as well, and in the
            // other order it would be reported as just cleared.
            const char* state = lineItem->reconciledState() == ORVCAccountingLineItem::Reconciled ? "reconciled"
                : lineItem->cleared()                                                             ? "cleared"
                                                                                                  : "open";
            lines.append(QStringLiteral("%1 | %2 | %3")
                             .arg(transaction->title(), number ? QString::number(*number) : QStringLiteral("-"), QLatin1String(state)));
        }
    });
    return lines;
}

// Books the three states side by side: one line item on a statement, one cleared, and two left
// open. Two of the transactions also carry check numbers, one of them a split.
TEST_F(QIFExportBook, ClearedAndReconciledStatesAndCheckNumbersSurviveARoundTrip)
{
    perform([&] {
        orv::Error error;
        const auto reconciled = book(4, qifTestsDay(1, 2), "Landlord", {{checking, "-700.00"}, {food, "700.00"}});
        (void)reconciled->setCheckNumber(QVariant::fromValue<qint64>(101), &error);
        // The statement has to exist before a line item can be put on it. Its range covers the
        // whole of January, so the entry of 2 January lies inside.
        const auto statement = insertNewStatementWithStartDate(*checking, qifTestsDay(1, 1), qifTestsDay(1, 31), QString(), &error);
        ASSERT_TRUE(statement) << error.debugDescription().toStdString();
        // Just the Checking side is cleared and placed on the statement, and the category side is
        // left as it was.
        for (const auto& lineItem : reconciled->orderedLineItems())
            if (lineItem->account() == checking) {
                ASSERT_TRUE(lineItem->setCleared(true, &error));
                ASSERT_TRUE(lineItem->setStatement(statement, &error));
            }
        const auto cleared = book(2, qifTestsDay(1, 3), "Corner Market", {{checking, "-50.25"}, {groceries, "50.25"}});
        for (const auto& lineItem : cleared->orderedLineItems()) {
            if (lineItem->account() == checking) {
                ASSERT_TRUE(lineItem->setCleared(true, &error));
            }
        }
        (void)book(2, qifTestsDay(1, 4), "Bistro", {{checking, "-42.10"}, {food, "42.10"}});
        const auto split =
            book(4, qifTestsDay(1, 5), "Market and bakery",
                 {{checking, "-100.00"}, {groceries, "60.00", QStringLiteral("fruit")}, {food, "40.00", QStringLiteral("bread")}});
        (void)split->setCheckNumber(QVariant::fromValue<qint64>(102), &error);
    });
    QByteArray exported;
    {
        QStringList categoryIDs;
        QString checkingID;
        perform([&] {
            checkingID = checking->uniqueId();
            for (const auto& category : {food, groceries, salary, dividends})
                categoryIDs.append(category->uniqueId());
        });
        // One account is enough here, as none of these transactions is a transfer.
        auto operation = std::make_shared<ORVQIFExportBuilderOperation>(QStringList{checkingID}, categoryIDs, std::nullopt, std::nullopt);
        operation->setWriterSetup([](ORVFQIFDataWriter& writer) { pinFormats(writer); });
        orv::Error error;
        const QVariantList documents = QIFRoundTripRun(*operation, context, &error).toList();
        ASSERT_EQ(documents.size(), 1) << error.debugDescription().toStdString();
        exported = documents.first().toByteArray();
    }
    // Reconciled is "CR", cleared "Cc", an open line item has no "C" line.
    const QString text = QString::fromUtf8(exported);
    const qsizetype landlord = text.indexOf(QStringLiteral("PLandlord"));
    const qsizetype market = text.indexOf(QStringLiteral("PCorner Market"));
    const qsizetype bistro = text.indexOf(QStringLiteral("PBistro"));
    // indexOf gives -1 for a payee that is not found, and the search for its record below would
    // then start from a wrong place. Position 0 cannot occur in a good file, since headers come
    // first.
    ASSERT_TRUE(landlord > 0 && market > 0 && bistro > 0) << text.toStdString();
    // Cuts out the record around a position: from just after the previous ^ up to the next one.
    // The line break after the previous ^ is kept, so a search such as "\nCR\n" sees whole lines.
    const auto recordOf = [&text](qsizetype inside) {
        const qsizetype start = text.lastIndexOf(QLatin1Char('^'), inside) + 1;
        return text.mid(start, text.indexOf(QLatin1Char('^'), inside) - start);
    };
    EXPECT_TRUE(recordOf(landlord).contains(QStringLiteral("\nCR\n"))) << recordOf(landlord).toStdString();
    EXPECT_TRUE(recordOf(market).contains(QStringLiteral("\nCc\n"))) << recordOf(market).toStdString();
    // Searching for the start of the line catches a C line with any state, not just the two above.
    EXPECT_FALSE(recordOf(bistro).contains(QStringLiteral("\nC"))) << recordOf(bistro).toStdString();

    ORVDocument fresh;
    ASSERT_TRUE(QIFRoundTripImportInto(fresh, exported));
    const auto freshContext = fresh.accountingContext();

    // Reconciled comes back reconciled: on a statement the import makes for the file's reconciled
    // records, from the first one's date to the last, its balances what they reconcile.
    const QStringList expected{QStringLiteral("Landlord | 101 | reconciled"), QStringLiteral("Corner Market | - | cleared"),
                               QStringLiteral("Bistro | - | open"), QStringLiteral("Market and bakery | 102 | open")};
    // The original is checked against the same list first. If the states were not set up as
    // intended, this comparison fails, and the failure is not mistaken for a fault of the round
    // trip.
    EXPECT_EQ(QIFRoundTripStates(*context, QStringLiteral("Checking")),
              (QStringList{QStringLiteral("Landlord | 101 | reconciled"), QStringLiteral("Corner Market | - | cleared"),
                           QStringLiteral("Bistro | - | open"), QStringLiteral("Market and bakery | 102 | open")}));
    EXPECT_EQ(QIFRoundTripStates(*freshContext, QStringLiteral("Checking")).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    freshContext->performBlockAndWait([&] {
        const auto account = freshContext->primaryAccountForName(QStringLiteral("Checking"));
        ASSERT_TRUE(account);
        QList<std::shared_ptr<ORVCAccountingStatement>> statements;
        // Gathers the distinct statements, since several line items may share one. Line items
        // without a statement give a null cast and are passed over.
        for (const auto& lineItem : orderedLineItems(*account))
            if (const auto statement = std::dynamic_pointer_cast<ORVCAccountingStatement>(lineItem->statement());
                statement && !statements.contains(statement))
                statements.append(statement);
        // One reconciled record in the file must lead to exactly one statement, and first() below
        // relies on there being one.
        ASSERT_EQ(statements.size(), 1);
        EXPECT_EQ(statements.first()->beginningBalance().value_or(orv::Decimal()).toString(), QStringLiteral("0"));
        // The statement covers the reconciled line item alone: from 0 to -700. The cleared -50.25
        // and the open entries are not part of it.
        EXPECT_EQ(statements.first()->endingBalance().value_or(orv::Decimal()).toString(), QStringLiteral("-700"));
    });
    fresh.close();
}

// Whether each category named is an expense category ("E") or an income one ("I").
QStringList QIFRoundTripCategoryKinds(ORVCAccountingContext& context, const QStringList& fullNames)
{
    QStringList kinds;
    context.performBlockAndWait([&] {
        for (const QString& fullName : fullNames) {
            std::shared_ptr<ORVCAccountingCategory> found;
            // Searches by full name, so "Food:Groceries" is found as the subcategory and not taken
            // for "Food".
            for (const auto& category : context.orderedActiveCategories())
                if (category && category->fullName() == fullName)
                    found = category;
            // A category that is not found still gets an entry, so the result has one item per
            // name in the order asked.
            kinds.append(fullName
                         + (found ? (found->expense() ? QStringLiteral(" E") : QStringLiteral(" I")) : QStringLiteral(" missing")));
        }
    });
    return kinds;
}

TEST_F(QIFExportBook, CategoryKindsAndMemosSurviveARoundTrip)
{
    perform([&] {
        orv::Error error;
        const auto paid = book(2, qifTestsDay(2, 1), "Bistro", {{checking, "-42.10"}, {food, "42.10"}});
        // The editor keeps a transaction's memo on its line item in the account.
        for (const auto& lineItem : paid->orderedLineItems()) {
            if (lineItem->account() == checking) {
                // Set on the Checking side, the memo is expected as the M line of the
                // transaction's record. The memos of the split below belong to their own lines and
                // are expected on E lines.
                ASSERT_TRUE(lineItem->setMemo(QStringLiteral("lunch with Ana"), &error));
            }
        }
        (void)book(1, qifTestsDay(2, 2), "Employer", {{checking, "2500.00"}, {salary, "-2500.00"}});
        (void)book(2, qifTestsDay(2, 3), "Market and bakery",
                   {{checking, "-100.00"}, {groceries, "60.00", QStringLiteral("fruit")}, {food, "40.00", QStringLiteral("bread")}});
    });
    QByteArray exported;
    {
        QStringList categoryIDs;
        QString checkingID;
        perform([&] {
            checkingID = checking->uniqueId();
            for (const auto& category : {food, groceries, salary, dividends})
                categoryIDs.append(category->uniqueId());
        });
        auto operation = std::make_shared<ORVQIFExportBuilderOperation>(QStringList{checkingID}, categoryIDs, std::nullopt, std::nullopt);
        operation->setWriterSetup([](ORVFQIFDataWriter& writer) { pinFormats(writer); });
        orv::Error error;
        const QVariantList documents = QIFRoundTripRun(*operation, context, &error).toList();
        ASSERT_EQ(documents.size(), 1) << error.debugDescription().toStdString();
        exported = documents.first().toByteArray();
    }
    const QString text = QString::fromUtf8(exported);
    EXPECT_TRUE(text.contains(QStringLiteral("NFood\nE\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NFood:Groceries\nE\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NSalary\nI\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Mlunch with Ana\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Efruit\n")) && text.contains(QStringLiteral("Ebread\n"))) << text.toStdString();

    // Read back, with and without the category list: the kinds stay, from the list or, without
    // one, from whether the transactions naming a category are withdrawals.
    const qsizetype listStart = text.indexOf(QStringLiteral("!Type:Cat"));
    // The list runs to the next "!", which opens the following section. This holds as long as no
    // exported category name contains that character.
    const qsizetype listEnd = text.indexOf(QLatin1Char('!'), listStart + 1);
    // Without a list in the text the cut below would take away the wrong part.
    ASSERT_GE(listStart, 0);
    for (const bool withList : {true, false}) {
        SCOPED_TRACE(withList ? "with the category list" : "without it");
        // The cut is made on the decoded text, because the positions count characters of the
        // string and not bytes of the file. The result is then encoded as UTF-8 again.
        const QByteArray file = withList ? exported : (text.left(listStart) + text.mid(listEnd)).toUtf8();
        // A new document for each round, so that categories made from the list in the first cannot
        // answer for the second.
        ORVDocument fresh;
        ASSERT_TRUE(QIFRoundTripImportInto(fresh, file));
        const auto freshContext = fresh.accountingContext();
        // Without the list, Food and Groceries must come out as expenses because money leaves
        // Checking in the transactions that name them. Salary must come out as income because its
        // 2500.00 is paid in.
        EXPECT_EQ(
            QIFRoundTripCategoryKinds(*freshContext, {QStringLiteral("Food"), QStringLiteral("Food:Groceries"), QStringLiteral("Salary")}),
            (QStringList{QStringLiteral("Food E"), QStringLiteral("Food:Groceries E"), QStringLiteral("Salary I")}));
        fresh.close();
    }
}

} // namespace
