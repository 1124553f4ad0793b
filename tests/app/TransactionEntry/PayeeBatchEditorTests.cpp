// The payee sheet: its sentence, OK following the field, security transactions keeping their
// titles, the register's command around it, and a commit that fails.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/RegisterTestBook.h"
#include "app/TransactionEntry/RegisterTestSource.h"
#include "app/TransactionEntry/RegisterTestView.h"

#include "TransactionEntry/Controllers/ORVPayeeBatchEditorController.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace registertest;

namespace {

// Answers the payee sheet as a person would: types the payee and presses OK (or Cancel).
class PayeeSheetPresenter : public apptest::ScriptedPresenter {
public:
    // Goes into the field whether the sheet is then confirmed or cancelled, so a cancelled edit
    // also has text that must not be committed.
    QString typed = QStringLiteral("Neighbourhood Grocer");
    bool pressOK = true;
    int sheets = 0;
    void presentSheet(QWidget*, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        // Counted before the type is known, so a count of 0 means that no sheet of any kind was
        // presented.
        ++sheets;
        auto* payee = qobject_cast<ORVPayeeBatchEditorController*>(sheet);
        // Another kind of sheet is cancelled at once. The completion runs on each path, since the
        // caller learns the outcome only through it.
        if (!payee) {
            completion(NSModalResponseCancel);
            return;
        }
        payee->titleField()->setText(typed);
        // OK is pressed only if the button allows it, so an empty payee would end as a cancel. The
        // completion runs before presentSheet returns, which lets the tests check results straight
        // after the command.
        completion(pressOK && payee->okButton()->isEnabled() ? NSModalResponseOK : NSModalResponseCancel);
    }
};

// Every security row gets the same title, "Bought shares", which makes it easy to see whether an
// edit has touched it. A parameter named day would hide the day() helper called here.
ORVCAccountingLineItemRef payeeSheetSecurityLineItem(Book& book, const ORVCAccountingAccountBaseRef& brokerage, int dayNumber)
{
    return book.bookShares(brokerage, day(dayNumber), QStringLiteral("Bought shares"));
}

QStringList payeeSheetTitles(const ORVLineItemTableLineItems& lineItems)
{
    QStringList titles;
    for (const auto& lineItem : lineItems)
        titles << lineItem->transaction()->title();
    return titles;
}

} // namespace

// The wording depends on two counts, ordinary and security rows. With {one, two, buy} the modified
// count is 2 and one row is left out, so the sentence uses "only" and the singular for the
// security transaction. A selection of security rows alone still yields a sentence, with a count
// of 0.
TEST(PayeeBatchEditor, TheSentenceCountsWhatChanges)
{
    Book book;
    const auto brokerage = book.account(ORVCAccountClassInvestment, "Brokerage", book.usd);
    const auto one = book.book(book.checking, book.groceries, "-1", day(1), "One");
    const auto two = book.book(book.checking, book.groceries, "-2", day(2), "Two");
    const auto three = book.book(book.checking, book.groceries, "-3", day(3), "Three");
    const auto buy = payeeSheetSecurityLineItem(book, brokerage, 4);
    const auto otherBuy = payeeSheetSecurityLineItem(book, brokerage, 5);
    const struct {
        ORVLineItemTableLineItems lineItems;
        const char* sentence;
        qsizetype modified;
    } cases[] = {
        {{one}, "This will change the payee of the selected transaction.", 1},
        {{one, two, three}, "This will change the payee of all 3 selected transactions.", 3},
        {{one, two, buy},
         "This will only change the payee of 2 of the selected transactions. The selected security transaction will not be changed.",
         2},
        {{one, buy, otherBuy},
         "This will only change the payee of 1 of the selected transactions. The 2 selected security transactions will not be changed.",
         1},
        {{buy, otherBuy},
         "This will only change the payee of 0 of the selected transactions. The 2 selected security transactions will not be changed.",
         0},
    };
    for (const auto& entry : cases) {
        ORVPayeeBatchEdit edit(entry.lineItems);
        EXPECT_EQ(edit.repercussions(), QString::fromUtf8(entry.sentence));
        EXPECT_EQ(edit.modifiedLineItemsCount(), entry.modified) << entry.sentence;
    }
}

