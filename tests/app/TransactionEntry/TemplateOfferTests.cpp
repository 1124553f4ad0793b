// The register's offer before an inline commit: an edited payee of an imported transaction, with
// its import rule edited too, goes to the other recent imports the rule matches when the user
// says "Yes"; the offer can be switched off, and the commit goes on whatever the answer.
#include "app/AccountViews/EditingTestPage.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/RegisterTestBook.h"
#include "app/TransactionEntry/RegisterTestSource.h"
#include "app/TransactionEntry/RegisterTestView.h"

#include "TransactionEntry/Controllers/ORVTemplateOfferSheet.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Presenters/ORVLineItemTemplateOffer.h"
#include "TransactionEntry/Public/ORVLineItemDescriptor.h"

#include "Shell/Public/ORVApplicationDefaults.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

using namespace registertest;

namespace {

namespace Offer = ORVLineItemTemplateOffer;

// Answers the offer as a person would: ticks the box or not, then "Yes" or "No".
class TemplateOfferPresenter : public apptest::ScriptedPresenter {
public:
    // The defaults stand for the plain case, "Yes" with the box left clear. A test changes them
    // before it commits, because they are read at the moment the sheet is presented.
    bool answerYes = true;
    bool tickSuppression = false;
    // Where the sheet is to be rendered; while this is empty no rendering takes place.
    QString picture;
    // Gains one entry for each offer presented, so its size is how the tests count offers: 0 means
    // the user was not asked.
    QStringList messages;
    QStringList informativeTexts;
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        // The cast tells the offer from other sheets. Those go on to the scripted base class and
        // leave the lists here untouched, so the counts are of offers alone. The completion is
        // moved away on that path, which is why it has to return at once.
        auto* offer = qobject_cast<ORVTemplateOfferSheet*>(sheet);
        if (!offer) {
            apptest::ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
            return;
        }
        messages << offer->messageLabel()->text();
        informativeTexts << offer->informativeLabel()->text();
        // The box is set before the completion runs, since the answer is to be stored together
        // with the state of the box.
        offer->suppressionButton()->setChecked(tickSuppression);
        if (!picture.isEmpty())
            apptest::renderWidget(offer, picture);
        // The answer is given inside this call and not from the event loop. A commit that asks is
        // therefore finished when the call that started it returns, and commit() below depends on
        // that.
        completion(answerYes ? NSModalResponseOK : NSModalResponseCancel);
    }
};

// Shared bank details are what let one import rule match several imports. A test that wants a
// transaction the rule leaves alone passes other details instead.
constexpr const char* templateOfferDetails = "ACME HARDWARE 0042 SPRINGFIELD";

// A transaction imported at the given time with the given bank details.
ORVCAccountingLineItemRef templateOfferImport(Book& book, const char* amount, int dayOfMarch, const QString& title,
                                              const orv::Date& recorded, const char* details = templateOfferDetails)
{
    // The registered types are shared by the whole process. The list is read first and extended,
    // so types registered earlier stay, and the check keeps a second import from adding the same
    // type twice.
    const QString importType = QStringLiteral("TemplateOfferImport");
    QStringList types = ORVCAccountingLineItemSource::registeredImportSourceTypes().value_or(QStringList());
    if (!types.contains(importType))
        ORVCAccountingLineItemSource::registerImportSourceTypes(types << importType);
    const auto lineItem = book.book(book.checking, book.groceries, amount, day(dayOfMarch), title);
    // The title becomes part of the identifier, so imports with different titles in one book get
    // different ones: "ACME 1" gives "FITID-ACME 1".
    const auto source = lineItem->insertNewSourceForType(importType, QStringLiteral("FITID-%1").arg(title), recorded,
                                                         lineItem->transactionAmount(), QString::fromUtf8(details), 1, true);
    EXPECT_TRUE(source);
    // The expectation above records a failure but does not stop the function, so the null case
    // still has to be kept away from the next call.
    if (source) {
        // The same moment is used here as when the source was inserted, so the import has one
        // clear age.
        EXPECT_TRUE(source->setSourceTime(recorded));
    }
    return lineItem;
}

