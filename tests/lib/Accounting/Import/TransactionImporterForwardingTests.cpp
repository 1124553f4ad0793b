/*
 * Puts single questions to an ORVCAccountingTransactionImporter and checks what it makes of its
 * data source's answers: some pass through unchanged, others are rounded, overruled or replaced by
 * a default. ImportBook supplies an importer already joined to a ScriptedImportDataSource, whose
 * tables give the answers and whose counters show whether a question reached it. Batches, polls
 * and counts run on for the life of a book, so a test that counts needs a fresh book or a reset.
 * No test here runs a whole import.
 */
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"

using namespace importtest;

TEST(TransactionImporterForwarding, ANewImporterHasItsOptionsOnAndNoRun)
{
    ImportBook book;
    // Built directly because the book's own importer already has a data source, which the last
    // check needs to be absent. The dates, spec and account belong to a run, so they are empty
    // before the first one.
    const ORVCAccountingTransactionImporter importer(book.context);
    EXPECT_EQ(importer.accountingContext(), book.context);
    EXPECT_TRUE(importer.autoMatchTransfers());
    EXPECT_TRUE(importer.applyTemplateImportRules());
    EXPECT_TRUE(importer.useSourceCategories());
    EXPECT_TRUE(importer.updateMatchedTransactions());
    EXPECT_FALSE(importer.accountSpec());
    EXPECT_FALSE(importer.primaryAccount());
    EXPECT_FALSE(importer.oldestImportedTransactionDate());
    EXPECT_FALSE(importer.newestImportedTransactionDate());
    EXPECT_FALSE(importer.dataSource());
}

TEST(TransactionImporterForwarding, TheDataSourceIsHeldWeakly)
{
    ImportBook book;
    // This pointer has to be the only owner. If anything else held the source, the reset below
    // would not destroy it and the test would say nothing about the importer's hold on it.
    auto source = std::make_shared<ScriptedImportDataSource>();
    ORVCAccountingTransactionImporter importer(book.context);
    importer.setDataSource(source);
    EXPECT_EQ(importer.dataSource(), source);
    // The handle is made by a static function and owns its row, so it stays usable after the
    // source is gone.
    const auto transaction = ScriptedImportDataSource::transaction({.identifier = QStringLiteral("T"), .date = noonOfDay(1)});
    EXPECT_FALSE(importer.transactionShouldBeIgnored(transaction));
    source.reset();
    EXPECT_FALSE(importer.dataSource());
    // Without a data source every question is answered empty; a dateless transaction is ignored.
    EXPECT_TRUE(importer.transactionShouldBeIgnored(transaction));
    EXPECT_FALSE(importer.dateForTransaction(transaction));
    EXPECT_FALSE(importer.securitySharesForTransaction(transaction));
    EXPECT_EQ(importer.actionForTransaction(transaction), 0);
    EXPECT_FALSE(importer.isPendingTransaction(transaction));
    // A source that has gone away does not count as a request to cancel.
    EXPECT_FALSE(importer.shouldCancel());
}

