// The detail screen's body of the scheduled-transaction assistant, filled as the step fills it: a
// bill with one category, scheduled income, a split transaction and a custom schedule. The repeat
// pop-up answers with the tag of the picked item; the pictures land in the build folder.
#include "Schedules/Views/ORVScheduledTemplateDetailView.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The choices are added before the type is set, since a pop-up that isn't editable ignores a text
// it has no item for. Each call appends to both pop-ups, so call it once for a view. The category,
// the repeat pattern and the end date's sentence are left to the tests.
void fill(ORVScheduledTemplateDetailView& view, const QString& payee, const QString& type, const QString& amount)
{
    view.payeeField()->setText(payee);
    view.sourceAccountPopUp()->addItems({QStringLiteral("Checking"), QStringLiteral("Visa")});
    view.transactionTypePopUp()->addItems({QStringLiteral("Deposit"), QStringLiteral("Withdrawal")});
    view.transactionTypePopUp()->setCurrentText(type);
    view.amountField()->setText(amount);
    view.dateField()->setDate(QDate(2026, 6, 15));
    // The width is at least 460 and the height is the hint's own, as 0 never wins against it: a
    // hint of 400 by 300 gives 460 by 300.
    view.resize(view.sizeHint().expandedTo(QSize(460, 0)));
}

TEST(ScheduledTemplateDetailViewTests, TheRepeatPopUpOffersTheSevenPatternsByTag)
{
    ORVScheduledTemplateDetailView view;
    QComboBox* popUp = view.repeatPopUp();
    ASSERT_EQ(popUp->count(), 7);
    // The tags run from 0 to 6 in the order of the items. The custom pattern's number is 7, one
    // past the last, so no item stands for it.
    for (int index = 0; index < popUp->count(); ++index)
        EXPECT_EQ(popUp->itemData(index).toInt(), index);
    QSignalSpy changed(&view, &ORVScheduledTemplateDetailView::repeatIntervalChanged);
    // Qt sends activated for a user's choice and not for setCurrentIndex, so the test emits the
    // signal itself to stand for a click on the third item.
    emit popUp->activated(2);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 2);

    // The custom pattern swaps the page and reads back as 7. Showing a standard pattern afterwards
    // must bring the standard page back, or the pop-up would stay hidden behind the custom text.
    view.showRepeatPattern(ORVScheduledTemplateDetailView::customPattern);
    EXPECT_EQ(view.shownSchedulesPage(), ORVScheduledTemplateDetailView::customSchedulesPage);
    EXPECT_EQ(view.shownRepeatPattern(), 7);
    view.showRepeatPattern(5);
    EXPECT_EQ(view.shownSchedulesPage(), ORVScheduledTemplateDetailView::standardSchedulesPage);
    EXPECT_EQ(view.shownRepeatPattern(), 5);
}

TEST(ScheduledTemplateDetailViewTests, TheButtonsAskForTheSchedulesAndTheLineItems)
{
    ORVScheduledTemplateDetailView view;
    // The spies are attached before the clicks, as they record only what is sent afterwards. A
    // size of exactly 1 also catches a button connected twice.
    QSignalSpy schedules(&view, &ORVScheduledTemplateDetailView::showMoreSchedules);
    QSignalSpy lineItems(&view, &ORVScheduledTemplateDetailView::showMoreLineItems);
    EXPECT_EQ(view.scheduleOptionsButton()->text(), QStringLiteral("Options..."));
    view.scheduleOptionsButton()->click();
    view.splitsButton()->click();
    EXPECT_EQ(schedules.size(), 1);
    EXPECT_EQ(lineItems.size(), 1);
}

TEST(ScheduledTemplateDetailViewTests, OneCategoryOrTheSentenceOfTheSplits)
{
    ORVScheduledTemplateDetailView view;
    // A new view starts with the single category, before either show method has been called.
    EXPECT_EQ(view.shownSplitsPage(), ORVScheduledTemplateDetailView::mainLineItemPage);
    EXPECT_EQ(view.splitsButton()->text(), QStringLiteral("Split..."));
    // One call changes three things together: the page, the button's title and the sentence. The
    // way back through showMainLineItem must restore the title too.
    view.showSplits(QStringLiteral("$100.00 split across 3 categories."));
    EXPECT_EQ(view.shownSplitsPage(), ORVScheduledTemplateDetailView::splitsPage);
    EXPECT_EQ(view.splitsButton()->text(), QStringLiteral("Edit..."));
    EXPECT_EQ(view.splitsDescriptionLabel()->text(), QStringLiteral("$100.00 split across 3 categories."));
    view.showMainLineItem();
    EXPECT_EQ(view.splitsButton()->text(), QStringLiteral("Split..."));
}