// A register over the checking account with a fixed "now" and the offer answered by a script.
struct TemplateOfferRegister {
    // Replaces things that outlive this object: the clock, the stored warning settings and the
    // shared presenter. The settings are cleared first, as a suppression left from an earlier test
    // would hide the offer.
    TemplateOfferRegister()
    {
        // The lambda holds this object and reads now at each call, so it must be taken out again
        // before the object goes.
        ORVLineItemTableClock::setClock([this] { return now; });
        orvRemoveWarningDialogSettings(orv::UserDefaults::standard());
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
    }
    // This body runs before the members are destroyed, so the presenter and the clock are put back
    // while the objects they refer to still exist. The settings are cleared again so that a ticked
    // box does not reach the next test.
    ~TemplateOfferRegister()
    {
        ORVMSheetPresenter::setShared(previousPresenter);
        orvRemoveWarningDialogSettings(orv::UserDefaults::standard());
        ORVLineItemTableClock::setClock({});
    }
    // Call this after the imports are made and before commit(), which needs the table created
    // here.
    void show()
    {
        EXPECT_TRUE(book.save());
        source = std::make_shared<Source>();
        // The rows are taken once, as one section. A line item booked after this is not in the
        // register.
        source->sections = {orderedLineItems(*book.checking)};
        source->editingContext = book.context;
        view = std::make_unique<View>(ORVLineItemStyleRegister, source);
    }
    // An edit of the line item, as the inline editor leaves it before its commit: the fields
    // changed, the template memorized with its import rule. Answers whether the commit went on.
    std::shared_ptr<ORVCAccountingTransactionEditor> edit(const ORVCAccountingLineItemRef& lineItem,
                                                          ORVCAccountingTransactionFieldOptions edited, const QString& newTitle)
    {
        auto editor = ORVCAccountingTransactionEditor::create();
        editor->beginEditingPrimaryAccountLineItem(lineItem);
        // An empty title leaves the payee as it is, for tests in which only the marks on the
        // fields matter.
        if (!newTitle.isEmpty())
            editor->setTitle(newTitle);
        // The marks are set by hand, apart from the values. A case can therefore say "the note was
        // edited" without a new note, and the offer is tested on the marks alone.
        editor->markFieldsUserEdited(edited);
        // The rule has to be asked for before the template is updated, because that update is what
        // creates it.
        editor->setCreateImportRule(true);
        orv::Error error;
        EXPECT_TRUE(editor->updateTransactionTemplateAndCreateIfNeeded(true, &error)) << error.debugDescription().toStdString();
        return editor;
    }
    // Runs the step before the commit; answers how many times the commit was let go on.
    int commit(const std::shared_ptr<ORVCAccountingTransactionEditor>& editor, const ORVCAccountingLineItemRef& lineItem)
    {
        // A count and not a flag: 0 shows that the commit was refused or never answered, 2 that it
        // was let go on twice. The tests expect exactly 1.
        int proceeded = 0;
        // Calls the register's step directly, with no controller behind it. The callback refers to
        // a local variable, so it has to run before this function returns; the presenter's
        // immediate answer sees to that.
        view->table->lineItemTableControllerWillCommitChangesInEditor(nullptr, editor, view->table->indexPathForRowOfLineItem(lineItem),
                                                                      [&proceeded](bool proceed) { proceeded += proceed ? 1 : 0; });
        return proceeded;
    }

    // Tests count import times back from this moment, for example 3600 seconds for an hour ago.
    orv::Date now = day(20);
    // The order of these members matters: they are destroyed from the last to the first, so the
    // view goes before its source, and both before the book they show.
    Book book;
    std::shared_ptr<Source> source;
    std::unique_ptr<View> view;
    std::shared_ptr<TemplateOfferPresenter> presenter = std::make_shared<TemplateOfferPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
};

QString templateOfferTitle(const ORVCAccountingLineItemRef& lineItem)
{
    return lineItem->transaction()->title();
}

} // namespace

