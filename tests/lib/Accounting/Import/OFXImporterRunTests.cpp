// OFX import runs: the batch walk over the statement block (with a fixed clock), the run's
// bookkeeping on the bank-service account information, pairing and the bill-payment account, a
// run against the fake OFX server, and whole imports of the real bank files.

#include "lib/Accounting/Import/OFXImportTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportErrors.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Import/ORVCAccountingOFXParsingOperation.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "BankServices/OFX/ORVCOFXProtocolLog.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/OFX/ORVCOFXServiceRequestConnection.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "platform/UserDefaults.h"
#include "support/FakeOfxServer.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QTemporaryDir>

namespace ofximporttest {
namespace {

// Sets a user default for the life of the object.
class DefaultOverride {
public:
    // The destructor removes the key instead of putting an earlier value back. A value that was
    // already set is lost, and of two nested overrides for one key the inner one also ends the
    // outer one.
    DefaultOverride(const QString& key, qint64 value) : m_key(key) { orv::UserDefaults::standard().setInteger(value, key); }
    ~DefaultOverride() { orv::UserDefaults::standard().removeObjectForKey(m_key); }

private:
    QString m_key;
};

// One call of the block, stored exactly as it came in. An absent start or stop stays absent, so
// tests can tell "no date passed" from a concrete day.
struct Asked {
    std::optional<orv::Date> start;
    std::optional<orv::Date> stop;
};

// A statement block that records what it was asked and answers an empty statement of the bank
// account ending where `endOf` says (none: no end date).
struct ScriptedServer {
    // The default answers exactly the stop date asked for, which counts as a complete answer: each
    // range is then asked once and no re-asking follows. Tests of short or odd answers replace
    // this function.
    std::function<std::optional<orv::Date>(const Asked&)> endOf = [](const Asked& asked) { return asked.stop; };
    QList<Asked> asked;
    std::shared_ptr<ORVCOFXBankAccount> account = bankAccount(ORVCOFXBankAccountTypeChecking, "000123456789", "Everyday");
    // While set, the block fails with a copy of this error and hands out no statement. It stays in
    // force for later runs until a test replaces it.
    std::optional<orv::Error> failure;

    // The returned function captures this object by pointer, so the server must stay alive, at the
    // same address, for as long as the importer can call the block.
    ORVCAccountingOFXImporter::StatementBlock block()
    {
        return
            [this](const std::optional<orv::Date>& start, const std::optional<orv::Date>& stop, orv::Error* error) -> ORVCOFXStatementRef {
                // Recorded before the failure check, so failed calls count in `asked` too. The
                // entry must also exist before `endOf(asked.last())` below reads it.
                asked.append({start, stop});
                if (failure) {
                    orv::setError(error, *failure);
                    return nullptr;
                }
                auto statement = bankStatement(ORVCOFXBankAccountTypeChecking, "000123456789");
                statement->setEndDate(endOf(asked.last()));
                return statement;
            };
    }
};

// A book whose runs share one import account. `run` goes through the importer inside `perform`,
// and `info` and `lastImported` read back what that run left on the account's bank-service
// information.
struct RunBook : OFXBook {
    // One run of the scripted server's account; the import account is kept so later runs go to the same account.
    bool run(ScriptedServer& server, const std::optional<orv::Date>& start, const std::optional<orv::Date>& stop,
             orv::Error* error = nullptr)
    {
        bool result = false;
        perform([&] {
            // Made once, from the account of the first server that runs. A later run with another
            // ScriptedServer uses that server's block but still imports into the first account,
            // and balances changed on the first server's account object are expected to show up in
            // the next run.
            if (!spec)
                spec = ORVCAccountingOFXImporter::importAccountSpecForOFXAccount(server.account, *context);
            result = ofx->importTransactionsForAccountSpec(spec, false, start, stop, error, server.block());
            // Start, stop and block belong to a single run and must be gone when it returns,
            // whether it succeeded or failed. The checks sit here so that every test going through
            // `run` covers them; a leftover block would keep pointing at a server that may no
            // longer exist.
            EXPECT_FALSE(ofx->startDate());
            EXPECT_FALSE(ofx->stopDate());
            EXPECT_FALSE(ofx->statementBlock());
        });
        return result;
    }

    ORVCAccountingImportBankServiceAccountInfoRef info()
    {
        ORVCAccountingImportBankServiceAccountInfoRef found;
        // Before the first run there is no spec and the answer is null, so callers check the
        // result before using it.
        perform([&] { found = spec ? importExtension->importBankServiceInfoForPrimaryAccountID(spec->accountID()) : nullptr; });
        return found;
    }

    std::optional<orv::Date> lastImported()
    {
        std::optional<orv::Date> date;
        // `info` enters `perform` again from inside this `perform`, so these helpers rely on
        // nested calls being allowed.
        perform([&] { date = info() ? info()->lastImportedTransactionDate() : std::nullopt; });
        return date;
    }

