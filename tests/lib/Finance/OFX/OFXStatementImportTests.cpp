// Statements in hand: the statement form of the OFX import operation and the file import
// operation; and the start of an account's first download.

#include "lib/Finance/Support/OFXDocumentFixture.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingOFXImporter.h"
#include "BankServices/OFX/ORVCOFXServiceResponse.h"
#include "BankServices/OFX/ORVCOFXTransactionResponse.h"
#include "Finance/OFX/ORVSOFXFileImportOperation.h"
#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

using orvtest::OFXDocumentFixture;

// Failures are recorded with EXPECT, since a fatal assertion cannot be used in a function that
// returns a value. Without a parsed response the list stays empty, so callers assert the size
// before they index it.
QList<ORVCOFXStatementRef> statementsOfFile(const char* name)
{
    QFile file(QDir(orvtest::sharedTestDataDir()).filePath(QStringLiteral("ofx/") + QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    orv::Error error;
    const auto response = ORVCOFXServiceResponse::standardOFXParser().processOFX(file.readAll(), &error);
    EXPECT_TRUE(response) << error.debugDescription().toStdString();
    QList<ORVCOFXStatementRef> statements;
    if (response) {
        for (const auto& transaction : response->statementTransactionResponses())
            statements.append(transaction->statement());
    }
    return statements;
}

// Holds a document with one account that the imports must leave alone, and two specs made from the
// same file, one bound to fail and one that can succeed. Tests that use both pass the failing one
// first, so a good result also shows that the run went on after a failure.
class OFXStatementImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.ready());
        statements = statementsOfFile("multiple_accounts.ofx");
        ASSERT_EQ(statements.size(), 2);
        // The first spec asks for an account of no class, which cannot be made; the second
        // describes a new account.
        other = doc.account(ORVCAccountClassChecking, QStringLiteral("Other"));
        doc.perform([&] {
            otherID = other->uniqueId();
            failing = ORVCAccountingImportAccountSpec::makeWithAccountClass(ORVCAccountClassNone, QStringLiteral("Nowhere"),
                                                                            QStringLiteral("USD"),
                                                                            ORVCAccountingOFXImporter::objectForStatement(statements[0]));
            fresh = ORVCAccountingOFXImporter::importAccountSpecForOFXStatement(statements[1], *doc.context);
        });
        // Checked outside the lambda: a failed ASSERT inside it would return from the lambda
        // alone, and SetUp would go on.
        ASSERT_TRUE(failing && fresh);
        // An empty id marks a spec for an account yet to be made. After a run the tests read the
        // id of the created account from this same spec.
        ASSERT_TRUE(fresh->accountID().isEmpty());
    }

    // An unknown id and an account without organization both give an empty name, so emptiness says
    // something about the organization only where the account is known to exist.
    QString organizationNameOf(const QString& accountID)
    {
        QString name;
        doc.perform([&] {
            const auto account = doc.context->primaryAccountForId(accountID);
            if (account && account->organization())
                name = account->organization()->name();
        });
        return name;
    }

    bool accountNamed(const char* name)
    {
        bool found = false;
        doc.perform([&] { found = bool(doc.context->primaryAccountForName(QString::fromUtf8(name))); });
        return found;
    }

    // Declared first and so destroyed last: the account and the specs below are released before
    // the document they came from.
    OFXDocumentFixture doc;
    QList<ORVCOFXStatementRef> statements;
    std::shared_ptr<ORVCAccountingPrimaryAccount> other;
    QString otherID;
    ORVCAccountingImportAccountSpecRef failing;
    ORVCAccountingImportAccountSpecRef fresh;
};

TEST_F(OFXStatementImportTest, StatementFormImportsTheSecondAfterTheFirstFailsAndGivesTheNewAccountTheOrganization)
{
    const auto operation = ORVSOFXImportOperation::makeWithAccountSpecs({failing, fresh}, QStringLiteral("Example Bank"),
                                                                        QUrl(QStringLiteral("https://bank.example/")));
    EXPECT_TRUE(operation->autoMatchTransfers());
    EXPECT_FALSE(operation->applyTemplateImportRules());
    EXPECT_FALSE(operation->useImportedBankCategories());
    EXPECT_FALSE(operation->updateMatchedTransactions());
    doc.run(operation);
    orv::Error error;
    const auto ids = operation->resultingAccountIDs(&error);
    ASSERT_TRUE(ids) << error.debugDescription().toStdString();
    // The failure of the first spec shows in neither the error nor the ids, only in the shorter
    // list: two specs in, one id out.
    EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    ASSERT_EQ(ids->size(), 1);
    EXPECT_EQ(ids->first(), fresh->accountID());
    EXPECT_EQ(organizationNameOf(fresh->accountID()), QStringLiteral("Example Bank"));
    // Created with balance adjustment: the statement's transactions and an opening balance.
    EXPECT_EQ(doc.lineItemCount(fresh->accountID()), statements[1]->transactions().size() + 1);
    // The account that was there before gets no organization; the name goes to the imported
    // account.
    EXPECT_TRUE(organizationNameOf(otherID).isEmpty());
    EXPECT_FALSE(accountNamed("Nowhere"));
    EXPECT_TRUE(doc.ofx.postedRequests().isEmpty());
}

