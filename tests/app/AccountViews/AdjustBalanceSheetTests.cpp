// The adjust-balance sheets over a small book: what Done inserts (type, amount, title, flag, date)
// for a table of cases, the zero-amount answers of the two sheets, the balance measured at the end
// of the chosen day, an account gone meanwhile, Cancel; pictures of both sheets and the alert.
#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using registertest::day;
using registertest::dec;

namespace {

// The checking account at 250.00: 1,000.00 in on the 2nd, 750.00 out on the 5th.
struct AdjustBook {
    // The book is declared before the window and so outlives it. Each sheet is a local made after
    // the AdjustBook, so it is destroyed before the context it was given.
    registertest::Book book;
    std::shared_ptr<ORVCAccountingPrimaryAccount> account;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;
    QWidget window;

    AdjustBook()
    {
        // setShared() hands back the presenter that was in place. It is kept and put back by the
        // destructor, otherwise later tests would go on showing their alerts through this one.
        previous = ORVMSheetPresenter::setShared(presenter);
        book.book(book.checking, book.salary, "1000", day(2), QStringLiteral("Salary"));
        book.book(book.checking, book.rent, "-750", day(5), QStringLiteral("Rent"));
        // Saving leaves the context without changes, so a later hasChanges() speaks only of what
        // the sheet did. EXPECT is used because the ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(book.save());
        account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking);
        window.resize(700, 500);
        window.show();
    }
    ~AdjustBook() { ORVMSheetPresenter::setShared(previous); }
    // Two for a new book, the salary and the rent; the tests that expect nothing inserted compare
    // with that number.
    qsizetype lineItemCount() { return orderedLineItems(*account).size(); }
};

struct Opened {
    ORVAccountBalanceAdjustmentDialog* sheet;
    std::optional<int> code;
};

std::unique_ptr<ORVAccountBalanceAdjustmentDialog> adjustTestSheet(AdjustBook& data, bool realEstate)
{
    // The real-estate sheet also takes a proposed balance and a date. Here there is no proposal,
    // so the field is left for the test to fill; the picture test passes one and finds it in the
    // field.
    if (realEstate)
        return std::make_unique<ORVPrimaryAccountAdjustRealEstateBalanceWindowController>(data.account->uniqueID(), std::nullopt, day(10),
                                                                                          data.book.context);
    return std::make_unique<ORVPrimaryAccountAdjustBalanceWindowController>(data.account->uniqueID(), data.book.context);
}

// Builds the expected text with a formatter rather than a fixed string, so the comparison does not
// depend on how a short date is written on the machine.
QString adjustTestDateText(const orv::Date& date)
{
    ORVFDateFormatter formatter;
    formatter.setDateStyle(orv::DateFormatter::Style::Short);
    formatter.setTimeStyle(orv::DateFormatter::Style::None);
    return formatter.stringFromDate(date);
}