    ORVCAccountingImportAccountSpecRef spec;
};

orv::Date plusDays(const orv::Date& date, int days)
{
    // A day is a fixed 86400 seconds and no calendar is consulted, so the time of day stays the
    // same only where days have that length. Negative counts go back, and 0 returns the same
    // moment.
    return orv::Date(date.timeIntervalSinceReferenceDate() + days * 86400.0);
}

// ---- Defaults ----

TEST(OFXImportRun, ANewImporterHasItsSwitchesOnAndNothingElseSet)
{
    OFXBook book;
    book.perform([&] {
        // Built here instead of taking the book's own importer, so that no setup done on that one
        // can hide a changed default.
        const auto ofx = std::make_shared<ORVCAccountingOFXImporter>(book.context);
        EXPECT_EQ(ORVCAccountingOFXImporter::lineItemSourceType(), QStringLiteral("ofx"));
        EXPECT_EQ(ofx->accountingContext(), book.context);
        EXPECT_TRUE(ofx->autoMatchTransfers());
        EXPECT_TRUE(ofx->applyTemplateImportRules());
        EXPECT_TRUE(ofx->useImportedBankCategories());
        EXPECT_TRUE(ofx->updateMatchedTransactions());
        EXPECT_FALSE(ofx->supportsPaymentService());
        EXPECT_FALSE(ofx->activatesPaymentService());
        EXPECT_FALSE(ofx->canceled());
        // Zero means no batching: a range is then asked as a whole, as
        // WithoutAStartOrABatchLengthTheBlockIsAskedOnce shows.
        EXPECT_EQ(ofx->numberOfDaysPerBatch(), 0);
        EXPECT_TRUE(ofx->importSourceId().isNull());
        EXPECT_TRUE(ofx->importSourceName().isNull());
        EXPECT_FALSE(ofx->startDate());
        EXPECT_FALSE(ofx->stopDate());
        EXPECT_FALSE(ofx->statementBlock());
    });
}

TEST(OFXImportRun, TheTransactionImporterTakesTheSwitchesOfTheMomentItIsMade)
{
    OFXBook book;
    book.perform([&] {
        const auto ofx = std::make_shared<ORVCAccountingOFXImporter>(book.context);
        // These two are changed before the first call of `transactionImporter`, because that call
        // makes the importer and copies the switches as they stand. The two left alone show up as
        // true below.
        ofx->setAutoMatchTransfers(false);
        ofx->setUseImportedBankCategories(false);
        const auto importer = ofx->transactionImporter();
        ASSERT_TRUE(importer);
        EXPECT_EQ(importer->sourceType(), QStringLiteral("ofx"));
        EXPECT_EQ(importer->dataSource(), ofx);
        EXPECT_EQ(importer->accountingContext(), book.context);
        EXPECT_FALSE(importer->autoMatchTransfers());
        EXPECT_FALSE(importer->useSourceCategories());
        EXPECT_TRUE(importer->applyTemplateImportRules());
        EXPECT_TRUE(importer->updateMatchedTransactions());
        // Later changes do not reach it; it serves every run.
        ofx->setApplyTemplateImportRules(false);
        ofx->setUpdateMatchedTransactions(false);
        // The second call hands out the same object, not a fresh one with the new switches. To
        // change an importer that is already made, set the switch on it directly or replace it
        // through the setter.
        EXPECT_EQ(ofx->transactionImporter(), importer);
        EXPECT_TRUE(importer->applyTemplateImportRules());
        EXPECT_TRUE(importer->updateMatchedTransactions());
        const auto replacement = std::make_shared<ORVCAccountingTransactionImporter>(book.context);
        ofx->setTransactionImporter(replacement);
        EXPECT_EQ(ofx->transactionImporter(), replacement);
    });
}

TEST(OFXImportRun, ACanceledImportFailsWithTheUserCancelledError)
{
    RunBook book;
    ScriptedServer server;
    auto line = std::make_shared<ORVCOFXBankTransaction>();
    line->setType(ORVCOFXBankTransactionTypeCredit);
    line->setIdentifier(QStringLiteral("C1"));
    line->setTransactionDate(book.today);
    line->setTransactionAmount(dec("5"));
    server.endOf = [](const Asked&) { return std::nullopt; };
    // Set before the run starts, so the run must not clear the flag on entry; doing so would let
    // this import succeed.
    book.ofx->setCanceled(true);
    orv::Error error;
    book.perform([&] {
        book.spec = ORVCAccountingOFXImporter::importAccountSpecForOFXAccount(server.account, *book.context);
        // The importer is called directly rather than through `run`, since the scripted server
        // answers empty statements. The statement here carries one credit, so the cancelled run
        // has a transaction it would otherwise import.
        EXPECT_FALSE(
            book.ofx->importTransactionsForAccountSpec(book.spec, false, std::nullopt, book.today, &error, [&](auto, auto, orv::Error*) {
                auto statement = bankStatement(1, "000123456789");
                statement->addTransaction(line);
                return statement;
            }));
    });
    EXPECT_EQ(error.code(), 3072);
}

// ---- The batch walk ----

TEST(OFXImportRun, BatchesWalkForwardInStepsOfTheBatchLength)
{
    RunBook book;
    // With 30 days over a range of 75, the walk covers days 0 to 30, 30 to 60 and 60 to 75. The
    // last batch is cut at the stop date instead of running on to day 90.
    book.ofx->setNumberOfDaysPerBatch(30);
    ScriptedServer server;
    const orv::Date start = book.daysFromToday(-75);
    orv::Error error;
    ASSERT_TRUE(book.run(server, start, book.today, &error)) << error.debugDescription().toStdString();
    ASSERT_EQ(server.asked.size(), 3);
    EXPECT_EQ(server.asked[0].start, start);
    EXPECT_EQ(server.asked[0].stop, plusDays(start, 30));
    // A batch starts on the very day the previous one stopped, so the boundary day is asked twice.
    // No day falls between two batches, and transactions delivered twice are left for the import
    // to recognise.
    EXPECT_EQ(server.asked[1].start, plusDays(start, 30));
    EXPECT_EQ(server.asked[1].stop, plusDays(start, 60));
    EXPECT_EQ(server.asked[2].start, plusDays(start, 60));
    EXPECT_EQ(server.asked[2].stop, book.today);
    EXPECT_EQ(book.lastImported(), book.today);
}

TEST(OFXImportRun, TheBatchLengthSettingOverridesTheImportersOwn)
{
    RunBook book;
    book.ofx->setNumberOfDaysPerBatch(30);
    // The stored setting wins over the value given to the setter, and the getter reports it too.
    // For 75 days that makes seven batches of 10 and one of 5, which are the eight calls expected
    // below.
    DefaultOverride batchDays(ORVCAccountingOFXTransactionBatchDaysDefault, 10);
    EXPECT_EQ(book.ofx->numberOfDaysPerBatch(), 10);
    ScriptedServer server;
    ASSERT_TRUE(book.run(server, book.daysFromToday(-75), book.today));
    EXPECT_EQ(server.asked.size(), 8);
}

TEST(OFXImportRun, WithoutAStartOrABatchLengthTheBlockIsAskedOnce)
{
    RunBook book;
    book.ofx->setNumberOfDaysPerBatch(30);
    ScriptedServer server;
    // Without a start there is no day to step from, so the batch length of 30 is ignored and the
    // missing start reaches the block unchanged. The server then decides how far back it answers.
    ASSERT_TRUE(book.run(server, std::nullopt, book.today));
    ASSERT_EQ(server.asked.size(), 1);
    EXPECT_FALSE(server.asked[0].start);
    EXPECT_EQ(server.asked[0].stop, book.today);

    book.ofx->setNumberOfDaysPerBatch(0);
    // A second server keeps the calls of this run apart from those of the first. The book still
    // imports into the account made by the first run.
    ScriptedServer again;
    ASSERT_TRUE(book.run(again, book.daysFromToday(-75), book.today));
    ASSERT_EQ(again.asked.size(), 1);
    EXPECT_EQ(again.asked[0].start, book.daysFromToday(-75));
}

TEST(OFXImportRun, AShortAnswerIsAskedAgainFromWhereItEnded)
{
    RunBook book;
    ScriptedServer server;
    const orv::Date firstOfMarch = book.daysFromToday(-19);
    const orv::Date tenthOfMarch = plusDays(firstOfMarch, 9);
    // The first answer stops nine days into a range of 19, the second reaches the end. Since no
    // batch length is set, the second call can only come from the short answer.
    server.endOf = [&](const Asked& asked) { return asked.start == firstOfMarch ? tenthOfMarch : book.today; };
    ASSERT_TRUE(book.run(server, firstOfMarch, book.today));
    ASSERT_EQ(server.asked.size(), 2);
    // Re-asking starts on the day the short answer ended, not the day after, so transactions added
    // later on that day are not missed.
    EXPECT_EQ(server.asked[1].start, tenthOfMarch);
    EXPECT_EQ(server.asked[1].stop, book.today);
    EXPECT_EQ(book.lastImported(), book.today);
}

TEST(OFXImportRun, AnswersEndingBeforeTheStartOrBeyondTheRangeEndTheWalk)
{
    struct EndCase {
        const char* label;
        int stopDay; // relative to today
        int answerDay; // the answer's end, relative to today
    };
    // All rows start 19 days before today. An end on day -25 or -19 makes no progress, and asking
    // again would repeat the same range. Ends on day -2 with a stop on -5, and on day 70 with a
    // stop today, already lie past what was wanted. Each row therefore allows one call only.
    const QList<EndCase> table{
        {"end before the start", 0, -25},
        {"end beyond the range end", -5, -2},
        {"end beyond today", 0, 70},
        {"end on the start's day", 0, -19},
    };
    for (const EndCase& row : table) {
        RunBook book;
        ScriptedServer server;
        const orv::Date answerEnd = plusDays(book.daysFromToday(row.answerDay), 0);
        server.endOf = [&](const Asked&) { return answerEnd; };
        // An odd end date is not a failure: the run still succeeds with the statement it got.
        ASSERT_TRUE(book.run(server, book.daysFromToday(-19), plusDays(book.today, row.stopDay))) << row.label;
        EXPECT_EQ(server.asked.size(), 1) << row.label;
        // The next download starts from the last imported date: never a day in the future.
        const auto lastImported = book.lastImported();
        // Just the upper limit is checked, because the date kept differs from row to row. The
        // third row matters most: taking over its end, 70 days ahead, would make the next download
        // skip everything until then.
        ASSERT_TRUE(lastImported) << row.label;
        EXPECT_LE(*lastImported, book.today) << row.label;
    }
}

TEST(OFXImportRun, ReAskingStopsAfterTheBound)
{
    RunBook book;
    DefaultOverride retries(ORVCAccountingOFXShortAnswerRetriesDefault, 3);
    ScriptedServer server;
    // A server that only ever answers one day further.
    server.endOf = [](const Asked& asked) { return asked.start ? std::optional<orv::Date>(plusDays(*asked.start, 1)) : std::nullopt; };
    const orv::Date start = book.daysFromToday(-30);
    ASSERT_TRUE(book.run(server, start, book.today));
    // The bound counts repeats, not calls: one first ask plus three retries make four, starting on
    // days 0, 1, 2 and 3.
    ASSERT_EQ(server.asked.size(), 4);
    EXPECT_EQ(server.asked[3].start, plusDays(start, 3));
    // The last answer ended on day 4, and that is what is kept although the run was asked up to
    // day 30. Recording the stop instead would make the next download skip the 26 days never
    // received.
    EXPECT_EQ(book.lastImported(), plusDays(start, 4));
    EXPECT_EQ(ORVCAccountingOFXImporter::maximumShortAnswerRetries(), 3);
}

// ---- Bookkeeping ----

TEST(OFXImportRun, AnOFXErrorIsRecordedAndTheRunSucceeds)
{
    RunBook book;
    ScriptedServer server;
    const orv::Date firstDay = book.today;
    // A good run comes first so that there are earlier dates to preserve. Its stop lies three days
    // back, which keeps the last imported transaction date apart from the last successful import
    // date, the day of the run itself.
    ASSERT_TRUE(book.run(server, std::nullopt, book.daysFromToday(-3)));
    const auto info = book.info();
    ASSERT_TRUE(info);
    book.perform([&] { EXPECT_EQ(info->lastSuccessfulImportDate(), firstDay); });

    // Moving the clock on by a day makes the failing run's dates distinguishable. From here on
    // `daysFromToday` counts from the new day, so the first run's stop at -3 is now -4.
    book.today = plusDays(firstDay, 1);
    server.failure = orvcErrorForOFXStatus(2000);
    // Filled with a marker first, so that an error parameter left alone can be told from one that
    // was overwritten.
    orv::Error error(QStringLiteral("untouched"), 1);
    // True here does not mean that transactions arrived. An OFX status is a finished session with
    // a bad outcome, so a caller has to read the session result on the account information to
    // learn about it.
    ASSERT_TRUE(book.run(server, std::nullopt, book.today, &error));
    EXPECT_EQ(error.domain(), QStringLiteral("untouched")) << "no error is handed out";
    book.perform([&] {
        // The second number carries the OFX status unchanged. The session date moves to the day of
        // the failed attempt, while the last successful date and the last imported transaction
        // date stay as the good run left them.
        EXPECT_EQ(info->importSessionResult(), (ORVCAccountingImportResult{3, 2000}));
        EXPECT_EQ(info->importSessionDate(), book.today);
        EXPECT_EQ(info->lastSuccessfulImportDate(), firstDay);
        EXPECT_EQ(info->lastImportedTransactionDate(), book.daysFromToday(-4));
    });

    // Any other failure fails the run with its error and records nothing.
    server.failure = orv::Error(QStringLiteral("TestDomain"), 7);
    // This error is not an OFX one, so the run returns false and the caller gets the error itself.
    // The marker in `error` is overwritten this time.
    EXPECT_FALSE(book.run(server, std::nullopt, book.today, &error));
    EXPECT_EQ(error.domain(), QStringLiteral("TestDomain"));
    // Still the result of the previous run, which shows that the failed run did not touch the
    // bookkeeping.
    book.perform([&] { EXPECT_EQ(info->importSessionResult(), (ORVCAccountingImportResult{3, 2000})); });
}

TEST(OFXImportRun, DatesAndBalancesMoveOnlyWithALaterStopDate)
{
    RunBook book;
    ScriptedServer server;
    // Without an end date in the answer the run falls back on the stop date it was given, so the
    // stops below decide directly which dates are recorded.
    server.endOf = [](const Asked&) { return std::nullopt; };
    server.account->setAccountBalance(dec("100"));
    server.account->setAvailableBalance(dec("90"));
    ASSERT_TRUE(book.run(server, std::nullopt, book.daysFromToday(-2)));
    const auto info = book.info();
    ASSERT_TRUE(info);
    book.perform([&] {
        EXPECT_EQ(info->lastImportedTransactionDate(), book.daysFromToday(-2));
        EXPECT_EQ(info->currentBalance(), amount("100"));
        EXPECT_EQ(info->availableBalance(), amount("90"));
        // A result that no run here produces by itself. The next run must reset it to {0, 0},
        // which would not be visible if it were already zero.
        info->setImportSessionResult({3, 1});
    });

    // An earlier stop: only the result and the last successful date.
    server.account->setAccountBalance(dec("200"));
    server.account->setAvailableBalance(dec("190"));
    book.today = plusDays(book.today, 1);
    // The clock has just moved on by a day, so the date recorded at -2 is now -3. A stop at -5 is
    // two days earlier than that, and the recorded date must not go back.
    ASSERT_TRUE(book.run(server, std::nullopt, book.daysFromToday(-5)));
    book.perform([&] {
        EXPECT_EQ(info->importSessionResult(), (ORVCAccountingImportResult{0, 0}));
        EXPECT_EQ(info->lastSuccessfulImportDate(), book.today);
        EXPECT_EQ(info->lastImportedTransactionDate(), book.daysFromToday(-3));
        // The account already reports 200, but balances travel together with the date: what
        // belongs to an older range must not replace the newer balance.
        EXPECT_EQ(info->currentBalance(), amount("100"));
        EXPECT_EQ(info->availableBalance(), amount("90"));
    });

    // A later stop: the date and the balances.
    ASSERT_TRUE(book.run(server, std::nullopt, book.today));
    book.perform([&] {
        EXPECT_EQ(info->lastImportedTransactionDate(), book.today);
        EXPECT_EQ(info->currentBalance(), amount("200"));
        EXPECT_EQ(info->availableBalance(), amount("190"));
    });
}

TEST(OFXImportRun, AStatementFromAFileNeverPairsAndNeedsAStatement)
{
    RunBook book;
    const auto account = book.primary(ORVCAccountClassChecking, "Household");
    // An ASSERT inside this lambda leaves the lambda only; statements after `perform` would still
    // run. The same holds for the other tests that check inside `perform`.
    book.perform([&] {
        // The account is connected to another bank account; a file's statement is imported anyway.
        ASSERT_TRUE(book.imports().insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
            account->uniqueId(), 1, QStringLiteral("999"), QStringLiteral("021000021"), 1, QString(), QString(), QString(),
            QStringLiteral("src"), QString()));
        // Account number 123 against the connected 999: a download would be refused for this, as
        // the first pairing test shows.
        auto statement = bankStatement(ORVCOFXBankAccountTypeChecking, "123");
        auto line = std::make_shared<ORVCOFXBankTransaction>();
        line->setType(ORVCOFXBankTransactionTypeDebit);
        line->setIdentifier(QStringLiteral("F1"));
        line->setTransactionDate(book.today);
        line->setTransactionAmount(dec("12"));
        statement->addTransaction(line);
        const auto spec =
            ORVCAccountingImportAccountSpec::makeWithAccount(*account, ORVCAccountingOFXImporter::objectForStatement(statement));
        orv::Error error;
        // This overload takes no dates and no block. The statement travels inside the spec as its
        // import data.
        EXPECT_TRUE(book.ofx->importTransactionsForAccountSpec(spec, false, &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(account->lineItems().size(), 1);
        const auto info = book.imports().importBankServiceInfoForPrimaryAccountID(account->uniqueId());
        // Importing from the file has left the connection as it was, so later downloads still go
        // to account 999.
        EXPECT_EQ(info->OFXAccountNumber(), QStringLiteral("999"));

        // A spec whose data is no statement is refused without an error.
        const auto notAStatement =
            ORVCAccountingImportAccountSpec::makeWithAccount(*account, ORVCAccountingOFXImporter::objectForAccount(bankAccount(1, "999")));
        orv::Error untouched(QStringLiteral("untouched"), 1);
        // False comes back with the error untouched, so a caller of this overload cannot count on
        // an error being set whenever the import fails.
        EXPECT_FALSE(book.ofx->importTransactionsForAccountSpec(notAStatement, false, &untouched));
        EXPECT_EQ(untouched.domain(), QStringLiteral("untouched"));
    });
}

// ---- Pairing ----

TEST(OFXImportPairing, AnAccountConnectedOtherwiseRefusesTheOFXAccountWithAnError)
{
    // One existing connection and one OFX account that must not fit it. Both are functions because
    // each row gets its own book and the connection can only be made once its account exists.
    struct MismatchCase {
        const char* label;
        std::function<void(ORVCAccountingImportContextExtension&, const QString&)> connect;
        std::function<ORVCOFXAccountRef()> ofxAccount;
    };
    // Connects an account to a bank account through OFX. The table's lambdas hold this one by
    // reference, so it has to be declared before the table and outlive it.
    const auto ofxInfo = [](ORVCAccountingImportContextExtension& imports, const QString& id, qint64 kind, const char* number) {
        EXPECT_TRUE(imports.insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
            id, kind, QString::fromUtf8(number), QStringLiteral("021000021"), 1, QString(), QString(), QStringLiteral("broker"),
            QStringLiteral("src"), QString()));
    };
    // Number, kind and connection type each cause a refusal. In the first row 111 meets 222. In
    // the second both numbers are 222, but a credit card meets an account connected as kind 1, the
    // kind pairing records for a bank account. The third account is not connected through OFX at
    // all.
    const QList<MismatchCase> table{
        {"another number", [&](auto& imports, const QString& id) { ofxInfo(imports, id, 1, "111"); },
         [] { return bankAccount(ORVCOFXBankAccountTypeChecking, "222"); }},
        {"another kind", [&](auto& imports, const QString& id) { ofxInfo(imports, id, 1, "222"); },
         [] {
             return std::make_shared<ORVCOFXCreditCardAccount>(QStringLiteral("Card"), 1, QStringLiteral("USD"), QStringLiteral("222"),
                                                               QString());
         }},
        {"direct access",
         [](auto& imports, const QString& id) {
             EXPECT_TRUE(imports.insertNewImportBankServiceInfoWithPrimaryAccountID(id, 1, 2, 3, QString()));
         },
         [] { return bankAccount(ORVCOFXBankAccountTypeChecking, "222"); }},
    };
    for (const MismatchCase& row : table) {
        OFXBook book;
        const auto account = book.primary(ORVCAccountClassChecking, "Household");
        book.perform([&] {
            row.connect(book.imports(), account->uniqueId());
            const auto before = book.imports().importBankServiceInfoForPrimaryAccountID(account->uniqueId());
            const auto spec =
                ORVCAccountingImportAccountSpec::makeWithAccount(*account, ORVCAccountingOFXImporter::objectForAccount(row.ofxAccount()));
            orv::Error error;
            // The block would deliver a valid statement if asked, so the failure can only come
            // from the pairing and not from the download.
            EXPECT_FALSE(book.ofx->importTransactionsForAccountSpec(spec, false, std::nullopt, book.today, &error,
                                                                    [](auto, auto, orv::Error*) { return bankStatement(1, "222"); }))
                << row.label;
            EXPECT_EQ(error.domain(), ORVCAccountingImportErrorDomain) << row.label;
            EXPECT_EQ(error.code(), ORVCAccountingImportAccountConnectedElsewhereError) << row.label;
            // The message has to name the account, since a user importing several accounts cannot
            // otherwise tell which one is meant.
            EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Household"))) << row.label;
            // The refusal leaves the old connection in place as the same object: it is neither
            // replaced nor rewritten for the new OFX account.
            EXPECT_EQ(book.imports().importBankServiceInfoForPrimaryAccountID(account->uniqueId()), before) << row.label;
            EXPECT_TRUE(account->lineItems().isEmpty()) << row.label;
        });
    }
}

TEST(OFXImportPairing, AnOFXAccountHeldByAnotherAccountIsRefused)
{
    OFXBook book;
    const auto holder = book.primary(ORVCAccountClassChecking, "First");
    const auto second = book.primary(ORVCAccountClassChecking, "Second");
    book.perform([&] {
        const auto ofxAccount = bankAccount(ORVCOFXBankAccountTypeChecking, "555000");
        orv::Error error;
        ASSERT_TRUE(book.ofx->pairPrimaryAccount(holder, ofxAccount, &error)) << error.debugDescription().toStdString();
        // Pairing is repeatable: an account that already holds this OFX account matches it and
        // succeeds. Every later download depends on that, because it pairs the same two again.
        EXPECT_TRUE(book.ofx->pairPrimaryAccount(holder, ofxAccount, &error)) << "pairing again matches";
        EXPECT_FALSE(book.ofx->pairPrimaryAccount(second, ofxAccount, &error));
        EXPECT_EQ(error.domain(), ORVCAccountingImportErrorDomain);
        EXPECT_EQ(error.code(), ORVCAccountingImportBankAccountTakenError);
        // The check for another holder comes before anything is stored, so the refused account is
        // left without a half-made connection.
        EXPECT_FALSE(book.imports().importBankServiceInfoForPrimaryAccountID(second->uniqueId()));
    });
}

TEST(OFXImportPairing, AnInformationWhoseAccountIsGoneIsReplaced)
{
    OFXBook book;
    const auto account = book.primary(ORVCAccountClassChecking, "Household");
    book.perform([&] {
        auto ofxAccount = bankAccount(ORVCOFXBankAccountTypeChecking, "777000");
        ofxAccount->setBranchId(QStringLiteral("B7"));
        // Holds the same number as the account to be paired, but under the ID of an account that
        // does not exist. Counting it as a holder would refuse the pairing with the "taken" error
        // of the test above and block this bank account for good.
        const auto stale = book.imports().insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
            QStringLiteral("no-such-account"), 1, QStringLiteral("777000"), QStringLiteral("021000021"), 1, QString(), QString(), QString(),
            QStringLiteral("src"), QString());
        ASSERT_TRUE(stale);
        // Copied now, because pairing removes the stale information and its ID is needed
        // afterwards to look for it.
        const QString staleId = stale->uniqueID();
        book.ofx->setImportSourceId(QStringLiteral("source-9"));
        orv::Error error;
        ASSERT_TRUE(book.ofx->pairPrimaryAccount(account, ofxAccount, &error)) << error.debugDescription().toStdString();
        EXPECT_FALSE(book.imports().importBankServiceInfoForID(staleId));
        // The new information is filled from two places: number, routing number, type and branch
        // come from the OFX account, while the source ID comes from the importer. That is why
        // "source-9" stands here and not the "src" of the stale entry.
        const auto info = book.imports().importBankServiceInfoForPrimaryAccountID(account->uniqueId());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->connectionType(), ORVCAccountingImportConnectionTypeOFX);
        EXPECT_EQ(info->OFXAccountNumber(), QStringLiteral("777000"));
        EXPECT_EQ(info->OFXRoutingNumber(), QStringLiteral("021000021"));
        EXPECT_EQ(info->OFXAccountKind(), 1);
        EXPECT_EQ(info->OFXBankAccountType(), 1);
        EXPECT_EQ(info->OFXBranchId(), QStringLiteral("B7"));
        EXPECT_EQ(info->OFXSourceId(), QStringLiteral("source-9"));
    });
}

