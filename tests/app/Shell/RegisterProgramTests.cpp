// The built program on a book whose account holds a few dozen transactions, headless with the
// snapshot switch and the account's row chosen: the register shows in the workspace, the window's
// text lists the register rows in view, and the picture and text are kept for review.
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString RegisterProgramTestsAccount = QStringLiteral("Everyday Register");

// The sidebar's book plus an account with deposits, withdrawals, transfers, categorised and
// uncategorised rows, a cleared run and a postdated bill, committed and saved as a package.
QUrl RegisterProgramTestsPackage(const QString& folder)
{
    ORVDocument document;
    orv::Error error;
    if (!document.initWithType(ORVDocumentTypeName, &error) || !apptest::SourceListBook::fill(document, &error))
        return {};
    const auto context = document.accountingContext();
    bool made = false;
    context->performBlockAndWait([&] {
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), false);
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(
            ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, RegisterProgramTestsAccount, false, usd,
                                                               QString(), context->managedObjectContext(), &error));
        const auto fund =
            ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassSavings, nullptr, QStringLiteral("Rainy Day Fund"), false,
                                                               usd, QString(), context->managedObjectContext(), &error);
        const auto groceries =
            ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Groceries"), false,
                                                               nullptr, QString(), context->managedObjectContext(), &error);
        if (!account || !fund || !groceries)
            return;
        for (int index = 0; index < 37; ++index) {
            // The last one is dated after today: a postdated bill at the top of the register.
            const QDate day = index == 36 ? QDate::currentDate().addDays(20) : QDate(2026, 1, 1).addDays(index * 3);
            const QDateTime when(day, QTime(12, 0), Qt::UTC);
            const QString amount = index % 4 == 0 ? QStringLiteral("%1.25").arg(900 + index) : QStringLiteral("-%1.40").arg(12 + index * 3);
            const auto lineItem =
                insertNewTransactionOfType(*account, nullptr, orv::Date::fromQDateTime(when), orv::Decimal::fromString(amount), &error);
            if (!lineItem || !lineItem->transaction()->setTitle(QStringLiteral("Payee %1").arg(index + 1, 2, 10, QLatin1Char('0')), &error))
                return;
            if (index < 10 && !lineItem->setCleared(true, &error))
                return;
            // Transfers to the fund and grocery spending among the uncategorised rows.
            const auto siblings = lineItem->orderedSiblingLineItems();
            if (!siblings.isEmpty() && index % 4 != 0)
                siblings.first()->setAccount(index % 3 == 0 ? fund : groceries);
        }
        made = true;
    });
    if (!made || !context->commitChanges(&error))
        return {};
    const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/Register Book.tallora"));
    if (!document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        return {};
    document.close();
    return url;
}

} // namespace

TEST(RegisterProgramTests, AChosenAccountShowsItsRegisterRows)
{
    QTemporaryDir folder;
    const QUrl package = RegisterProgramTestsPackage(folder.path());
    ASSERT_FALSE(package.isEmpty());

    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-register"),
                                                                     {package.toLocalFile()}, RegisterProgramTestsAccount);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    EXPECT_TRUE(text.contains(QStringLiteral("pane 1: %1 [main]\n").arg(RegisterProgramTestsAccount))) << text.toStdString();
    // The newest rows are in view, the oldest are not (the register scrolls).
    EXPECT_TRUE(text.contains(QStringLiteral("| Payee 37 |"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("| Payee 36 |"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("| Rainy Day Fund |"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("| Groceries |"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("| Payee 01 |"))) << text.toStdString();
    EXPECT_GE(text.count(QStringLiteral("register row: ")), 5) << text.toStdString();

    ASSERT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Shell"), QStringLiteral("program-register")));
}