TEST(TransactionImporterForwarding, OptionalQuestionsFallBackToTheirDefaults)
{
    for (const bool implemented : {false, true}) {
        SCOPED_TRACE(implemented ? "a data source with every optional operation" : "a data source without optional operations");
        // The book is made inside the loop so that the counters start at zero for both kinds of
        // source.
        ImportBook book;
        book.source->implementsOptionalOperations = implemented;
        auto& importer = *book.importer;
        book.perform([&] {
            const auto other = book.cashTransaction(book.cash(), 1, 2, "10");
            // Each scripted answer differs from the importer's default: pending is true against
            // false, the action is 2 against 0, import rules are off against on. If a source
            // without the optional operations still got an answer through, the checks of the other
            // branch would show it.
            const auto transaction = ScriptedImportDataSource::transaction({
                .identifier = QStringLiteral("T"),
                .date = noonOfDay(5),
                .pending = true,
                .action = 2,
                .actionIdentifier = QStringLiteral("OLD"),
                .applyImportRules = false,
                .idiosyncraticLineItem = other,
                .matchingLineItem = other,
                .transferLineItem = other,
                .transferEligible = false,
                .category = book.dividends,
                .tags = QList<orv::ManagedObjectRef>{},
            });
            // Starts as true because the scripted answer is false. One variable thus shows both
            // results: overwritten when the source answers, untouched when it does not.
            bool eligible = true;
            if (implemented) {
                EXPECT_TRUE(importer.isPendingTransaction(transaction));
                EXPECT_EQ(importer.actionForTransaction(transaction), 2);
                EXPECT_EQ(importer.sourceActionIdentifierForTransaction(transaction), QStringLiteral("OLD"));
                EXPECT_FALSE(importer.shouldApplyImportRulesToTransaction(transaction));
                EXPECT_EQ(importer.resolveIdiosyncraticTransaction(transaction, book.cash()), other);
                EXPECT_EQ(importer.findMatchingLineItemForTransaction(transaction), other);
                EXPECT_EQ(importer.findTransferLineItemForTransaction(transaction, &eligible), other);
                EXPECT_FALSE(eligible);
                EXPECT_EQ(importer.categoryForTransaction(transaction), book.dividends);
                // The scripted tag list is empty but present. That counts as an answer and must
                // stay distinct from no answer, which the other branch expects.
                EXPECT_TRUE(importer.tagsForTransaction(transaction));
            } else {
                EXPECT_FALSE(importer.isPendingTransaction(transaction)) << "never pending";
                EXPECT_EQ(importer.actionForTransaction(transaction), 0);
                // The default is a null string, which is stricter than an empty one.
                EXPECT_TRUE(importer.sourceActionIdentifierForTransaction(transaction).isNull());
                EXPECT_TRUE(importer.shouldApplyImportRulesToTransaction(transaction)) << "rules apply unless the source says no";
                EXPECT_FALSE(importer.resolveIdiosyncraticTransaction(transaction, book.cash()));
                EXPECT_FALSE(importer.findMatchingLineItemForTransaction(transaction));
                EXPECT_FALSE(importer.findTransferLineItemForTransaction(transaction, &eligible));
                EXPECT_TRUE(eligible) << "eligibility is left as it was";
                EXPECT_FALSE(importer.categoryForTransaction(transaction));
                EXPECT_FALSE(importer.tagsForTransaction(transaction));
            }
            // These notifications return nothing, so only the source's counters can show whether
            // they were passed on.
            importer.willStartImportingAccount(book.cash());
            importer.didFinishImportingAccount(book.cash());
            importer.willStartImportingTransaction(transaction);
            importer.didFinishImportingTransaction(transaction);
            const QStringList optional{QStringLiteral("isPendingTransaction"),
                                       QStringLiteral("actionForTransaction"),
                                       QStringLiteral("shouldApplyImportRulesToTransaction"),
                                       QStringLiteral("willStartImportingAccount"),
                                       QStringLiteral("didFinishImportingTransaction"),
                                       QStringLiteral("findTransferLineItemForTransaction")};
            // Exactly one call is expected for each name, so asking twice for a single question
            // would fail as well as not asking.
            for (const QString& operation : optional)
                EXPECT_EQ(book.source->count(operation), implemented ? 1 : 0) << operation.toStdString();
        });
    }
}

TEST(TransactionImporterForwarding, RulesOffAsksNothing)
{
    ImportBook book;
    book.importer->setApplyTemplateImportRules(false);
    // The scripted row allows import rules by default, so the refusal below can only come from the
    // importer's option.
    const auto transaction = ScriptedImportDataSource::transaction({.identifier = QStringLiteral("T"), .date = noonOfDay(1)});
    EXPECT_FALSE(book.importer->shouldApplyImportRulesToTransaction(transaction));
    // The option is looked at before the source, which is therefore not asked at all. Once the
    // option is on again, the same question reaches the source and the count goes from 0 to 1.
    EXPECT_EQ(book.source->count(QStringLiteral("shouldApplyImportRulesToTransaction")), 0);
    book.importer->setApplyTemplateImportRules(true);
    EXPECT_TRUE(book.importer->shouldApplyImportRulesToTransaction(transaction));
    EXPECT_EQ(book.source->count(QStringLiteral("shouldApplyImportRulesToTransaction")), 1);
}

