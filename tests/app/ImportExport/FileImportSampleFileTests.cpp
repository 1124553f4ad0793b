// The real bank and broker files of the shared samples through the file-import assistant, from the
// session the window's import command makes to the stored registers: bank statements into the
// checking account, a file of two statements into two accounts (chosen or new), the investment files
// into the brokerage account with their securities, holdings and cash, and a transaction entered by
// hand that the import recognises instead of doubling.
#include "app/ImportExport/FileImportAssistantTestBook.h"
#include "app/Support/AppTestEvents.h"

#include "ImportExport/Views/ORVImportAccountChoiceViews.h"
#include "OnlineBanking/Public/ORVAccountConfiguration.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "Foundation/Progress/ORVFProgressItem.h"

#include <QComboBox>

using fileimporttest::FileImportAssistantTests;
using fileimporttest::ofxSample;
using fileimporttest::RegisterRow;

namespace {

class FileImportSampleFileTests : public FileImportAssistantTests {
protected:
    // Runs one file from the session's start to its end through the single-account screen, which
    // must offer `intoID` first.
    void importThroughOneAccount(const char* sample, const QString& intoID, const QString& picture)
    {
        result.reset();
        presenter->alerts.clear();
        start({QUrl::fromLocalFile(ofxSample(sample))}, intoID);
        ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>())
            << sample << ": " << presenter->alerts.join(QStringLiteral("; ")).toStdString();
        ASSERT_TRUE(current<ORVFileImportAccountSelectionStep>()->selectedAccount());
        QString chosen;
        sessionContext->performBlockAndWait([&] { chosen = current<ORVFileImportAccountSelectionStep>()->selectedAccount()->uniqueId(); });
        EXPECT_EQ(chosen, intoID) << sample;
        render(picture);
        ASSERT_TRUE(click(QStringLiteral("Import")));
        ASSERT_TRUE(waitForEnd()) << sample;
        EXPECT_TRUE(presenter->alerts.isEmpty()) << sample << ": " << presenter->alerts.join(QStringLiteral("; ")).toStdString();
        controller->window()->close();
        controller.reset();
    }