TEST(OFXImportPairing, BillPaymentAccountsFollowTheServiceStatus)
{
    OFXBook book;
    // The two switches act separately. Support makes pairing create payment accounts at all, and
    // activation turns on the payment service they belong to. Both have to be set before the first
    // pairing.
    book.ofx->setSupportsPaymentService(true);
    book.ofx->setActivatesPaymentService(true);
    book.ofx->setImportSourceId(QStringLiteral("bank-1"));
    book.ofx->setImportSourceName(QStringLiteral("First Bank"));
    struct StatusCase {
        const char* name;
        qint32 accountType;
        qint32 billPayStatus;
        std::optional<qint64> paymentStatus; // none: no payment account
    };
    // The OFX service status is translated, not copied, and even "no service" still gives a
    // payment account, with status 0. The credit line gets none although its service is active, so
    // here the account type outweighs the status.
    const QList<StatusCase> table{
        {"Pending", ORVCOFXBankAccountTypeChecking, ORVCOFXServiceStatusPending, 3},
        {"Active", ORVCOFXBankAccountTypeSavings, ORVCOFXServiceStatusActive, 1},
        {"Available", ORVCOFXBankAccountTypeMoneyMarket, ORVCOFXServiceStatusAvailable, 2},
        {"No service", ORVCOFXBankAccountTypeChecking, ORVCOFXServiceStatusNone, 0},
        {"Credit line", ORVCOFXBankAccountTypeCreditLine, ORVCOFXServiceStatusActive, std::nullopt},
    };
    int number = 100;
    for (const StatusCase& row : table) {
        const auto account = book.primary(ORVCAccountClassChecking, row.name);
        book.perform([&] {
            // Incremented before use, so the rows get 101 to 105. Each needs its own number, since
            // a repeated one would be refused as held by the previous row's account. The named
            // byte array also keeps `constData` valid during the call below.
            const QByteArray digits = QByteArray::number(++number);
            auto ofxAccount = bankAccount(row.accountType, digits.constData());
            ofxAccount->setBillPayStatus(row.billPayStatus);
            orv::Error error;
            ASSERT_TRUE(book.ofx->pairPrimaryAccount(account, ofxAccount, &error)) << row.name;
            const auto payment = book.payments().paymentAccountInfoForPrimaryAccountId(account->uniqueId());
            // Presence is compared first, so that a missing payment account shows up as a failure
            // here and is not silently passed over by the condition below.
            EXPECT_EQ(bool(payment), row.paymentStatus.has_value()) << row.name;
            if (payment && row.paymentStatus) {
                EXPECT_EQ(payment->paymentAccountStatus(), *row.paymentStatus) << row.name;
                EXPECT_EQ(payment->bankAccountNumber(), QString::fromUtf8(digits));
                EXPECT_EQ(payment->bankRoutingNumber(), QStringLiteral("021000021"));
            }
        });
    }
    book.perform([&] {
        const auto services = book.payments().OFXPaymentServices();
        // All five pairings carry the source ID "bank-1" and share its service. Four payment
        // accounts result, because the credit line has none.
        ASSERT_EQ(services.size(), 1) << "one service for the source";
        EXPECT_EQ(services.first()->name(), QStringLiteral("First Bank"));
        EXPECT_TRUE(services.first()->serviceActive());
        EXPECT_EQ(book.payments().OFXPaymentAccountInfos().size(), 4);
    });

    // Paired again once the service is active: the same payment account takes the new status.
    const auto pending = book.primary(ORVCAccountClassChecking, "Pending later");
    book.perform([&] {
        auto ofxAccount = bankAccount(ORVCOFXBankAccountTypeChecking, "900");
        ofxAccount->setBillPayStatus(ORVCOFXServiceStatusPending);
        ASSERT_TRUE(book.ofx->pairPrimaryAccount(pending, ofxAccount, nullptr));
        ofxAccount->setBillPayStatus(ORVCOFXServiceStatusActive);
        // Pairing again updates the status in place, from 3 to 1. The total of five counts the
        // four from the table plus this one; a second entry for the same account would make it
        // six.
        ASSERT_TRUE(book.ofx->pairPrimaryAccount(pending, ofxAccount, nullptr));
        EXPECT_EQ(book.payments().paymentAccountInfoForPrimaryAccountId(pending->uniqueId())->paymentAccountStatus(), 1);
        EXPECT_EQ(book.payments().OFXPaymentAccountInfos().size(), 5);
    });
}