// Five imports take four parts: the one edited, two that should follow it, one with the same
// details but too old, and one recent but with other details. The last two show that age and rule
// must both fit.
TEST(LineItemTemplateOffer, AnEditedPayeeGoesToTheOtherRecentMatchesOnYes)
{
    TemplateOfferRegister reg;
    const orv::Date hourAgo = reg.now.addingTimeInterval(-3600);
    const auto edited = templateOfferImport(reg.book, "-12", 18, QStringLiteral("ACME HARDW 0042"), hourAgo);
    const auto first = templateOfferImport(reg.book, "-30", 17, QStringLiteral("ACME HW #42"), hourAgo);
    const auto second = templateOfferImport(reg.book, "-7.50", 16, QStringLiteral("ACME SPRINGFIELD"), reg.now.addingTimeInterval(-7200));
    // Two days are 172800 seconds. For day(20) the limit checked in TheTexts is day(19), so this
    // import falls before it, while those of one and two hours ago fall after it.
    const auto older = templateOfferImport(reg.book, "-9", 10, QStringLiteral("ACME OLD"), reg.now.addingTimeInterval(-2 * 86400));
    const auto other = templateOfferImport(reg.book, "-5", 15, QStringLiteral("CAFE"), hourAgo, "CORNER CAFE 77");
    orv::Error error;
    // Only this match gets a note of its own, to show at the end that the change passes it over as
    // the message promises.
    ASSERT_TRUE(first->transaction()->setNote(QStringLiteral("keep this note"), &error));
    reg.show();
    reg.presenter->picture = QStringLiteral("TransactionEntry/register-template-offer");

    // The sheet describes the line items as they were before the change.
    const QString firstBefore = ORVLineItemDescriptor::simpleDescriptionForLineItem(*first);
    const QString secondBefore = ORVLineItemDescriptor::simpleDescriptionForLineItem(*second);
    const auto editor = reg.edit(edited, ORVCAccountingTransactionFieldTitle, QStringLiteral("Acme Hardware"));
    // Stops the test here if no rule was made, as the offer finds the other transactions by that
    // rule.
    ASSERT_TRUE(editor->editedImportTemplateSelector()) << "the edit made the import rule";
    EXPECT_EQ(reg.commit(editor, edited), 1);
    ASSERT_EQ(reg.presenter->messages.size(), 1);
    EXPECT_EQ(reg.presenter->messages.first(),
              QStringLiteral(
                  "Do you want to apply this change to the other 2 transactions like this one? The transaction note won't be changed."));
    // In the register's order (newest first): the 17th, then the 16th.
    ASSERT_GE(reg.presenter->informativeTexts.size(), 1) << "the offer's text first";
    EXPECT_EQ(reg.presenter->informativeTexts.first(), QStringLiteral("The transactions are:\n%1\n%2").arg(firstBefore, secondBefore));
    EXPECT_EQ(templateOfferTitle(first), QStringLiteral("Acme Hardware"));
    EXPECT_EQ(templateOfferTitle(second), QStringLiteral("Acme Hardware"));
    EXPECT_EQ(templateOfferTitle(older), QStringLiteral("ACME OLD")) << "imported two days before: not offered";
    EXPECT_EQ(templateOfferTitle(other), QStringLiteral("CAFE")) << "the rule does not match it";
    EXPECT_EQ(first->transaction()->note(), QStringLiteral("keep this note"));
    // The edited transaction is -12, so an amount carried over with the payee would show here.
    EXPECT_EQ(first->accountAmount(), dec("-30")) << "the amount stays";
    EXPECT_EQ(second->accountAmount(), dec("-7.50"));
}