TEST(TransactionImporterForwarding, ADatelessTransactionIsIgnoredWhateverTheSourceSays)
{
    ImportBook book;
    // The columns are the date, whether the source would ignore the transaction, whether it
    // answers the question, and the result. A missing date is enough to ignore a transaction. With
    // a date the source decides, and silence means it is kept, as in the last case, where the
    // scripted wish to ignore never gets through.
    const struct {
        std::optional<orv::Date> date;
        bool sourceIgnores;
        bool answers;
        bool expected;
    } cases[] = {
        {noonOfDay(3), false, true, false}, {noonOfDay(3), true, true, true},   {std::nullopt, false, true, true},
        {std::nullopt, false, false, true}, {noonOfDay(3), true, false, false}, // a source without the question is not taken to ignore
    };
    for (const auto& c : cases) {
        book.source->answersShouldBeIgnored = c.answers;
        // One book serves all the cases, so the count has to go back to zero before each question.
        book.source->resetCounters();
        const auto transaction =
            ScriptedImportDataSource::transaction({.identifier = QStringLiteral("T"), .date = c.date, .ignored = c.sourceIgnores});
        EXPECT_EQ(book.importer->transactionShouldBeIgnored(transaction), c.expected);
        // The dateless case with an answering source also expects one call: the source is asked
        // even though the missing date settles the result.
        EXPECT_EQ(book.source->count(QStringLiteral("transactionShouldBeIgnored")), c.answers ? 1 : 0);
    }
}

TEST(TransactionImporterForwarding, SharesAreRoundedPlainlyToSixPlaces)
{
    ImportBook book;
    // Plain rounding sends a tie away from zero on both sides: the 5 in the seventh place takes
    // 2.0000005 to 2.000001 and -2.0000005 to -2.000001. Below half of the last place the shares
    // vanish, so 0.0000004 becomes 0.
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"1.23456789", "1.234568"}, {"2.0000005", "2.000001"}, {"-2.0000005", "-2.000001"}, {"12", "12"}, {"0.0000004", "0"},
    };
    for (const auto& c : cases) {
        const auto transaction = ScriptedImportDataSource::transaction({.shares = dec(c.given)});
        const auto shares = book.importer->securitySharesForTransaction(transaction);
        ASSERT_TRUE(shares) << c.given;
        // Comparing the texts checks the digits as well as the value, so leftover trailing zeros
        // would be noticed.
        EXPECT_EQ(shares->toString(), dec(c.expected).toString()) << c.given;
    }
    // Missing shares stay missing and do not turn into a rounded zero.
    EXPECT_FALSE(book.importer->securitySharesForTransaction(ScriptedImportDataSource::transaction({})));

    // The behaviour is created on demand and must be the same object on each call, which the
    // pointer comparison checks.
    const auto behavior = book.importer->sharesRoundingBehavior();
    ASSERT_TRUE(behavior);
    EXPECT_EQ(book.importer->sharesRoundingBehavior(), behavior) << "made once and kept";
    EXPECT_EQ(behavior->scale(), 6);
    EXPECT_EQ(behavior->roundingMode(), orv::RoundingMode::Plain);
    const auto handler = std::dynamic_pointer_cast<const ORVFDecimalNumberHandler>(behavior);
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->exactnessBehavior(), ORVFDecimalNumberBehaviorRaise);
    EXPECT_EQ(handler->divideByZeroBehavior(), ORVFDecimalNumberBehaviorRaise);

    // A behaviour set later replaces the default that was already in use. Rounding 1.239 down to
    // two places gives 1.23, where plain rounding would give 1.24, so the result shows which mode
    // was applied.
    book.importer->setSharesRoundingBehavior(
        ORVFDecimalNumberHandler::decimalNumberHandlerWithRoundingMode(quint64(orv::RoundingMode::Down), 2, 0, 0, 0, 0));
    EXPECT_EQ(book.importer->securitySharesForTransaction(ScriptedImportDataSource::transaction({.shares = dec("1.239")}))->toString(),
              QStringLiteral("1.23"));
}