TEST(PayeeBatchEditor, OKFollowsTheFieldAndSecurityTransactionsKeepTheirTitles)
{
    Book book;
    const auto brokerage = book.account(ORVCAccountClassInvestment, "Brokerage", book.usd);
    const auto one = book.book(book.checking, book.groceries, "-1", day(1), "One");
    const auto two = book.book(book.checking, book.groceries, "-2", day(2), "Two");
    const auto buy = payeeSheetSecurityLineItem(book, brokerage, 3);
    // Saving first leaves the context without pending changes, so the hasChanges() check at the
    // end can be true only because of the edit.
    ASSERT_TRUE(book.save());
    ORVPayeeBatchEditorController sheet({one, two, buy});
    // The field offers no payee to confirm when the sheet is created, so OK starts disabled.
    EXPECT_FALSE(sheet.okButton()->isEnabled());
    QTest::keyClicks(sheet.titleField(), QStringLiteral("Corner Shop & Deli"));
    EXPECT_TRUE(sheet.okButton()->isEnabled());
    sheet.show();
    // Showing a widget leaves work in the event queue; it is let through before the sheet is
    // rendered.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    apptest::renderWidget(&sheet, QStringLiteral("TransactionEntry/payee-batch-sheet"));
    sheet.titleField()->clear();
    EXPECT_FALSE(sheet.okButton()->isEnabled()) << "clearing the field disables OK";
    sheet.titleField()->setText(QStringLiteral("Corner Shop & Deli"));
    orv::Error error;
    // Applies the edit directly, without the sheet's completion or a presenter, so this checks the
    // model step alone: two titles change and the share booking keeps its own.
    ASSERT_TRUE(sheet.edit().applyTitle(sheet.titleField()->text(), &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(payeeSheetTitles({one, two, buy}),
              (QStringList{QStringLiteral("Corner Shop & Deli"), QStringLiteral("Corner Shop & Deli"), QStringLiteral("Bought shares")}));
    EXPECT_TRUE(book.context->managedObjectContext()->hasChanges()) << "committed into the line items' context, not saved further";
}

TEST(PayeeBatchEditor, TheRegistersCommandCommitsOnOKOnly)
{
    Book book;
    const auto brokerage = book.account(ORVCAccountClassInvestment, "Brokerage", book.usd);
    book.book(book.checking, book.groceries, "-1", day(1), "One");
    book.book(book.checking, book.groceries, "-2", day(2), "Two");
    ASSERT_TRUE(book.save());
    auto source = std::make_shared<Source>();
    source->sections = {orderedLineItems(*book.checking)};
    source->editingContext = book.context;
    View view(ORVLineItemStyleRegister, source);
    auto presenter = std::make_shared<PayeeSheetPresenter>();
    // setShared hands back the presenter it replaces. The shared presenter outlives this test, so
    // the previous one is kept and put back at the end.
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    namespace A = ORVTransactionEntryActions;

    view.table->selectLineItems({}, false);
    // validateAction may give no answer at all. The fallback is the opposite of what is expected,
    // so a missing answer fails the check here and in the ones below.
    EXPECT_FALSE(view.table->validateAction({A::editPayee, nullptr}).value_or(true));
    // The command counts as handled even with nothing selected; it just opens no sheet.
    ASSERT_TRUE(view.table->performAction(A::editPayee));
    EXPECT_EQ(presenter->sheets, 0) << "never opened without line items";

    view.table->selectLineItems(source->sections.first(), false);
    EXPECT_TRUE(view.table->validateAction({A::editPayee, nullptr}).value_or(false));
    presenter->pressOK = false;
    ASSERT_TRUE(view.table->performAction(A::editPayee));
    // Cancelling is reported to the source as well, as false. The list holds exactly one entry, so
    // the earlier call without a selection reported nothing.
    EXPECT_EQ(source->finishedCommits, QList<bool>{false});
    EXPECT_EQ(payeeSheetTitles(orderedLineItems(*book.checking)), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    presenter->pressOK = true;
    ASSERT_TRUE(view.table->performAction(A::editPayee));
    // The source keeps adding to the same list: false from the cancelled sheet, then true from the
    // confirmed one.
    EXPECT_EQ(source->finishedCommits, (QList<bool>{false, true}));
    // The titles are read again through the account rather than from the rows that were selected.
    EXPECT_EQ(payeeSheetTitles(orderedLineItems(*book.checking)),
              (QStringList{QStringLiteral("Neighbourhood Grocer"), QStringLiteral("Neighbourhood Grocer")}));
    EXPECT_FALSE(book.context->managedObjectContext()->hasChanges()) << "the register's data source saved the edit";

    // Only security rows: the command is not offered.
    const auto buy = payeeSheetSecurityLineItem(book, brokerage, 3);
    // The share row is handed straight to the selection and is not put into the source's sections
    // here. It would leave the edit with 0 rows to change, so the command is refused before a
    // sheet opens.
    view.table->selectLineItems({buy}, false);
    EXPECT_FALSE(view.table->validateAction({A::editPayee, nullptr}).value_or(true));
    ORVMSheetPresenter::setShared(previous);
}

TEST(PayeeBatchEditor, AFailedCommitShowsTheErrorAndReportsNo)
{
    Book book;
    const auto one = book.book(book.checking, book.groceries, "-1", day(1), "One");
    const auto two = book.book(book.checking, book.groceries, "-2", day(2), "Two");
    ASSERT_TRUE(book.save());
    auto presenter = std::make_shared<PayeeSheetPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    // Created without a parent, so the test owns the sheet and deletes it once the completion has
    // run.
    auto* sheet = new ORVPayeeBatchEditorController({one, two});
    // The second transaction goes while the sheet is open.
    orv::Error error;
    // The sheet already holds both line items at this point, so its edit still names a transaction
    // that no longer exists when OK is pressed.
    ASSERT_TRUE(deleteTransaction(*book.context, two->transaction(), &error));
    ASSERT_TRUE(book.save());
    std::optional<bool> answer;
    // The presenter answers within this call, so the optional is filled as soon as it returns. An
    // empty optional would mean that the completion never ran.
    sheet->beginSheetModalForWindow(nullptr, [&answer](bool committed) { answer = committed; });
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    // A cancelled sheet also ends in false, so the single recorded error is what shows that the
    // commit was tried and failed.
    EXPECT_EQ(presenter->errors.size(), 1) << "the model's error is shown";
    // The edit takes effect as a whole or not at all: the first transaction could have been
    // renamed, yet it keeps "One" because the second failed.
    EXPECT_EQ(one->transaction()->title(), QStringLiteral("One")) << "the caller's context is unchanged";
    delete sheet;
    ORVMSheetPresenter::setShared(previous);
}