    // The balance of the account over all its line items as stored.
    orv::Decimal storedBalance(const QString& accountName)
    {
        orv::Decimal sum;
        const auto reader = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        reader->performBlockAndWait([&] {
            for (const auto& account : reader->orderedActiveSourceAccounts())
                if (account && account->name() == accountName)
                    for (const auto& object : account->lineItems())
                        if (const auto item = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
                            sum = sum + item->accountAmount();
        });
        return sum;
    }

    // The shares of each security the account holds, by symbol, as stored.
    QHash<QString, QString> storedHoldings(const QString& accountName)
    {
        QHash<QString, QString> holdings;
        const auto reader = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        reader->performBlockAndWait([&] {
            std::shared_ptr<ORVCAccountingPrimaryAccount> account;
            for (const auto& candidate : reader->orderedActiveSourceAccounts())
                if (candidate && candidate->name() == accountName)
                    account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(candidate);
            if (!account)
                return;
            const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
            (void)portfolio->orderedSecurityItems();
            for (const auto& security : orderedAllSecurities(*reader)) {
                const auto item = portfolio->securityItemForSecurity(security, false);
                if (!item)
                    continue;
                const orv::Decimal shares = item->numberOfSharesOnDate(std::nullopt, true);
                if (!shares.isZero())
                    holdings.insert(security->symbol(), shares.toString());
            }
        });
        return holdings;
    }

    QString brokerageID() { return idOf(brokerage); }
};

// A statement of one bank account goes into the checking account: the register gains the file's
// rows and its balance the file's amounts.
TEST_F(FileImportSampleFileTests, BankStatementsGoIntoTheCheckingAccount)
{
    struct Case {
        const char* sample;
        QList<RegisterRow> rows;
    };
    const QList<Case> cases{
        {"suncorp.ofx", {{QDate(2013, 12, 15), QStringLiteral("EFTPOS WDL HANDYWAY ALDI STORE"), QStringLiteral("-16.85")}}},
        {"ofx-v102-empty-tags.ofx", {{QDate(2018, 5, 7), QStringLiteral("CBA:Transfer"), QStringLiteral("12.34")}}},
    };
    // The first statement is in AUD; the second names no currency.
    keepCurrency(checking, "AUD");
    QList<RegisterRow> expected;
    for (const Case& entry : cases) {
        importThroughOneAccount(entry.sample, checkingID,
                                QStringLiteral("sample-") + QString::fromLatin1(entry.sample).section(QLatin1Char('.'), 0, 0));
        if (HasFatalFailure())
            return;
        expected += entry.rows;
        std::optional<orv::Decimal> balance;
        const QList<RegisterRow> rows = registerOf(QStringLiteral("Checking"), &balance);
        EXPECT_EQ(rows, expected) << entry.sample;
        ASSERT_TRUE(balance) << entry.sample;
        EXPECT_EQ(balance->toString(), fileimporttest::FileImportAssistantTests::total(expected).toString()) << entry.sample;
    }
}

// A file of two statements: each goes to the account chosen for it on the multiple-account screen,
// whose lists offer accounts of the statement's own type only.
TEST_F(FileImportSampleFileTests, TwoStatementsOfOneFileGoEachToItsChosenAccount)
{
    // Earlier balances the statements (which list no transactions) must leave as they are.
    perform([&] {
        book(1, exporttest::qifTestsDay(5, 1, 2012), "Opening", {{checking, "40.00"}});
        book(1, exporttest::qifTestsDay(5, 2, 2012), "Opening", {{savings, "60.00"}});
        orv::Error error;
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    start({QUrl::fromLocalFile(ofxSample("multiple_accounts.ofx"))});
    ASSERT_TRUE(waitFor<ORVFileImportMultipleAccountSelectionStep>()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    const auto matchers = current<ORVFileImportMultipleAccountSelectionStep>()->importAccountMatchers();
    ASSERT_EQ(matchers.size(), 2);
    // Each statement is offered the document's accounts of its type (assets, not the card), and
    // goes to the account of its name, chosen as a person would.
    const QStringList assets{QStringLiteral("Brokerage"), QStringLiteral("Checking"), QStringLiteral("Girokonto"),
                             QStringLiteral("Savings")};
    QStringList fileAccounts;
    for (const auto& matcher : matchers) {
        fileAccounts << matcher->accountName();
        QStringList offered;
        ORVImportAccountRef wanted;
        sessionContext->performBlockAndWait([&] {
            for (const ORVImportAccountRef& candidate : matcher->possibleAccounts()) {
                offered << candidate->name();
                if (candidate->name() == matcher->accountName())
                    wanted = candidate;
            }
        });
        offered.sort();
        EXPECT_EQ(offered, assets) << matcher->accountName().toStdString();
        ASSERT_TRUE(wanted) << matcher->accountName().toStdString();
        matcher->setSelectedAccount(wanted);
    }
    fileAccounts.sort();
    EXPECT_EQ(fileAccounts, (QStringList{QStringLiteral("Checking"), QStringLiteral("Savings")}));
    // The pop-ups show the choices.
    ORVImportAccountMatcherTable* table = current<ORVFileImportMultipleAccountSelectionStep>()->matcherTable();
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(table->popUpAtRow(row));
        EXPECT_EQ(table->popUpAtRow(row)->currentText(), table->item(row, 0)->text());
    }
    render(QStringLiteral("sample-multiple-accounts"));
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();

    for (const auto& [name, amount] :
         {std::pair{QStringLiteral("Checking"), QStringLiteral("40")}, std::pair{QStringLiteral("Savings"), QStringLiteral("60")}}) {
        std::optional<orv::Decimal> balance;
        const QList<RegisterRow> rows = registerOf(name, &balance);
        ASSERT_EQ(rows.size(), 1) << name.toStdString() << ": the file lists no transactions";
        ASSERT_TRUE(balance);
        EXPECT_EQ(balance->toString(), amount) << name.toStdString();
    }
}

// The same file into new accounts through the list of accounts to add: one account per statement, each ending at
// its statement's ledger balance.
TEST_F(FileImportSampleFileTests, TwoStatementsOfOneFileMakeTwoNewAccounts)
{
    start({QUrl::fromLocalFile(ofxSample("multiple_accounts.ofx"))});
    ORVFileImportSessionData(*session).setCreatesNewAccounts(true);
    ASSERT_TRUE(waitFor<ORVFileImportSpecSelectionStep>()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(current<ORVFileImportSpecSelectionStep>()->allAccounts().size(), 2);
    render(QStringLiteral("sample-multiple-new-accounts"));
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();

    // The new accounts take the statements' names beside the document's own.
    for (const auto& [name, ledger] :
         {std::pair{QStringLiteral("Checking 1"), QStringLiteral("111")}, std::pair{QStringLiteral("Savings 1"), QStringLiteral("222")}}) {
        bool found = false;
        std::optional<orv::Decimal> balance;
        registerOf(name, &balance, &found);
        EXPECT_TRUE(found) << name.toStdString();
        ASSERT_TRUE(balance) << name.toStdString() << ": an opening row brings it to the statement's balance";
        EXPECT_EQ(balance->toString(), ledger) << name.toStdString();
    }
    EXPECT_EQ(registerOf(QStringLiteral("Checking")), QList<RegisterRow>{}) << "the document's own accounts are left alone";
}

// A broker's file into the existing brokerage account: its trades, income and cash rows become
// the account's rows, the securities its list names are made, and what the account holds and its
// cash follow the rows (an existing account is not adjusted to the file's positions).
TEST_F(FileImportSampleFileTests, ABrokersFileGoesIntoTheBrokerageAccountRowByRow)
{
    importThroughOneAccount("fidelity.ofx", brokerageID(), QStringLiteral("sample-fidelity"));
    if (HasFatalFailure())
        return;
    std::optional<orv::Decimal> balance;
    const QList<RegisterRow> rows = registerOf(QStringLiteral("Brokerage"), &balance);
    EXPECT_EQ(rows.size(), 17) << "eight buys, four dividends, two sales, three cash rows";
    EXPECT_TRUE(rows.contains(RegisterRow{QDate(2012, 7, 20), QStringLiteral("YOU BOUGHT"), QStringLiteral("-2571.45")}));
    EXPECT_TRUE(rows.contains(RegisterRow{QDate(2012, 7, 27), QStringLiteral("YOU SOLD"), QStringLiteral("1089.3")}));
    EXPECT_TRUE(rows.contains(RegisterRow{QDate(2012, 8, 20), QStringLiteral("LATE SETTLEMENT FEE"), QStringLiteral("-0.97")}));
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->toString(), QStringLiteral("-10526.67")) << "the file's amounts";
    EXPECT_EQ(storedHoldings(QStringLiteral("Brokerage")),
              (QHash<QString, QString>{{QStringLiteral("SDRL"), QStringLiteral("128")},
                                       {QStringLiteral("CLCT"), QStringLiteral("70.573")},
                                       {QStringLiteral("HI"), QStringLiteral("115")},
                                       {QStringLiteral("INTC"), QStringLiteral("100.911")},
                                       {QStringLiteral("XIN"), QStringLiteral("390.909")},
                                       {QStringLiteral("SPY"), QStringLiteral("-8.035")}}))
        << "the shares its trades bought and sold";
    bool named = false;
    const auto reader = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    reader->performBlockAndWait([&] {
        const auto intel = securityWithSymbol(*reader, QStringLiteral("INTC"));
        named = intel && intel->name() == QStringLiteral("INTEL CORP") && intel->cusip() == QStringLiteral("458140100");
    });
    EXPECT_TRUE(named) << "the file's security list names its securities";
}

// The broker's files into new investment accounts through the list of accounts to add: each account holds the
// positions the file reports and ends at the cash it states.
TEST_F(FileImportSampleFileTests, BrokersFilesIntoNewAccountsHoldWhatTheFilesReport)
{
    struct Case {
        const char* sample;
        QHash<QString, QString> holdings; // by symbol
        QString cash;
    };
    const QList<Case> cases{
        {"td_ameritrade.ofx",
         {{QStringLiteral("AMZN"), QStringLiteral("1")}, {QStringLiteral("912810RW0"), QStringLiteral("1000")}},
         QStringLiteral("0")},
        {"fidelity.ofx",
         {{QStringLiteral("SDRL"), QStringLiteral("128")},
          {QStringLiteral("CLCT"), QStringLiteral("70.573")},
          {QStringLiteral("HI"), QStringLiteral("115")},
          {QStringLiteral("INTC"), QStringLiteral("100.911")},
          {QStringLiteral("RHT"), QStringLiteral("50")},
          {QStringLiteral("XIN"), QStringLiteral("390.909")}},
         QStringLiteral("18073.98")},
    };
    for (const Case& entry : cases) {
        QSet<QString> before;
        const auto reader = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        reader->performBlockAndWait([&] {
            for (const auto& account : reader->orderedActiveSourceAccounts())
                before.insert(account->name());
        });
        result.reset();
        start({QUrl::fromLocalFile(ofxSample(entry.sample))});
        ORVFileImportSessionData(*session).setCreatesNewAccounts(true);
        ASSERT_TRUE(waitFor<ORVFileImportSpecSelectionStep>()) << entry.sample;
        render(QStringLiteral("sample-new-") + QString::fromLatin1(entry.sample).section(QLatin1Char('.'), 0, 0));
        ASSERT_TRUE(click(QStringLiteral("Import"))) << entry.sample;
        ASSERT_TRUE(waitForEnd()) << entry.sample;
        EXPECT_TRUE(presenter->alerts.isEmpty()) << entry.sample << ": " << presenter->alerts.join(QStringLiteral("; ")).toStdString();
        controller->window()->close();
        controller.reset();
        QString made;
        reader->performBlockAndWait([&] {
            for (const auto& account : reader->orderedActiveSourceAccounts())
                if (!before.contains(account->name())) {
                    EXPECT_TRUE(made.isEmpty()) << entry.sample << ": one account per statement";
                    EXPECT_EQ(account->accountClass(), ORVCAccountClassInvestment) << entry.sample;
                    made = account->name();
                }
        });
        ASSERT_FALSE(made.isEmpty()) << entry.sample;
        EXPECT_EQ(storedHoldings(made), entry.holdings) << entry.sample;
        EXPECT_EQ(storedBalance(made).toString(), entry.cash) << entry.sample;
    }
}

// Cash movements of a broker's file in another currency: each is a row of the register.
TEST_F(FileImportSampleFileTests, TheCashRowsOfABrokersFileReachTheRegister)
{
    keepCurrency(brokerage, "CAD"); // the statement's currency
    importThroughOneAccount("investment_medium.ofx", brokerageID(), QStringLiteral("sample-investment_medium"));
    if (HasFatalFailure())
        return;
    QStringList amounts;
    for (const RegisterRow& row : registerOf(QStringLiteral("Brokerage"))) {
        EXPECT_EQ(row.date, QDate(2009, 12, 16)) << row;
        amounts << row.amount;
    }
    amounts.sort();
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("-3.65"), QStringLiteral("-3.65"), QStringLiteral("3.35")}));
}