TEST(TransactionImporterForwarding, RequiredQuestionsAreForwardedUnchanged)
{
    ImportBook book;
    auto& importer = *book.importer;
    book.perform([&] {
        const auto spec = ORVCAccountingImportAccountSpec::makeWithAccount(*book.cash(), {});
        book.source->foundAccount = book.cash();
        book.source->expectedBalance = dec("12.50");
        // Two batches are needed to see both values of the flag: the first request leaves one
        // waiting and reports true, the second empties the table and reports false.
        book.source->addBatch({{.identifier = QStringLiteral("A")}});
        book.source->addBatch({{.identifier = QStringLiteral("B")}});
        EXPECT_EQ(importer.findPrimaryAccountForAccountSpec(spec), book.cash());
        EXPECT_EQ(importer.expectedBalanceForAccountSpec(spec), dec("12.50"));
        bool more = false;
        orv::Error error;
        const auto first = importer.importTransactionsForAccountSpec(spec, &more, &error);
        ASSERT_TRUE(first);
        EXPECT_TRUE(more);
        // The handle leads back to the row it was made from, so the importer returned the source's
        // own objects in their order.
        EXPECT_EQ(ScriptedImportDataSource::scripted(first->first())->identifier, QStringLiteral("A"));
        const auto second = importer.importTransactionsForAccountSpec(spec, &more, &error);
        ASSERT_TRUE(second);
        EXPECT_FALSE(more);

        book.source->acceptResolvedAccount = false;
        // The refusal comes back as false together with the source's own error, here code 2, and
        // the importer does not replace it.
        EXPECT_FALSE(importer.didResolvePrimaryAccount(book.cash(), spec, &error));
        EXPECT_EQ(error.code(), 2);

        // Title, source title, details, note and identifier all have different texts, so an answer
        // forwarded from the wrong question would not pass.
        const auto transaction = ScriptedImportDataSource::transaction({.identifier = QStringLiteral("ID"),
                                                                        .date = noonOfDay(7),
                                                                        .amount = dec("-3.25"),
                                                                        .baseType = 301,
                                                                        .distribution = 3,
                                                                        .title = QStringLiteral("Title"),
                                                                        .note = QStringLiteral("Note"),
                                                                        .details = QStringLiteral("Details"),
                                                                        .sourceTitle = QStringLiteral("Source title"),
                                                                        .number = 1234,
                                                                        .currency = book.usd});
        // Starts at 0 so that the 3 must have been written by the source through the importer's
        // out parameter.
        qint64 distribution = 0;
        const auto type = importer.transactionTypeForTransaction(transaction, &distribution);
        ASSERT_TRUE(type);
        EXPECT_EQ(type->baseType(), 301);
        EXPECT_EQ(distribution, 3);
        EXPECT_EQ(importer.dateForTransaction(transaction), noonOfDay(7));
        EXPECT_EQ(importer.amountForTransaction(transaction), dec("-3.25"));
        EXPECT_EQ(importer.currencyForTransaction(transaction), book.usd);
        EXPECT_EQ(importer.transactionNumberForTransaction(transaction), 1234);
        EXPECT_EQ(importer.titleForTransaction(transaction), QStringLiteral("Title"));
        EXPECT_EQ(importer.noteForTransaction(transaction), QStringLiteral("Note"));
        EXPECT_EQ(importer.sourceIdentifierForTransaction(transaction), QStringLiteral("ID"));
        EXPECT_EQ(importer.sourceDetailsForTransaction(transaction), QStringLiteral("Details"));
        EXPECT_EQ(importer.sourceTitleForTransaction(transaction), QStringLiteral("Source title"));
        // Polls are counted from 1, so the first goes through and the second cancels. This relies
        // on none of the questions above having polled the source.
        book.source->cancelAtPoll = 2;
        EXPECT_FALSE(importer.shouldCancel());
        EXPECT_TRUE(importer.shouldCancel());
    });
}

TEST(TransactionImporterForwarding, AFailedBatchPassesTheSourcesErrorOn)
{
    ImportBook book;
    const auto spec = ORVCAccountingImportAccountSpec::makeWithAccountClass(quint64(ORVCAccountClassChecking), QStringLiteral("New"),
                                                                            QStringLiteral("USD"), {});
    book.source->addBatch({{.identifier = QStringLiteral("A")}});
    // The error does not take the place of the batch above. It is given only when that batch has
    // been used up, so the first request succeeds and the second fails.
    book.source->batchError = orv::Error::make(QStringLiteral("ScriptedImport"), 42, QStringLiteral("The statement was cut off."));
    bool more = false;
    orv::Error error;
    const auto first = book.importer->importTransactionsForAccountSpec(spec, &more, &error);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 1);
    // The importer has to be told that more is coming, or a caller would stop after the first
    // batch and never meet the error.
    EXPECT_TRUE(more) << "the failing batch is still to come";
    // Failure is an empty result, unlike a batch with no transactions, which would be a present
    // but empty list. The source's domain and code arrive unchanged.
    EXPECT_FALSE(book.importer->importTransactionsForAccountSpec(spec, &more, &error));
    EXPECT_EQ(error.code(), 42);
    EXPECT_EQ(error.domain(), QStringLiteral("ScriptedImport"));
    // The whole list is compared, so it also shows that fetching a batch asks the source nothing
    // else, not even whether to cancel.
    EXPECT_EQ(book.source->callOrder(),
              (QStringList{QStringLiteral("importTransactionsForAccountSpec"), QStringLiteral("importTransactionsForAccountSpec")}));
}