TEST(OFXImportPairing, WithoutPaymentSupportNoPaymentAccountIsMade)
{
    OFXBook book;
    const auto account = book.primary(ORVCAccountClassChecking, "Household");
    book.perform([&] {
        auto ofxAccount = bankAccount(ORVCOFXBankAccountTypeChecking, "4242");
        ofxAccount->setBillPayStatus(ORVCOFXServiceStatusActive);
        // Pairing itself succeeds and only the payment part is left out. The bill-pay status is
        // active, so the importer's switch, off unless set, is all that holds it back, and no
        // empty service is left behind either.
        ASSERT_TRUE(book.ofx->pairPrimaryAccount(account, ofxAccount, nullptr));
        EXPECT_FALSE(book.payments().paymentAccountInfoForPrimaryAccountId(account->uniqueId()));
        EXPECT_TRUE(book.payments().OFXPaymentServices().isEmpty());
    });
}

TEST(OFXImportPairing, ThePaymentAccountIsFoundOrMadeOnceAndTellsWhetherItWasMade)
{
    OFXBook book;
    book.ofx->setImportSourceId(QStringLiteral("bank-2"));
    book.ofx->setImportSourceName(QStringLiteral("Second Bank"));
    const auto account = book.primary(ORVCAccountClassChecking, "Household");
    book.perform([&] {
        auto ofxAccount = bankAccount(ORVCOFXBankAccountTypeSavings, "31337");
        ofxAccount->setAccountKey(QStringLiteral("KEY"));
        ofxAccount->setBranchId(QStringLiteral("BR"));
        bool created = false;
        // Called directly, without the support switch being set. That switch is looked at when
        // pairing, not in here, so this method makes a payment account whenever the account type
        // allows one.
        const auto made = book.ofx->findOrCreatePaymentInfoForPrimaryAccount(account, ofxAccount, &created);
        ASSERT_TRUE(made);
        EXPECT_TRUE(created);
        EXPECT_EQ(made->primaryAccountId(), account->uniqueId());
        const auto service = book.payments().paymentServiceForSourceId(QStringLiteral("bank-2"));
        ASSERT_TRUE(service);
        // The service is made along with the first payment account. It stays inactive because
        // activation is a switch of its own that this test leaves off.
        EXPECT_FALSE(service->serviceActive()) << "not activated unless asked";
        const auto again = book.ofx->findOrCreatePaymentInfoForPrimaryAccount(account, ofxAccount, &created);
        // The existing entry comes back as the same object, and `created` is written to false, so
        // a caller can reuse one flag over several calls.
        EXPECT_EQ(again, made);
        EXPECT_FALSE(created);
        EXPECT_EQ(book.payments().OFXPaymentAccountInfos().size(), 1);
        const auto other = book.primary(ORVCAccountClassLineOfCredit, "Line");
        // A type without bill payment gives null, in agreement with the credit line row of
        // BillPaymentAccountsFollowTheServiceStatus.
        EXPECT_FALSE(
            book.ofx->findOrCreatePaymentInfoForPrimaryAccount(other, bankAccount(ORVCOFXBankAccountTypeCreditLine, "5"), &created));
        EXPECT_FALSE(created);
    });

    // Without the payment extension there is no payment account.
    booktest::Book plain({std::make_shared<ORVCAccountingImportExtension>()});
    plain.perform([&] {
        const auto ofx = std::make_shared<ORVCAccountingOFXImporter>(plain.context);
        const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(plain.account(ORVCAccountClassChecking, "Plain"));
        ASSERT_TRUE(checking);
        // Starts as true on purpose: the method has to write false even on the path where it
        // returns null.
        bool created = true;
        EXPECT_FALSE(ofx->findOrCreatePaymentInfoForPrimaryAccount(checking, bankAccount(ORVCOFXBankAccountTypeChecking, "1"), &created));
        EXPECT_FALSE(created);
    });
}