// With nothing to import, the statement form gives a list that is present but empty. The file form
// gives no list at all, so callers must not treat the two results alike.
TEST_F(OFXStatementImportTest, StatementFormWithoutSpecsAnswersAnEmptyList)
{
    const auto operation = ORVSOFXImportOperation::makeWithAccountSpecs({}, QString(), QUrl());
    doc.run(operation);
    orv::Error error;
    const auto ids = operation->resultingAccountIDs(&error);
    ASSERT_TRUE(ids);
    EXPECT_TRUE(ids->isEmpty());
    EXPECT_TRUE(error.isNull());
}

TEST_F(OFXStatementImportTest, FileImportSkipsOtherDataDiscardsTheFailureAndGivesNoOrganization)
{
    ORVCAccountingImportAccountSpecRef notAStatement;
    // This spec is made from a bare account, with no statement behind it. It comes first in the
    // list below, so skipping it must not end the run.
    doc.perform([&] {
        notAStatement = ORVCAccountingOFXImporter::importAccountSpecForOFXAccount(
            std::make_shared<ORVCOFXCreditCardAccount>(QStringLiteral("Card"), 1, QStringLiteral("USD"), QStringLiteral("4111"), QString()),
            *doc.context);
    });
    const auto operation =
        std::make_shared<ORVSOFXFileImportOperation>(QList<ORVCAccountingImportAccountSpecRef>{notAStatement, failing, fresh});
    EXPECT_FALSE(operation->updateMatchedTransactions());
    EXPECT_TRUE(operation->shouldCreateNewAccount());
    doc.run(operation);
    orv::Error error;
    const auto ids = operation->resultingAccountIDs(&error);
    ASSERT_TRUE(ids);
    EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    EXPECT_EQ(*ids, QStringList{fresh->accountID()});
    // The file form takes no organization among its arguments. The id was matched just above, so
    // the empty name does not come from an unknown account.
    EXPECT_TRUE(organizationNameOf(fresh->accountID()).isEmpty());
    EXPECT_FALSE(accountNamed("Nowhere"));
    EXPECT_FALSE(accountNamed("Card"));
}

TEST_F(OFXStatementImportTest, FileImportWithoutSpecsAnswersNothingWithoutError)
{
    const auto operation = std::make_shared<ORVSOFXFileImportOperation>(QList<ORVCAccountingImportAccountSpecRef>{});
    doc.run(operation);
    orv::Error error;
    // No value, as opposed to an empty list; the null error tells this apart from a failed run.
    EXPECT_FALSE(operation->resultingAccountIDs(&error));
    EXPECT_TRUE(error.isNull());
}

TEST_F(OFXStatementImportTest, FileImportBringsTheTransactionsOfARealStatementIntoANewAccount)
{
    const auto checking = statementsOfFile("checking.ofx");
    ASSERT_EQ(checking.size(), 1);
    ORVCAccountingImportAccountSpecRef spec;
    doc.perform([&] { spec = ORVCAccountingOFXImporter::importAccountSpecForOFXStatement(checking.first(), *doc.context); });
    const auto operation = std::make_shared<ORVSOFXFileImportOperation>(QList<ORVCAccountingImportAccountSpecRef>{spec});
    doc.run(operation);
    const auto ids = operation->resultingAccountIDs();
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->size(), 1);
    // The statement's transactions and the new account's opening balance.
    EXPECT_EQ(doc.lineItemCount(ids->first()), checking.first()->transactions().size() + 1);
    // Keeps the count above meaningful: for a statement with 0 transactions it would expect 0 + 1
    // = 1 line item, and the opening balance alone would satisfy it.
    EXPECT_GT(checking.first()->transactions().size(), 0);
}

// A statement import whose context refuses the commits after the first.
class CommitRefusingStatementImport : public orvtest::CommitRefusingOperation<ORVSOFXImportOperation> {
public:
    using ORVSOFXImportOperation::initWithAccountSpecs;
};
using CommitRefusingFileImport = orvtest::CommitRefusingOperation<ORVSOFXFileImportOperation>;