// A transaction entered by hand that the statement also lists is recognised, not doubled: the
// register keeps one row for it, the user's title, and the file's identifier on it.
TEST_F(FileImportSampleFileTests, AManualTransactionEqualToAFilesIsMatchedNotDoubled)
{
    perform([&] {
        book(2, exporttest::qifTestsDay(4, 5, 2011), "Electric company", {{checking, "-34.51"}});
        orv::Error error;
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    importThroughOneAccount("checking.ofx", checkingID, QStringLiteral("sample-manual-match"));
    if (HasFatalFailure())
        return;
    std::optional<orv::Decimal> balance;
    const QList<RegisterRow> rows = registerOf(QStringLiteral("Checking"), &balance);
    ASSERT_EQ(rows.size(), 3) << "the manual row and two new ones";
    EXPECT_TRUE(rows.contains(RegisterRow{QDate(2011, 4, 5), QStringLiteral("Electric company"), QStringLiteral("-34.51")}));
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->toString(), QStringLiteral("-59.5")) << "-34.51 once, plus 0.01 and -25";
    QString identifier;
    const auto reader = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    reader->performBlockAndWait([&] {
        for (const auto& account : reader->orderedActiveSourceAccounts())
            if (account && account->name() == QStringLiteral("Checking"))
                for (const auto& object : account->lineItems())
                    if (const auto item = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
                        item && item->transaction() && item->transaction()->title() == QStringLiteral("Electric company"))
                        if (const auto source = item->sourceForType(QStringLiteral("ofx")))
                            identifier = source->sourceIdentifier();
    });
    EXPECT_EQ(identifier, QStringLiteral("0000487"));

    // The same file again finds every row already there.
    importThroughOneAccount("checking.ofx", checkingID, QStringLiteral("sample-manual-match-again"));
    // The queue's changes reach the store through the main thread.
    EXPECT_TRUE(processEventsUntil([&] { return registerOf(QStringLiteral("Checking")).size() == 3; }));
}

} // namespace