// ---- Against the fake OFX server ----

class OFXImportServerRun : public ::testing::Test {
protected:
    // Done once for the whole suite and before any server starts, so that connections to the fake
    // server accept its certificate.
    static void SetUpTestSuite() { orvtest::FakeHttpServer::trustTestAuthority(); }

    // Everything set on the connection class or in the user defaults outlives a test, so TearDown
    // has to undo each of these. The pause of 0 keeps batches from waiting for each other, and the
    // cache folder is new for every test, so no stored profile carries over.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        orv::UserDefaults::standard().setInteger(0, ORVCOFXRequestPauseDefault);
        orv::UserDefaults::standard().setDouble(20, ORVCOFXRequestTimeoutDefault);
        ORVCOFXServiceRequestConnection::setProfileCacheDirectory(m_folder.filePath(QStringLiteral("cache")));
        // The connection takes its time from the book, so its dates agree with the importer's. The
        // lambda holds the fixture by pointer, and TearDown must clear it before the fixture goes
        // away.
        ORVCOFXServiceRequestConnection::setClock([this] { return m_book.today; });
        ASSERT_TRUE(m_server.start());
        m_writer = ORVCOFXServiceRequestTransformer::serviceRequestTransformerWithCredentials(
            std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("s3cr3tpass")), QStringLiteral("FAKEBANK"),
            QStringLiteral("1234"));
    }

    // GoogleTest calls this even when an assertion in SetUp failed, so it also has to work after a
    // partial setup; removing a key or clearing a hook that was not set yet does no harm.
    void TearDown() override
    {
        orv::UserDefaults::standard().removeObjectForKey(ORVCOFXRequestPauseDefault);
        orv::UserDefaults::standard().removeObjectForKey(ORVCOFXRequestTimeoutDefault);
        ORVCOFXServiceRequestConnection::setProfileCacheDirectory({});
        ORVCOFXServiceRequestConnection::setClock({});
    }

    QTemporaryDir m_folder;
    OFXBook m_book;
    orvtest::FakeOfxServer m_server{QDir(orvtest::sharedTestDataDir()).filePath(QStringLiteral("ofx"))};
    ORVCOFXServiceRequestTransformerRef m_writer;
};