TEST(AdjustBalanceSheet, DoneInsertsOneAdjustmentForTheDifferenceAtTheEndOfTheDay)
{
    // amount is the signed difference between the new balance and the balance at the end of the
    // chosen day, and its sign goes with baseType: negative for a withdrawal, positive for a
    // deposit.
    struct Case {
        const char* name;
        bool realEstate;
        QString newBalance;
        orv::Date date;
        qint64 baseType;
        const char* amount;
    };
    // The differences worked out: an empty field counts as 0, so 0 - 250 = -250; 300 - 250 = 50;
    // on the 3rd only the salary is in, so 1200 - 1000 = 200; and 100 - 250 = -150.
    const QList<Case> cases = {
        {"empty field adjusts to zero", false, QString(), day(10), ORVCAccountingBaseTypeWithdrawal, "-250"},
        {"empty field, real estate", true, QString(), day(10), ORVCAccountingBaseTypeWithdrawal, "-250"},
        {"a positive difference is a deposit", false, QStringLiteral("300"), day(10), ORVCAccountingBaseTypeDeposit, "50"},
        {"measured at the end of the 3rd, before the rent", false, QStringLiteral("1200"), day(3), ORVCAccountingBaseTypeDeposit, "200"},
        {"the time of day is kept", true, QStringLiteral("100"), day(10, 15.5), ORVCAccountingBaseTypeWithdrawal, "-150"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new book for each case, since an adjustment left from the one before would change the
        // starting 250 and the number of line items.
        AdjustBook data;
        auto sheet = adjustTestSheet(data, test.realEstate);
        // Stays empty while the sheet is open, which tells a sheet that has not ended from one
        // that ended with 0. Comparing an empty optional with a number is simply unequal.
        std::optional<int> code;
        sheet->beginSheetModalForWindow(&data.window, [&code](int ended) { code = ended; });
        // The text field shows the balance only when the adjustment has one to show and is blank
        // otherwise, while the sheet's own currentBalance() is 250 for both kinds.
        EXPECT_EQ(sheet->currentBalanceField()->text(), sheet->adjustment().currentBalance() ? QStringLiteral("$250.00") : QString());
        EXPECT_EQ(sheet->currentBalance(), dec("250"));
        sheet->setAdjustmentDate(test.date);
        sheet->adjustedBalanceField()->setText(test.newBalance);
        const qsizetype before = data.lineItemCount();
        sheet->done();
        EXPECT_EQ(code, 1);
        ASSERT_EQ(data.lineItemCount(), before + 1);
        std::shared_ptr<ORVCAccountingLineItem> inserted;
        // Found by title and not by position: the adjustment dated the 3rd lies before the rent of
        // the 5th, so it need not be the last item.
        for (const auto& lineItem : orderedLineItems(*data.account))
            if (lineItem->transaction()->title() == QStringLiteral("ADJUSTMENT"))
                inserted = lineItem;
        ASSERT_TRUE(inserted);
        const auto transaction = inserted->transaction();
        EXPECT_EQ(inserted->accountAmount(), dec(test.amount));
        EXPECT_EQ(transaction->transactionType()->baseType(), test.baseType);
        // Both sheets use the same title, but only the plain one marks its transaction as an
        // adjustment.
        EXPECT_EQ(transaction->adjustment(), !test.realEstate);
        // Compares the full date with its time. The difference is measured at the end of the day,
        // yet the transaction keeps the moment that was chosen, such as 15.5 in the last case.
        EXPECT_EQ(transaction->date(), test.date);
        // Inserted into the caller's context, not committed.
        EXPECT_TRUE(data.book.context->hasChanges());
    }
}

TEST(AdjustBalanceSheet, AZeroDifferenceAlertsInThePlainSheetAndDoesNothingInTheRealEstateOne)
{
    // Both halves share this book and presenter, so the second expects the alert count to stay at
    // 1 and the line items at 2.
    AdjustBook data;
    {
        auto sheet = adjustTestSheet(data, false);
        std::optional<int> code;
        sheet->beginSheetModalForWindow(&data.window, [&code](int ended) { code = ended; });
        sheet->adjustedBalanceField()->setText(QStringLiteral("250"));
        sheet->done();
        EXPECT_EQ(data.presenter->alerts,
                  QStringList{QStringLiteral("You don't really want me to make an adjustment with a zero amount.")});
        // The plain sheet ends with 1 here although nothing was inserted, so the code alone does
        // not prove that there is an adjustment.
        EXPECT_EQ(code, 1);
        EXPECT_EQ(data.lineItemCount(), 2);
    }
    auto sheet = adjustTestSheet(data, true);
    std::optional<int> code;
    sheet->beginSheetModalForWindow(&data.window, [&code](int ended) { code = ended; });
    sheet->adjustedBalanceField()->setText(QStringLiteral("250"));
    sheet->done();
    // No code and a visible sheet: Done left the real-estate sheet open without a message, and it
    // takes cancel() to end it with 0.
    EXPECT_FALSE(code);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(data.presenter->alerts.size(), 1);
    EXPECT_EQ(data.lineItemCount(), 2);
    sheet->cancel();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(data.book.context->hasChanges());
}

TEST(AdjustBalanceSheet, AnAccountGoneMeanwhileShowsTheErrorAndKeepsTheSheet)
{
    for (bool realEstate : {false, true}) {
        SCOPED_TRACE(realEstate);
        AdjustBook data;
        auto sheet = adjustTestSheet(data, realEstate);
        std::optional<int> code;
        sheet->beginSheetModalForWindow(&data.window, [&code](int ended) { code = ended; });
        sheet->adjustedBalanceField()->setText(QStringLiteral("10"));
        // Deleted after the sheet has opened. The sheet was given the account's identifier, so the
        // loss comes to light only when Done needs the account.
        ASSERT_TRUE(orvcDeletePrimaryAccount(*data.book.context, data.account));
        sheet->done();
        EXPECT_FALSE(code);
        EXPECT_TRUE(sheet->isVisible());
        ASSERT_EQ(data.presenter->errors.size(), 1);
        EXPECT_TRUE(data.presenter->errors.first().contains(QStringLiteral("The account is not in this document any more.")));
    }
}

TEST(AdjustBalanceSheet, TextThatIsNoAmountKeepsTheSheetOpen)
{
    AdjustBook data;
    auto sheet = adjustTestSheet(data, false);
    std::optional<int> code;
    sheet->beginSheetModalForWindow(&data.window, [&code](int ended) { code = ended; });
    // Text that cannot be read as a number is an error, unlike an empty field, which counts as
    // zero.
    sheet->adjustedBalanceField()->setText(QStringLiteral("??"));
    sheet->done();
    EXPECT_FALSE(code);
    EXPECT_EQ(data.presenter->errors.size(), 1);
    EXPECT_EQ(data.lineItemCount(), 2);
}

TEST(AdjustBalanceSheet, Pictures)
{
    AdjustBook data;
    auto plain = adjustTestSheet(data, false);
    plain->beginSheetModalForWindow(&data.window, {});
    // Equal to the current balance, so that Done further down leads to the zero-amount alert.
    plain->adjustedBalanceField()->setText(QStringLiteral("250.00"));
    // The expected day comes from the adjustment itself and not from the clock, so the two cannot
    // fall on different days around midnight.
    EXPECT_EQ(plain->adjustmentDateField()->text(), adjustTestDateText(plain->adjustment().today()));
    EXPECT_FALSE(apptest::renderWidget(plain.get(), QStringLiteral("AccountViews/adjust-balance")).picture.isEmpty());
    auto realEstate = std::make_unique<ORVPrimaryAccountAdjustRealEstateBalanceWindowController>(data.account->uniqueID(), dec("325000"),
                                                                                                 day(12), data.book.context);
    realEstate->beginSheetModalForWindow(&data.window, {});
    EXPECT_EQ(realEstate->adjustedBalanceField()->text(), QStringLiteral("$325,000.00"));
    EXPECT_FALSE(apptest::renderWidget(realEstate.get(), QStringLiteral("AccountViews/adjust-real-estate-balance")).picture.isEmpty());
    realEstate->cancel();

    // The zero-amount alert as a person sees it.
    data.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    std::optional<int> code;
    // The sheet was begun without an end handler, so its result is caught from the dialog's
    // finished signal.
    QObject::connect(plain.get(), &QDialog::finished, [&code](int ended) { code = ended; });
    plain->done();
    auto* alert = plain->findChild<QMessageBox*>();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(apptest::renderWidget(alert, QStringLiteral("AccountViews/adjust-balance-zero-alert")).picture.isEmpty());
    ASSERT_GE(alert->buttons().size(), 1) << "the alert's button";
    alert->buttons().first()->click();
    // With a real message box the sheet ends only after the button is clicked and events have run,
    // so the code is awaited and not read at once.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return code == 1; }));
    EXPECT_EQ(code, 1);
}

} // namespace