namespace {

// Each long step shows its progress text while its operation waits on the queue; a cancel there
// takes no transition, leaves the session's values as they were and stores nothing.
TEST_F(FileImportSampleFileTests, EachWaitingStepShowsItsProgressTextAndACancelLeavesEverything)
{
    const QUrl qif = writeFile(QStringLiteral("kiosk.qif"), "!Type:Bank\nD2021-02-20\nT-7.00\nPKiosk\n^\n");
    const QUrl csv = writeFile(QStringLiteral("export.csv"), "03/04/2021,Grocer,-12.50\n05/04/2021,Cafe,-3.20\n");
    const QUrl ofx = QUrl::fromLocalFile(ofxSample("checking.ofx"));
    // Drives the session up to the step whose operation is held; false when that went wrong.
    using Drive = std::function<bool()>;
    const auto toColumns = [&] {
        if (!waitFor<ORVFileImportTabularDataColumnPickerStep>())
            return false;
        ORVTabularColumnSetupModel* model = current<ORVFileImportTabularDataColumnPickerStep>()->tableViewController()->model();
        model->setCodeOfColumn(0, ORVCTabularColumnDate);
        model->setCodeOfColumn(1, ORVCTabularColumnPayee);
        model->setCodeOfColumn(2, ORVCTabularColumnAmount);
        return click(QStringLiteral("Continue")) && waitFor<ORVFileImportDateFormatSelectionStep>();
    };
    struct Case {
        const char* stage;
        QUrl file;
        Drive before; // up to the click that starts the held operation (none: the session's start)
        QString click;
        std::optional<QString> message; // none: the step sets no text of its own
    };
    const QList<Case> cases{
        {"OFX parse", ofx, {}, {}, QStringLiteral("Parsing file \"checking\"")},
        {"QIF date inference", qif, {}, {}, QStringLiteral("Identifying Date Format...")},
        {"CSV build", csv, toColumns, QStringLiteral("Continue"), QStringLiteral("Preparing Transactions...")},
        {"CSV import", csv,
         [&] { return toColumns() && click(QStringLiteral("Continue")) && waitFor<ORVFileImportAccountSelectionStep>(); },
         QStringLiteral("Import"), QStringLiteral("Importing Transactions...")},
        {"QIF import", qif, [&] { return waitFor<ORVFileImportAccountSelectionStep>(); }, QStringLiteral("Import"),
         QStringLiteral("Importing Transactions...")},
        {"OFX import", ofx, [&] { return waitFor<ORVFileImportAccountSelectionStep>(); }, QStringLiteral("Import"), std::nullopt},
    };
    for (const Case& entry : cases) {
        result.reset();
        presenter->alerts.clear();
        queue->setSuspended(!entry.before);
        start({entry.file}, checkingID);
        if (entry.before) {
            ASSERT_TRUE(entry.before()) << entry.stage;
            queue->setSuspended(true);
            ASSERT_TRUE(click(entry.click)) << entry.stage;
        }
        ASSERT_TRUE(processEventsUntil([&] { return queue->operationCount() > 0; })) << entry.stage;
        auto* step = qobject_cast<ORVMAssistantActionStep*>(controller->currentAssistantStep());
        ASSERT_NE(step, nullptr) << entry.stage << ": an action step waits";
        if (entry.message) {
            EXPECT_EQ(step->progressItem()->message().value_or(QString()), *entry.message) << entry.stage;
        }
        // The overlay shows, past the moment the indicator keeps the previous step's finished item.
        clock->advance(2.0);
        ASSERT_TRUE(apptest::waitForPostedEvents());
        render(QStringLiteral("waiting-") + QString::fromLatin1(entry.stage).replace(QLatin1Char(' '), QLatin1Char('-')).toLower());
        const QVariantMap before = session->data();
        controller->cancelButton()->click();
        queue->setSuspended(false);
        // The cancelled operation may still hand work to the main thread on its way out: wait
        // with the events running rather than blocking the thread it waits for.
        ASSERT_TRUE(processEventsUntil([&] { return queue->operationCount() == 0; })) << entry.stage;
        ASSERT_TRUE(apptest::waitForPostedEvents(2));
        EXPECT_EQ(session->data().keys(), before.keys()) << entry.stage;
        for (const QString& key : before.keys())
            EXPECT_EQ(session->data().value(key).typeId(), before.value(key).typeId()) << entry.stage << " " << key.toStdString();
        EXPECT_EQ(ORVFileImportSessionData(*session).sourceFileURLs(), QList<QUrl>{entry.file})
            << entry.stage << ": the file is still to do";
        EXPECT_TRUE(presenter->alerts.isEmpty()) << entry.stage << ": " << presenter->alerts.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(registerOf(QStringLiteral("Checking")).isEmpty()) << entry.stage << ": nothing stored";
        if (controller)
            controller->window()->close();
        controller.reset();
    }
}

// Three files of the three kinds chosen at once in the panel: each goes through its own screens
// into the checking account.
TEST_F(FileImportSampleFileTests, ThreeFilesOfEachKindChosenAtOnce)
{
    const QUrl qif = writeFile(QStringLiteral("kiosk.qif"), "!Type:Bank\nD2021-02-20\nT-7.00\nPKiosk\n^\n");
    const QUrl csv = writeFile(QStringLiteral("export.csv"), "Date,Payee,Amount\n2021-02-21,Grocer,-12.50\n");
    ASSERT_TRUE(QFile::copy(ofxSample("checking.ofx"), folder.filePath(QStringLiteral("checking.ofx"))));
    start({}, checkingID);
    presenter->multipleAnswers.append(QList<QUrl>{csv, QUrl::fromLocalFile(folder.filePath(QStringLiteral("checking.ofx"))), qif});
    ASSERT_TRUE(click(QStringLiteral("Choose File…")));
    EXPECT_EQ(ORVFileImportSessionData(*session).sourceFileURLs().size(), 3);
    int imported = 0;
    while (!result.has_value() && imported < 3) {
        ASSERT_TRUE(processEventsUntil([&] {
            return result.has_value() || current<ORVFileImportAccountSelectionStep>()
                || current<ORVFileImportTabularDataColumnPickerStep>();
        }));
        if (auto* columns = current<ORVFileImportTabularDataColumnPickerStep>()) {
            ORVTabularColumnSetupModel* model = columns->tableViewController()->model();
            model->setCodeOfColumn(0, ORVCTabularColumnDate);
            model->setCodeOfColumn(1, ORVCTabularColumnPayee);
            model->setCodeOfColumn(2, ORVCTabularColumnAmount);
            ASSERT_TRUE(click(QStringLiteral("Continue")));
            continue;
        }
        if (current<ORVFileImportAccountSelectionStep>()) {
            ASSERT_TRUE(click(QStringLiteral("Import")));
            ++imported;
            ASSERT_TRUE(processEventsUntil([&] { return current<ORVFileImportAccountSelectionStep>() == nullptr || result.has_value(); }));
        }
    }
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(imported, 3);
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    std::optional<orv::Decimal> balance;
    const QList<RegisterRow> rows = registerOf(QStringLiteral("Checking"), &balance);
    EXPECT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows.contains(RegisterRow{QDate(2021, 2, 20), QStringLiteral("Kiosk"), QStringLiteral("-7")}));
    EXPECT_TRUE(rows.contains(RegisterRow{QDate(2021, 2, 21), QStringLiteral("Grocer"), QStringLiteral("-12.5")}));
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->toString(), QStringLiteral("-79")) << "-7 and -12.50 beside the statement's -59.50";
}

} // namespace