TEST_F(OFXImportServerRun, ADownloadInBatchesAsksTheServerFromEachBatchsStart)
{
    auto account = std::make_shared<ORVCOFXBankAccount>(QStringLiteral("Checking"), ORVCOFXServiceStatusActive, QStringLiteral("USD"),
                                                        ORVCOFXBankAccountTypeChecking, QStringLiteral("1452687~7"),
                                                        QStringLiteral("5472369148"), QString(), QString());
    // As in the scripted batch test, 30 days over 75 make three batches. This time they are
    // checked by the requests that reach the server.
    m_book.ofx->setNumberOfDaysPerBatch(30);
    m_book.ofx->setImportSourceId(QStringLiteral("fake-bank"));
    const orv::Date start = m_book.daysFromToday(-75);
    const QUrl url = m_server.url();
    m_book.perform([&] {
        const auto spec = ORVCAccountingOFXImporter::importAccountSpecForOFXAccount(account, *m_book.context);
        orv::Error error;
        const bool imported = m_book.ofx->importTransactionsForAccountSpec(
            spec, false, start, m_book.today, &error,
            [&](const std::optional<orv::Date>& from, const std::optional<orv::Date>&, orv::Error* blockError) {
                // The request takes a start date only, so the block ignores the stop.
                // Dereferencing `from` is valid because the run is given a start, and each batch
                // passes one on.
                return ORVCOFXServiceRequestConnection::retrieveLatestTransactionsForAccount(account, *from, true, url, *m_writer,
                                                                                             blockError);
            });
        ASSERT_TRUE(imported) << error.debugDescription().toStdString();
        const auto created = m_book.context->primaryAccountForId(spec->accountID());
        ASSERT_TRUE(created);
        EXPECT_EQ(created->name(), QStringLiteral("Checking"));
        // Each batch answered the same three transactions: they are imported once.
        qsizetype withSource = 0;
        orv::Decimal balance;
        for (const auto& object : created->lineItems()) {
            const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
            // The balance adds up every line item of the account, while the count takes only those
            // with an OFX source. A transaction imported again by the second or third batch would
            // change both.
            balance = balance + lineItem->accountAmount();
            if (lineItem->sourceForType(QStringLiteral("ofx")))
                ++withSource;
        }
        EXPECT_EQ(withSource, 3);
        EXPECT_EQ(balance, dec("100.99"));
        const auto info = m_book.imports().importBankServiceInfoForPrimaryAccountID(created->uniqueId());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->importSessionResult(), (ORVCAccountingImportResult{0, 0}));
        EXPECT_EQ(info->currentBalance(), amount("100.99"));
        EXPECT_EQ(info->availableBalance(), amount("75.99"));
    });
    const QList<QByteArray> requests = m_server.postedRequests();
    ASSERT_EQ(requests.size(), 3);
    // The starts lie 30 days apart: 5 January, 4 February and, as February has 29 days in this
    // year, 5 March. They are written as midnight GMT, so the test does not depend on the
    // machine's time zone.
    EXPECT_TRUE(requests[0].contains("<DTSTART>20240105000000.000[0:GMT]")) << requests[0].constData();
    EXPECT_TRUE(requests[1].contains("<DTSTART>20240204000000.000[0:GMT]"));
    EXPECT_TRUE(requests[2].contains("<DTSTART>20240305000000.000[0:GMT]"));
}