TEST(LineItemTemplateOffer, AtMostThreeAreListedAndAllChangeOnYes)
{
    TemplateOfferRegister reg;
    const orv::Date hourAgo = reg.now.addingTimeInterval(-3600);
    const auto edited = templateOfferImport(reg.book, "-12", 19, QStringLiteral("ACME 0"), hourAgo);
    QList<ORVCAccountingLineItemRef> others;
    // The four go on days 18, 17, 16 and 15 but share one import time, so the day settles their
    // order and none is left out for its age.
    for (int n = 1; n <= 4; ++n)
        others << templateOfferImport(reg.book, "-1", 19 - n, QStringLiteral("ACME %1").arg(n), hourAgo);
    reg.show();
    EXPECT_EQ(reg.commit(reg.edit(edited, ORVCAccountingTransactionFieldTitle, QStringLiteral("Acme Hardware")), edited), 1);
    ASSERT_EQ(reg.presenter->messages.size(), 1);
    EXPECT_TRUE(reg.presenter->messages.first().contains(QStringLiteral("the other 4 transactions")));
    ASSERT_GE(reg.presenter->informativeTexts.size(), 1) << "the offer's text first";
    const QStringList listed = reg.presenter->informativeTexts.first().split(QLatin1Char('\n'));
    // One heading and three descriptions make 4 lines, although 4 transactions are offered and the
    // message counts them all.
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(listed.first(), QStringLiteral("The first 3 transactions are:"));
    // The loop includes the fourth one, which the text did not list.
    for (const auto& lineItem : others)
        EXPECT_EQ(templateOfferTitle(lineItem), QStringLiteral("Acme Hardware"));
}

TEST(LineItemTemplateOffer, NoLeavesTheOthersAndTheSuppressionIsKept)
{
    TemplateOfferRegister reg;
    const orv::Date hourAgo = reg.now.addingTimeInterval(-3600);
    const auto edited = templateOfferImport(reg.book, "-12", 18, QStringLiteral("ACME A"), hourAgo);
    const auto other = templateOfferImport(reg.book, "-30", 17, QStringLiteral("ACME B"), hourAgo);
    reg.show();

    // "No" with the box ticked: nothing else changes, later edits are not asked about.
    reg.presenter->answerYes = false;
    reg.presenter->tickSuppression = true;
    EXPECT_EQ(reg.commit(reg.edit(edited, ORVCAccountingTransactionFieldTitle, QStringLiteral("Acme Hardware")), edited), 1);
    EXPECT_EQ(reg.presenter->messages.size(), 1);
    EXPECT_EQ(templateOfferTitle(other), QStringLiteral("ACME B"));
    // The ticked box counts with "No" as well: the suppression is stored whatever the answer was.
    EXPECT_TRUE(orvSuppressWarningDialogForSetting(orv::UserDefaults::standard(), Offer::suppressionSetting));
    // A new payee makes this a real second edit. The commit still goes on once, so a suppressed
    // offer must not hold it up.
    EXPECT_EQ(reg.commit(reg.edit(edited, ORVCAccountingTransactionFieldTitle, QStringLiteral("Acme Tools")), edited), 1);
    EXPECT_EQ(reg.presenter->messages.size(), 1) << "suppressed: no second offer";
    EXPECT_EQ(templateOfferTitle(other), QStringLiteral("ACME B"));

    // Switched on again, a "Yes" with the box clear stores that it is on.
    orvSetSuppressWarningDialog(orv::UserDefaults::standard(), false, Offer::suppressionSetting);
    reg.presenter->answerYes = true;
    reg.presenter->tickSuppression = false;
    EXPECT_EQ(reg.commit(reg.edit(edited, ORVCAccountingTransactionFieldTitle, QStringLiteral("Acme Supplies")), edited), 1);
    // The count runs from the start of the test: one offer from the first edit, none from the
    // second, one now.
    EXPECT_EQ(reg.presenter->messages.size(), 2);
    // Goes straight from "ACME B" to the newest payee, since neither of the two edits before
    // reached it.
    EXPECT_EQ(templateOfferTitle(other), QStringLiteral("Acme Supplies"));
    EXPECT_FALSE(orvSuppressWarningDialogForSetting(orv::UserDefaults::standard(), Offer::suppressionSetting));
}