namespace {

// The OFX file's statements go to the statement import of the OFX download operation, handed the
// session's destinations and switches and the step's progress item (through which it says
// "Updating Accounts..." while it runs); matched transactions are never updated from a file.
TEST_F(FileImportSampleFileTests, TheStatementsGoToTheStatementImportWithTheSessionsSwitches)
{
    struct Case {
        bool autoMatch, rules, categories;
        QString organization; // the institution an account-setup caller names
        QUrl site;
    };
    for (const Case& entry : {Case{true, false, true, {}, {}},
                              Case{false, true, false, QStringLiteral("Example Bank"), QUrl(QStringLiteral("https://bank.example/"))}}) {
        result.reset();
        start({QUrl::fromLocalFile(ofxSample("checking.ofx"))}, checkingID);
        ORVFileImportSessionData data(*session);
        data.setAutoMatchTransfers(entry.autoMatch);
        data.setApplyTemplateImportRules(entry.rules);
        data.setUseImportedBankCategories(entry.categories);
        if (!entry.organization.isEmpty()) {
            auto configuration = std::make_shared<ORVAccountConfiguration>();
            configuration->setOrganizationName(entry.organization);
            configuration->setSiteURL(entry.site);
            orvSetSessionAccountConfiguration(*session, configuration);
        }
        ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>());
        queue->setSuspended(true);
        ASSERT_TRUE(click(QStringLiteral("Import")));
        ASSERT_TRUE(processEventsUntil([&] { return queue->operationCount() > 0; }));
        auto* step = qobject_cast<ORVMAssistantActionStep*>(controller->currentAssistantStep());
        ASSERT_NE(step, nullptr);
        const std::vector<std::shared_ptr<orv::Operation>> waiting = queue->operations();
        ASSERT_EQ(waiting.size(), 1U);
        const auto import = std::dynamic_pointer_cast<ORVSOFXImportOperation>(waiting.front());
        ASSERT_TRUE(import);
        EXPECT_EQ(import->progress(), step->progressItem());
        EXPECT_EQ(import->accountSpecs(), data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList()));
        ASSERT_EQ(import->accountSpecs().size(), 1);
        EXPECT_EQ(import->accountSpecs().first()->accountID(), checkingID);
        EXPECT_EQ(import->organizationName(), entry.organization) << "a plain file import names no institution";
        EXPECT_EQ(import->organizationURL(), entry.site);
        EXPECT_EQ(import->autoMatchTransfers(), entry.autoMatch);
        EXPECT_EQ(import->applyTemplateImportRules(), entry.rules);
        EXPECT_EQ(import->useImportedBankCategories(), entry.categories);
        EXPECT_FALSE(import->updateMatchedTransactions());
        queue->setSuspended(false);
        ASSERT_TRUE(waitForEnd());
        EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
        controller->window()->close();
        controller.reset();
    }
    EXPECT_EQ(registerOf(QStringLiteral("Checking")).size(), 3) << "the second run found every row";
}

} // namespace