TEST_F(OFXImportServerRun, ARefusedPasswordIsRecordedForTheDownloadOperation)
{
    auto account = bankAccount(ORVCOFXBankAccountTypeChecking, "1452687~7", "Checking");
    // The server answers, but with a refusal in its reply. That makes it an OFX status and not a
    // connection failure, and the run therefore returns true.
    m_server.setFault(orvtest::FakeOfxServer::Fault::WrongPassword);
    const QUrl url = m_server.url();
    m_book.perform([&] {
        const auto spec = ORVCAccountingOFXImporter::importAccountSpecForOFXAccount(account, *m_book.context);
        orv::Error error;
        ASSERT_TRUE(m_book.ofx->importTransactionsForAccountSpec(
            spec, false, m_book.daysFromToday(-10), m_book.today, &error,
            [&](const std::optional<orv::Date>& from, const std::optional<orv::Date>&, orv::Error* blockError) {
                return ORVCOFXServiceRequestConnection::retrieveLatestTransactionsForAccount(account, *from, true, url, *m_writer,
                                                                                             blockError);
            }));
        const auto info = m_book.imports().importBankServiceInfoForPrimaryAccountID(spec->accountID());
        // The information exists although nothing was downloaded, so the pairing does not wait for
        // a good answer. Without it there would be no place to record the refused password.
        ASSERT_TRUE(info);
        EXPECT_EQ(info->importSessionResult(), (ORVCAccountingImportResult{3, 15500}));
        // No run has succeeded for this account yet, so the date is absent rather than set to the
        // day of the attempt.
        EXPECT_FALSE(info->lastSuccessfulImportDate());
    });
}

// ---- Whole files ----

struct FileImport {
    // Stays null when parsing gave no spec or the account was not found after the import. Callers
    // check it before they use the other fields.
    std::shared_ptr<ORVCAccountingPrimaryAccount> account;
    ORVCOFXStatementRef statement;
    QList<ORVCAccountingLineItemRef> lineItems;
    orv::Decimal balance;
};

// Imports the file's first statement into its spec's account (made when new), or into the
// account given, as the file-import assistant does when the user picks one.
FileImport importFile(OFXBook& book, const char* name, const std::shared_ptr<ORVCAccountingPrimaryAccount>& into = nullptr)
{
    FileImport result;
    auto operation = std::make_shared<ORVCAccountingOFXParsingOperation>(ofxTestFile(name), book.context);
    // The results are read right after this call, so the operation must have finished its work by
    // the time `start` returns.
    operation->start();
    orv::Error error;
    EXPECT_TRUE(operation->parsedOFXServiceResponse(&error)) << error.debugDescription().toStdString();
    const auto specs = operation->accountSpecs();
    // A function that returns a value cannot use ASSERT, so the check is followed by an explicit
    // return. The empty result then stops the calling test at its own assertion on the account.
    EXPECT_TRUE(specs && !specs->isEmpty());
    if (!specs || specs->isEmpty())
        return result;
    auto spec = specs->first();
    // The new spec keeps the parsed import data and only changes the target. The statement below
    // is taken from this final spec and is the same with or without `into`.
    if (into)
        book.perform([&] { spec = ORVCAccountingImportAccountSpec::makeWithAccount(*into, spec->importAccountData()); });
    result.statement = ORVCAccountingOFXImporter::statementOfObject(spec->importAccountData());
    book.perform([&] {
        EXPECT_TRUE(book.ofx->importTransactionsForAccountSpec(spec, true, &error)) << error.debugDescription().toStdString();
        // Looked up by ID after the import, because for a new account the import is what creates
        // it.
        result.account = book.context->primaryAccountForId(spec->accountID());
        if (!result.account)
            return;
        for (const auto& object : result.account->lineItems()) {
            const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
            result.lineItems.append(lineItem);
            result.balance = result.balance + lineItem->accountAmount();
        }
    });
    return result;
}