TEST(LineItemTemplateOffer, OnlyPayeeSplitAndTypeEditsAsk)
{
    struct Case {
        const char* name;
        // A set of bits, so one case can mark several fields; "payee and note" shows that one
        // asking field among others is enough.
        ORVCAccountingTransactionFieldOptions edited;
        bool asks;
    };
    const QList<Case> cases{
        {"note", ORVCAccountingTransactionFieldNote, false},
        {"amount", ORVCAccountingTransactionFieldAmount, false},
        {"check number", ORVCAccountingTransactionFieldTransactionNumber, false},
        {"nothing", 0, false},
        {"split lines", ORVCAccountingTransactionFieldLineItems, true},
        {"transaction type", ORVCAccountingTransactionFieldTransactionType, true},
        {"payee and note", ORVCAccountingTransactionFieldTitle | ORVCAccountingTransactionFieldNote, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new register for each case starts with no messages, no stored suppression and no rule
        // left by the case before.
        TemplateOfferRegister reg;
        const orv::Date hourAgo = reg.now.addingTimeInterval(-3600);
        const auto edited = templateOfferImport(reg.book, "-12", 18, QStringLiteral("ACME A"), hourAgo);
        // Gives the offer something to find. Without a second match, no message would prove
        // nothing about the kind of edit.
        templateOfferImport(reg.book, "-30", 17, QStringLiteral("ACME B"), hourAgo);
        reg.show();
        reg.presenter->answerYes = false;
        EXPECT_EQ(reg.commit(reg.edit(edited, c.edited, QString()), edited), 1) << "the edit is committed in every case";
        EXPECT_EQ(reg.presenter->messages.size(), c.asks ? 1 : 0);
    }
    // No editor (a register without the inline editor's model) goes straight on.
    TemplateOfferRegister reg;
    // The registers of the loop are gone by now and have put back the clock and presenter, so this
    // one starts afresh.
    const auto lineItem = templateOfferImport(reg.book, "-12", 18, QStringLiteral("ACME A"), reg.now);
    reg.show();
    EXPECT_EQ(reg.commit(nullptr, lineItem), 1);
    EXPECT_TRUE(reg.presenter->messages.isEmpty());
}

TEST(LineItemTemplateOffer, TheTexts)
{
    // The count of one takes the singular "transaction", though the number itself is still written
    // out.
    EXPECT_EQ(Offer::messageText(1),
              QStringLiteral(
                  "Do you want to apply this change to the other 1 transaction like this one? The transaction note won't be changed."));
    // The texts need neither a register nor a presenter, only line items to describe.
    Book book;
    const auto one = book.book(book.checking, book.groceries, "-1", day(1), "One");
    const auto two = book.book(book.checking, book.groceries, "-2", day(2), "Two");
    const auto three = book.book(book.checking, book.groceries, "-3", day(3), "Three");
    const QString d1 = ORVLineItemDescriptor::simpleDescriptionForLineItem(*one);
    const QString d2 = ORVLineItemDescriptor::simpleDescriptionForLineItem(*two);
    const QString d3 = ORVLineItemDescriptor::simpleDescriptionForLineItem(*three);
    EXPECT_EQ(Offer::informativeText({one}), QStringLiteral("The transaction is:\n") + d1);
    EXPECT_EQ(Offer::informativeText({one, two}), QStringLiteral("The transactions are:\n%1\n%2").arg(d1, d2));
    // The first line item is repeated just to make a fourth entry; the list is cut after three, so
    // the repeat does not appear.
    EXPECT_EQ(Offer::informativeText({one, two, three, one}), QStringLiteral("The first 3 transactions are:\n%1\n%2\n%3").arg(d1, d2, d3));
    // Makes sure that a description names its transaction, as the comparisons above would also
    // hold for empty ones.
    EXPECT_TRUE(d1.contains(QStringLiteral("One")));
    // The limit for recent imports lies one day before the time given.
    EXPECT_EQ(Offer::markDateForImportBadging(day(20)), day(19));
}

namespace {

// The offer's fixture in the program's own editing path: the checking page of the inline
// editor's tests, its four rows imported with the same bank details (the first two days before).
struct TemplateOfferPage {
    // The fixture is a member and so already built here, with its four rows; only their import
    // sources are still to be added.
    TemplateOfferPage()
    {
        ORVLineItemTableClock::setClock([] { return day(5); });
        orvRemoveWarningDialogSettings(orv::UserDefaults::standard());
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        const QString importType = QStringLiteral("TemplateOfferImport");
        QStringList types = ORVCAccountingLineItemSource::registeredImportSourceTypes().value_or(QStringList());
        if (!types.contains(importType))
            ORVCAccountingLineItemSource::registerImportSourceTypes(types << importType);
        for (int n = 1; n <= 4; ++n) {
            const auto lineItem = fixture.storedLineItem(QStringLiteral("Shop %1").arg(n));
            // With the clock at day(5), row 1 is two days old and rows 2 to 4 are 2, 3 and 4 hours
            // old, so only row 1 falls before the limit of one day.
            const orv::Date recorded = n == 1 ? day(3) : day(5).addingTimeInterval(-3600.0 * n);
            const auto source =
                lineItem->insertNewSourceForType(importType, QStringLiteral("FITID-%1").arg(n), recorded, lineItem->transactionAmount(),
                                                 QString::fromUtf8(templateOfferDetails), 1, true);
            EXPECT_TRUE(source && source->setSourceTime(recorded));
        }
        // The sources are saved before the page is laid out, so the edit starts from a book with
        // nothing pending.
        EXPECT_TRUE(fixture.book.save());
        fixture.layout();
    }
    ~TemplateOfferPage()
    {
        ORVMSheetPresenter::setShared(previousPresenter);
        orvRemoveWarningDialogSettings(orv::UserDefaults::standard());
        ORVLineItemTableClock::setClock({});
    }
    QStringList titles()
    {
        QStringList found;
        for (int n = 1; n <= 4; ++n) {
            // Goes by position and not by title, because the titles are what the edit changes.
            const auto lineItem = fixture.rows.at(n - 1);
            found << lineItem->transaction()->title();
        }
        return found;
    }

    editingtest::EditingTestsPage fixture;
    std::shared_ptr<TemplateOfferPresenter> presenter = std::make_shared<TemplateOfferPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
};

} // namespace

TEST(LineItemTemplateOffer, TheInlineEditorsSaveAsksAndCommitsWithTheOtherChanges)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TemplateOfferPage offer;
        offer.presenter->answerYes = yes;
        editingtest::EditingTestsPage& page = offer.fixture;
        const auto edited = page.storedLineItem(QStringLiteral("Shop 4"));
        // The line item is turned into an index path and then into a row of the table, as the
        // click needs a row on the screen.
        page.doubleClickRow(page.table().table()->rowIndexForIndexPath(page.table().indexPathForRowOfLineItem(edited)));
        ORVTransactionEditorView* editor = page.editor();
        ASSERT_TRUE(editor && page.controller().isEditingTransaction());
        editingtest::EditingTestsPage::type(editor->payeeField(), QStringLiteral("Corner Grocer"));
        ASSERT_TRUE(editor->createImportRuleCheckBox()->isVisibleTo(editor)) << "an imported transaction offers its import rule";
        // The rule made from this box is what the offer matches the other rows with.
        editor->createImportRuleCheckBox()->setChecked(true);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // The save may end only after more events have run, so the test waits until the controller
        // has left its editing state before it looks at the result.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return !page.controller().isEditingTransaction(); })) << "the edit is committed";
        page.layout();
        ASSERT_EQ(offer.presenter->messages.size(), 1);
        // Rows 2 and 3 are the two: row 4 is the one being edited and row 1 was imported too
        // early.
        EXPECT_TRUE(offer.presenter->messages.first().contains(QStringLiteral("the other 2 transactions")));
        EXPECT_FALSE(page.book.moc()->hasChanges()) << "saved, with the other changes when there were any";
        const QString others = yes ? QStringLiteral("Corner Grocer") : QString();
        // Only the middle rows depend on the answer. Row 1 keeps its title in both runs and row 4
        // has the new payee in both.
        EXPECT_EQ(offer.titles(),
                  (QStringList{QStringLiteral("Shop 1"), yes ? others : QStringLiteral("Shop 2"), yes ? others : QStringLiteral("Shop 3"),
                               QStringLiteral("Corner Grocer")}));
    }
}