// The category's button keeps its place and width from "Split..." to "Edit..." and beside a
// sentence of the splits however long; a long sentence wraps and shows whole.
TEST(ScheduledTemplateDetailViewTests, TheSplitsButtonKeepsItsPlaceBesideAnySentence)
{
    ORVScheduledTemplateDetailView view;
    fill(view, QStringLiteral("Utilities"), QStringLiteral("Withdrawal"), QStringLiteral("100.00"));
    view.categoryField()->setText(QStringLiteral("Home"));
    // As tall as the assistant's screen, which leaves room under the fields.
    view.resize(460, 420);
    // The view is shown and exposed before anything is measured, so that the positions come from a
    // real layout at 460 by 420.
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Pending events run first and the layout is then activated, so a change of text or page has
    // taken effect before the measuring. The x is taken in the view's coordinates, which stay
    // comparable however deeply the button is nested. The y is left out, so the button may move
    // vertically.
    const auto place = [&view] {
        // An EXPECT, because an ASSERT returns without a value and can't stand in a lambda that
        // returns one.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        view.layout()->activate();
        QPushButton* button = view.splitsButton();
        return std::pair(button->mapTo(&view, QPoint()).x(), button->width());
    };
    // The reference is measured with the title "Split..." and one category; both sentences and the
    // way back are compared with it.
    const auto single = place();
    for (const QString& sentence :
         {QStringLiteral("$100.00 split across 3 categories."),
          QStringLiteral("$1,234,567.89 split across 12 categories: Rent, Groceries, Utilities, Insurance and eight more.")}) {
        SCOPED_TRACE(sentence.toStdString());
        view.showSplits(sentence);
        EXPECT_EQ(place(), single);
        QLabel* label = view.splitsDescriptionLabel();
        // heightForWidth gives the height the wrapped text needs at the label's present width, so
        // a smaller label would cut off its last lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the sentence shows whole";
        // The label's right edge, in the view's coordinates, may touch the button's left edge but
        // not pass it.
        EXPECT_LE(label->mapTo(&view, QPoint(label->width(), 0)).x(), single.first) << "the sentence stays left of the button";
    }
    // Taken after the loop, so the picture shows the second, longer sentence.
    EXPECT_FALSE(apptest::renderWidget(&view, QStringLiteral("Schedules/scheduled-detail-splits-long")).picture.isEmpty());
    view.showMainLineItem();
    EXPECT_EQ(place(), single);
}

TEST(ScheduledTemplateDetailViewTests, PicturesOfABillIncomeSplitsAndACustomSchedule)
{
    {
        // Each picture has a view of its own in its own block, so no pop-up items, page or text
        // carry over from the one before.
        ORVScheduledTemplateDetailView bill;
        fill(bill, QStringLiteral("Cafe"), QStringLiteral("Withdrawal"), QStringLiteral("45.00"));
        // Checking was added first and is the current item until this line picks the second
        // account.
        bill.sourceAccountPopUp()->setCurrentText(QStringLiteral("Visa"));
        bill.categoryField()->setText(QStringLiteral("Dining"));
        bill.endEffectiveDateLabel()->setText(QStringLiteral("This bill will repeat indefinitely."));
        EXPECT_FALSE(apptest::renderWidget(&bill, QStringLiteral("Schedules/scheduled-detail-bill")).picture.isEmpty());
    }
    {
        ORVScheduledTemplateDetailView income;
        fill(income, QStringLiteral("Payroll"), QStringLiteral("Deposit"), QStringLiteral("2,500.00"));
        income.categoryField()->setText(QStringLiteral("Salary"));
        // Pattern 2 is a standard one, so the repeat pop-up stays visible here, unlike in the
        // split picture below.
        income.showRepeatPattern(2);
        income.endEffectiveDateLabel()->setText(QStringLiteral("This scheduled income will repeat until 12/1/26."));
        EXPECT_FALSE(apptest::renderWidget(&income, QStringLiteral("Schedules/scheduled-detail-income")).picture.isEmpty());
    }
    {
        ORVScheduledTemplateDetailView split;
        fill(split, QStringLiteral("Utilities"), QStringLiteral("Withdrawal"), QStringLiteral("100.00"));
        split.showSplits(QStringLiteral("$100.00 split across 3 categories."));
        // Splits and a custom schedule are shown together, so this picture covers the second page
        // of both areas at once.
        split.showRepeatPattern(ORVScheduledTemplateDetailView::customPattern);
        split.endEffectiveDateLabel()->setText(QStringLiteral("This bill will repeat indefinitely."));
        EXPECT_FALSE(apptest::renderWidget(&split, QStringLiteral("Schedules/scheduled-detail-splits-custom")).picture.isEmpty());
    }
}

} // namespace