ORVCAccountingLineItemRef lineItemWithSource(const FileImport& imported, const char* identifier)
{
    // Line items without an OFX source are passed over, and the first match wins. Null means that
    // no line item came from this identifier, so callers assert on the result.
    for (const auto& lineItem : imported.lineItems)
        if (const auto source = lineItem->sourceForType(QStringLiteral("ofx"));
            source && source->sourceIdentifier() == QLatin1String(identifier))
            return lineItem;
    return nullptr;
}

orv::Decimal sharesHeld(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, const ORVCAccountingSecurityRef& security)
{
    // A fresh portfolio is made for each question. It is asked for its ordered items first, with
    // the result dropped, and only then for the single security; keep that order.
    const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
    (void)portfolio->orderedSecurityItems();
    const auto item = portfolio->securityItemForSecurity(security, false);
    // A security the account does not hold counts as zero shares, so a lost position fails the
    // comparison with its units instead of crashing.
    return item ? item->numberOfSharesOnDate(std::nullopt, true) : orv::Decimal();
}

// Every position of the statement is held in the account with its units, by CUSIP.
void expectHoldingsOfStatement(OFXBook& book, const FileImport& imported)
{
    // The cast gives null for a bank statement. Together with the check for positions below, it
    // keeps the loop from passing without having compared anything.
    const auto statement = std::dynamic_pointer_cast<ORVCOFXInvestmentStatement>(imported.statement);
    ASSERT_TRUE(statement);
    ASSERT_FALSE(statement->positions().isEmpty());
    book.perform([&] {
        for (const auto& position : statement->positions()) {
            const QString cusip = position->security()->securityId();
            ORVCAccountingSecurityRef security;
            // Securities are matched by CUSIP, as symbols are what the next check is about. This
            // works for files whose security IDs are CUSIPs.
            for (const auto& candidate : orderedAllSecurities(*book.context))
                if (candidate->cusip() == cusip)
                    security = candidate;
            ASSERT_TRUE(security) << cusip.toStdString();
            EXPECT_EQ(security->symbol(), position->security()->securitySymbol());
            EXPECT_EQ(sharesHeld(imported.account, security), *position->units()) << cusip.toStdString();
        }
    });
}

TEST(OFXFileImport, AnInvestmentStatementMakesTheAccountItsTradesSecuritiesAndPositions)
{
    OFXBook book;
    // No account is passed in, so the import makes one. Its class and the name with the account's
    // last digits come from the file and not from the test.
    const FileImport imported = importFile(book, "fidelity.ofx");
    ASSERT_TRUE(imported.account);
    book.perform([&] {
        EXPECT_EQ(imported.account->accountClass(), ORVCAccountClassInvestment);
        EXPECT_EQ(imported.account->name(), QStringLiteral("Investments (7890)"));
    });
    struct TradeCase {
        const char* identifier;
        qint64 baseType;
        const char* amount;
    };
    // Amounts are seen from the account: the row of type 100 takes 2571.45 out, the one of type
    // 101 brings 1089.30 in. The last two show that small amounts keep their cents and their sign.
    const QList<TradeCase> trades{
        {"0123456789020201120120720", 100, "-2571.45"}, {"0123456789021301520120731", 301, "5.53"},
        {"0123456789020901320120727", 101, "1089.30"},  {"0123456789023501120120820", 2, "-0.97"},
        {"0123456789021301320120731", 1, "0.24"},
    };
    book.perform([&] {
        for (const TradeCase& trade : trades) {
            const auto lineItem = lineItemWithSource(imported, trade.identifier);
            ASSERT_TRUE(lineItem) << trade.identifier;
            EXPECT_EQ(lineItem->transaction()->transactionType()->baseType(), trade.baseType) << trade.identifier;
            EXPECT_EQ(lineItem->accountAmount(), dec(trade.amount)) << trade.identifier;
        }
        qsizetype withSource = 0;
        for (const auto& lineItem : imported.lineItems)
            withSource += lineItem->sourceForType(QStringLiteral("ofx")) ? 1 : 0;
        // One sourced line item for each transaction of the statement: none is dropped and none is
        // entered twice. Line items without a source, which the account may also hold, are not
        // counted.
        EXPECT_EQ(withSource, imported.statement->transactions().size());
        // The security list named every security: symbols and names come from it.
        const auto intel = securityWithSymbol(*book.context, QStringLiteral("INTC"));
        ASSERT_TRUE(intel);
        EXPECT_EQ(intel->name(), QStringLiteral("INTEL CORP"));
        EXPECT_EQ(intel->cusip(), QStringLiteral("458140100"));
        EXPECT_EQ(intel->securityType(), 1);
    });
    expectHoldingsOfStatement(book, imported);
    // Taken over all line items. The five trades above add up to -1477.35, so the other 19551.33
    // comes from the rest of the account's line items, and a mistake in any of those shows here.
    EXPECT_EQ(imported.balance, dec("18073.98"));
}

TEST(OFXFileImport, APositionsOnlyStatementWithABondIsHeldAsTheFileSays)
{
    OFXBook book;
    const FileImport imported = importFile(book, "td_ameritrade.ofx");
    ASSERT_TRUE(imported.account);
    // Holdings are checked against the statement's own positions, so shares must appear even
    // though no trade in the file explains them.
    expectHoldingsOfStatement(book, imported);
    book.perform([&] {
        const auto bond = securityWithSymbol(*book.context, QStringLiteral("912810RW0"));
        ASSERT_TRUE(bond);
        EXPECT_EQ(bond->securityType(), 3);
        EXPECT_EQ(bond->parValue(), amount("1000"));
    });
    // Shares taken over from positions must not move cash: the bond and the other holdings are
    // there, yet the line items add up to zero.
    EXPECT_EQ(imported.balance, dec("0"));
}

TEST(OFXFileImport, ImportingTheSameBankFileTwiceAddsNothingTheSecondTime)
{
    OFXBook book;
    // The sum and the number of line items from this import are the measure for the second one
    // below.
    const FileImport first = importFile(book, "bank_medium.ofx");
    ASSERT_TRUE(first.account);
    EXPECT_EQ(first.balance, dec("382.34"));
    book.perform([&] {
        EXPECT_EQ(first.account->name(), QStringLiteral("Checking (5678)"));
        const auto check = lineItemWithSource(first, "0000123456782009040200004");
        ASSERT_TRUE(check);
        EXPECT_EQ(check->transaction()->transactionType()->baseType(), 4);
        EXPECT_FALSE(check->transaction()->checkNumber()) << "CHECKNUM 0 gives no number";
        EXPECT_EQ(check->transaction()->title(), QStringLiteral("Joe's Bald Hairstyles"));
    });
    // A file import never pairs: the same file again makes a new account unless the user picks one.
    const FileImport second = importFile(book, "bank_medium.ofx", first.account);
    ASSERT_EQ(second.account, first.account);
    // `importFile` collects all line items of the account, not just those it added, so equal
    // counts mean that every transaction was recognised as already present.
    EXPECT_EQ(second.lineItems.size(), first.lineItems.size());
    EXPECT_EQ(second.balance, first.balance);
}

} // namespace
} // namespace ofximporttest