TEST(OFXStatementCommitTest, AFailedCommitEndsTheRunWithItsErrorAndTheFileFormAlsoGivesTheIdsCommittedBefore)
{
    for (const bool fileForm : {false, true}) {
        SCOPED_TRACE(fileForm ? "file form" : "statement form");
        // A new document for each form, so that the accounts made in one round do not reach the
        // next.
        OFXDocumentFixture doc;
        ASSERT_TRUE(doc.ready());
        const auto statements = statementsOfFile("multiple_accounts.ofx");
        ASSERT_EQ(statements.size(), 2);
        QList<ORVCAccountingImportAccountSpecRef> specs;
        doc.perform([&] {
            for (const auto& statement : statements)
                specs.append(ORVCAccountingOFXImporter::importAccountSpecForOFXStatement(statement, *doc.context));
        });
        // The run needs only the base operation, but the ids are asked of the concrete type. The
        // function therefore captures a typed pointer to the same object.
        std::shared_ptr<ORVCAccountingOperation> operation;
        std::function<std::optional<QStringList>(orv::Error*)> result;
        if (fileForm) {
            auto file = std::make_shared<CommitRefusingFileImport>(specs);
            result = [file](orv::Error* error) { return file->resultingAccountIDs(error); };
            operation = file;
        } else {
            // Built empty and then filled through the init method that the subclass makes public,
            // so that the object is of the commit-refusing type.
            auto statement = std::make_shared<CommitRefusingStatementImport>();
            statement->initWithAccountSpecs(specs, QStringLiteral("Example Bank"), QUrl(QStringLiteral("https://bank.example/")));
            result = [statement](orv::Error* error) { return statement->resultingAccountIDs(error); };
            operation = statement;
        }
        doc.run(operation);
        orv::Error error;
        const auto ids = result(&error);
        EXPECT_TRUE(orvtest::isRefusedCommitError(error)) << error.debugDescription().toStdString();
        if (fileForm) {
            // In both forms the first account was committed before the refusal. The file form
            // still hands out its id beside the error; the statement form gives the error alone.
            ASSERT_TRUE(ids);
            EXPECT_EQ(*ids, QStringList{specs[0]->accountID()});
        } else {
            EXPECT_FALSE(ids);
        }
        // The first account is in the document; nothing of the second.
        EXPECT_EQ(doc.lineItemCount(specs[0]->accountID()), statements[0]->transactions().size() + 1);
        // The expected count is -1 and not 0: the second account is to be absent, not merely
        // without line items.
        EXPECT_EQ(doc.lineItemCount(specs[1]->accountID()), -1);
    }
}

// ---- Start dates ----

class OFXStartDateTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(doc.ready()); }

    // Asks only for the start date, so the operation is made without account ids and is not run.
    // The second value of the pair tells whether the date is exact.
    std::pair<orv::Date, bool> startOf(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account)
    {
        const auto operation = ORVSOFXImportOperation::makeWithPrimaryAccountIDs({});
        // A fixed clock keeps the expected dates constant. The lambda can read now without a
        // capture because now is static.
        operation->setClock([] { return now; });
        std::pair<orv::Date, bool> start;
        doc.perform([&] { start = operation->importStartDateForPrimaryAccountID(*doc.context, account->uniqueId()); });
        return start;
    }

    static inline const orv::Date now = OFXDocumentFixture::utc(2024, 3, 20, 12);
    OFXDocumentFixture doc;
};

TEST_F(OFXStartDateTest, FirstDownloadsStartFromTheTransactionsOrTheYearBeforeAndAreExact)
{
    using D = OFXDocumentFixture;
    // The clock stands at 20 March 2024. Without transactions the start is 1 January of the year
    // before. Otherwise it is seven days before the newest transaction, 1 February giving 25
    // January, or before today if the newest lies ahead, giving 13 March. In the last case the
    // oldest transaction, 15 March at 18:00, is later than 13 March and sets the start. The
    // expected dates all fall on midnight.
    const struct {
        const char* name;
        QList<orv::Date> transactions;
        orv::Date expected;
    } cases[] = {
        {"empty", {}, D::utc(2023, 1, 1, 0)},
        {"past", {D::utc(2023, 12, 1), D::utc(2024, 2, 1)}, D::utc(2024, 1, 25, 0)},
        {"future", {D::utc(2024, 1, 10), D::utc(2024, 4, 30)}, D::utc(2024, 3, 13, 0)},
        {"future, oldest later", {D::utc(2024, 3, 15, 18), D::utc(2024, 5, 1)}, D::utc(2024, 3, 15, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own account in the one document, so the transactions of earlier cases
        // are present but must not affect the date.
        const auto account = doc.account(ORVCAccountClassChecking, QString::fromLatin1(c.name));
        for (const orv::Date& date : c.transactions)
            doc.addTransaction(account, date);
        const auto [start, exact] = startOf(account);
        EXPECT_EQ(start, c.expected) << start.toQDateTime().toString(Qt::ISODate).toStdString();
        EXPECT_TRUE(exact);
    }
}

// The stored date wins over the transactions and is taken as it is, with its hour. Counted from
// the transaction of 1 March, the start would have been 23 February; expected is 10 February at
// 9:00.
TEST_F(OFXStartDateTest, ALastImportedDateIsTheStartAndNotExact)
{
    const auto account = doc.account(ORVCAccountClassChecking, QStringLiteral("Imported"));
    doc.addTransaction(account, OFXDocumentFixture::utc(2024, 3, 1));
    const auto info = doc.connect(account, 1, QStringLiteral("1"));
    const orv::Date last = OFXDocumentFixture::utc(2024, 2, 10, 9);
    doc.perform([&] { ASSERT_TRUE(info->setLastImportedTransactionDate(last)); });
    const auto [start, exact] = startOf(account);
    EXPECT_EQ(start, last);
    EXPECT_FALSE(exact);
}

} // namespace
