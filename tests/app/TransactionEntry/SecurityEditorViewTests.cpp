// The inline editor on an investment account: the security lines each type shows, their places
// on the grid, the price field and its popover, the income category's line, the lot popover, and a
// sale entered with specific lots end to end. Pictures of each state go to the build folder.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/SecurityEntryTestBook.h"

#include "Investments/Controllers/ORVSecurityEditorController.h"
#include "Investments/ORVInvestmentsModule.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "TransactionEntry/Controllers/ORVTransactionEditorCostBasisMehodViewController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorFieldControllers.h"
#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "TransactionEntry/Views/ORVTransactionEditorColumnLayout.h"
#include "TransactionEntry/Views/ORVTransactionEditorLineViews.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"
#include "TransactionEntry/Views/ORVTransactionSecuirtyPriceEditField.h"
#include "TransactionEntry/Views/ORVTransactionSecurityEditorLines.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using registertest::day;
using registertest::dec;

namespace {

// An editor view in a window of its own with both hosts' field controllers, on a security book.
struct SecurityEditorHost {
    // Builds the window, the editor view and its field controllers, and puts a scripted presenter
    // in place of the shared one, so alerts are recorded and answered without a person. No
    // transaction is open yet; a test makes its trades in the book first and then calls open().
    explicit SecurityEditorHost(int width = 800) : width(width)
    {
        // The window is 40 points wider than the editor because fit() places the editor 20 points
        // from the left edge, which leaves 20 on the right.
        window.resize(width + 40, 460);
        // The security field's completion is the investments module's, lent when it registers.
        ORVApplicationEnvironment environment;
        ORVInvestmentsModule::registerModule(environment);
        // The window is the editor's parent and deletes it, so the editor is held as a plain
        // pointer.
        editor = new ORVTransactionEditorView(&window);
        controllers = std::make_unique<ORVTransactionEditorFieldControllers>(editor, &presenter);
        // The sheet presenter is shared by the whole program. The one replaced here is kept, so
        // that the destructor can put it back for the tests that follow.
        alertsBefore = ORVMSheetPresenter::setShared(alerts);
    }
    // The order matters. The view lets go of the presenter before the edit ends, then the
    // controllers go, which hold pointers to both. The shared sheet presenter is put back last, so
    // an alert raised while closing still reaches the scripted one.
    ~SecurityEditorHost()
    {
        editor->setPresenter(nullptr);
        presenter.endEditing();
        controllers.reset();
        ORVMSheetPresenter::setShared(alertsBefore);
    }

    // Opens a line item the way the register does: the edit begins in the presenter before the
    // view and the controllers are told of it. Pass false for existing when the row is new; the
    // flag goes to the presenter and also decides which field is selected first.
    void open(const ORVCAccountingLineItemRef& lineItem, bool existing = true)
    {
        presenter.beginEditing(lineItem, existing);
        editor->setPresenter(&presenter);
        controllers->beginEditing();
        editor->refreshFields();
        // The size is taken after the fields are refreshed, because the editor's height depends on
        // the lines shown for the transaction's type.
        fit();
        window.show();
        editor->selectFirstField(existing);
        // Some of the work is posted to the event queue, so it has to run before a test looks at
        // focus or text.
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }
    // Must be called again whenever the set of lines changes. The window never gets narrower but
    // its height is worked out anew: an editor 300 high, placed at 20, gives a window of 520 and
    // so 200 points free below it.
    void fit()
    {
        editor->setGeometry(20, 20, width, editor->sizeHint().height());
        window.resize(std::max(window.width(), width + 40), std::max(460, editor->sizeHint().height() + 220));
    }
    // Describes the visible structure in reading order: the type's lines, "|" if the separator is
    // shown, the lines below it, and at last the number of split rows. A bought security paid by
    // transfer ends with "|" and "rows:1".
    QStringList lineNames() const
    {
        QStringList names;
        for (QWidget* line : editor->transactionTypeViews())
            names.append(line->objectName());
        if (editor->showsSeparator())
            names.append(QStringLiteral("|"));
        for (QWidget* line : editor->linesBelowSeparator())
            names.append(line->objectName());
        names.append(QStringLiteral("rows:%1").arg(editor->splitRows().size()));
        return names;
    }
    // Types into a field as a person does and ends its editing.
    static void type(QLineEdit* field, const QString& text)
    {
        // The old content is selected so that the typed text replaces it, and Tab moves the focus
        // on, which ends the editing and writes the value. An empty text types nothing and
        // therefore does not clear the field.
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    int width;
    // Members are destroyed in reverse order, so the book outlives the window, the editor and the
    // presenter that work on its line items.
    securitytest::Book book;
    QWidget window;
    ORVTransactionEditorView* editor = nullptr;
    // The presenter is destroyed before the window and thus before the editor view inside it. That
    // is why the destructor first takes it away from the view.
    ORVTransactionEditorPresenter presenter;
    std::unique_ptr<ORVTransactionEditorFieldControllers> controllers;
    std::shared_ptr<apptest::ScriptedPresenter> alerts = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> alertsBefore;
};

} // namespace

TEST(SecurityEditorView, TheLinesFollowTheTypeAndTheDistribution)
{
    const QString selection = QStringLiteral("security-selection-line");
    const QString exchange = QStringLiteral("security-exchange-line");
    const QString basis = QStringLiteral("security-cost-basis-line");
    const QString distribution = QStringLiteral("security-distribution-line");
    const QString move = QStringLiteral("security-move-value-line");
    const QString income = QStringLiteral("security-income-line");
    const QString bar = QStringLiteral("|");
    const struct {
        const char* picture;
        qint64 baseType;
        // 0 stands for a type without a distribution line and skips the checks of its pop-up. 1 is
        // the cash distribution that the trade already has; higher numbers are chosen through the
        // pop-up.
        qint64 distribution;
        QStringList lines;
    } cases[] = {
        {"security-buy", 100, 1, {selection, exchange, distribution, QStringLiteral("rows:0")}},
        {"security-buy-transfer", 100, 2, {selection, exchange, distribution, bar, QStringLiteral("rows:1")}},
        {"security-sell", 101, 1, {selection, exchange, basis, distribution, QStringLiteral("rows:0")}},
        {"security-shares-moved-out", 211, 0, {selection, move, basis, QStringLiteral("rows:0")}},
        {"security-dividend-cash", 301, 1, {selection, income, distribution, QStringLiteral("rows:0")}},
        {"security-dividend-reinvested", 301, 3, {selection, income, distribution, bar, exchange, QStringLiteral("rows:0")}},
    };
    for (const auto& c : cases) {
        // A new host for each case gives it an empty book, so the trades and focus of one picture
        // cannot show up in the next.
        SecurityEditorHost host;
        // The values follow the type: sold or moved-out shares are negative, income types have an
        // income of 30 in place of a price, and the plain buy alone carries a commission.
        const auto lineItem =
            host.book.trade(host.book.acme,
                            {c.baseType, 4, c.baseType == 211 || c.baseType == 101 ? "-4" : "10", c.baseType >= 300 ? nullptr : "12",
                             c.baseType == 100 ? "-1" : nullptr, c.baseType >= 300 ? "30" : nullptr});
        // This buy is entered second but dated day 1, before the trade on day 4. It provides the
        // 20 shares from which the sale and the move out take their 4.
        host.book.trade(host.book.acme, {100, 1, "20", "10"});
        ASSERT_TRUE(host.book.save());
        host.open(lineItem);
        if (c.distribution > 1) {
            QComboBox* popUp = host.editor->securityDistributionLine()->distributionSelectionPopUpButton();
            const int index = popUp->findData(c.distribution);
            ASSERT_GE(index, 0) << c.picture;
            popUp->setCurrentIndex(index);
            // Qt emits activated() only when a person picks an entry, not for setCurrentIndex(),
            // so the test sends it itself. Without it the pop-up would show the new distribution
            // while the model kept the old one.
            emit popUp->activated(index);
            // The transfer and reinvest distributions add lines below the separator, so the editor
            // needs its new height before the picture is taken.
            host.fit();
        }
        EXPECT_EQ(host.lineNames(), c.lines) << c.picture;
        EXPECT_TRUE(host.editor->titleLine()->isHidden()) << c.picture;
        if (c.distribution > 0) {
            QComboBox* popUp = host.editor->securityDistributionLine()->distributionSelectionPopUpButton();
            // The pop-up is compared with the model and not with the table, so a choice that
            // changed the control but did not reach the transaction fails here.
            EXPECT_EQ(popUp->currentData().toLongLong(), host.presenter.transactionEditor()->securityDistributionType())
                << "the model's current distribution is selected: " << c.picture;
        }
        // An existing security transaction starts at its security.
        EXPECT_EQ(QApplication::focusWidget(), host.editor->securitySelectionLine()->securityField()) << c.picture;
        EXPECT_EQ(host.editor->securitySelectionLine()->securityField()->text(), QStringLiteral("Acme Corporation")) << c.picture;
        EXPECT_TRUE(host.editor->securitySelectionLine()->infoButton()->toolTip().startsWith(QStringLiteral("Acme Corporation (ACME)")))
            << c.picture;
        apptest::renderWidget(&host.window, QStringLiteral("TransactionEntry/%1").arg(QString::fromUtf8(c.picture)));
    }
}

TEST(SecurityEditorView, ABuyShowsItsValuesAndTakesTypedOnes)
{
    // 580 is the narrow width that the grid test below also uses; the picture shows whether the
    // values still fit.
    SecurityEditorHost host(580);
    // Commissions are stored as the cash they take (negative).
    const auto buy = host.book.trade(host.book.acme, {100, 2, "10", "5", "-1"});
    ASSERT_TRUE(host.book.save());
    host.open(buy);
    ORVTransactionSecurityExchangeEditorView* line = host.editor->securityExchangeLine();
    EXPECT_EQ(line->sharesField()->text(), QStringLiteral("10"));
    EXPECT_EQ(line->commissionField()->text(), QStringLiteral("1"));
    // The cost includes the commission: 10 × 5 + 1 = 51. The stored commission is -1, but its
    // field shows it without the sign.
    EXPECT_EQ(line->shareCostField()->text(), QStringLiteral("51"));
    EXPECT_TRUE(line->shareIncomeField()->text().isEmpty());
    // Leaving the price field writes 7 and refreshes the line, so the cost becomes 10 × 7 + 1 = 71
    // without touching its own field.
    SecurityEditorHost::type(line->pricePerShareField(), QStringLiteral("7"));
    EXPECT_EQ(*securitytest::Book::dataOf(buy)->pricePerShare(), dec("7")) << "a simple price is typed and stored";
    EXPECT_EQ(line->shareCostField()->text(), QStringLiteral("71")) << "the field shows the model's value after editing";
    apptest::renderWidget(&host.window, QStringLiteral("TransactionEntry/security-buy-580"));
}

TEST(SecurityEditorView, TheExchangeLinesLabelsFitBetweenItsFields)
{
    // Both widths are tried with and without the exchange-rate columns, because those columns move
    // the others and the labels have to fit in all four cases.
    for (const int width : {580, 800}) {
        for (const bool rates : {false, true}) {
            ORVTransactionSecurityExchangeEditorView line;
            line.resize(width, ORVTransactionSecurityLineView::lineHeight);
            line.setLayoutWithExchangeRates(rates);
            // Qt may hold back the resize event of a hidden widget until it is shown, so the
            // positions are read after show().
            line.show();
            ORVTransactionEditorColumnLayout grid;
            // The expected places come from the same column function that the editor's grid uses,
            // with the same width. The security lines thereby stay under the register's columns if
            // the column widths change.
            ORVTransactionEditorCalculateColumnLayout(&grid, rates, width);
            const int gap = int(grid.decreaseColumn.x - grid.tagColumn.maxX());
            ASSERT_EQ(gap, 21) << width << rates;
            ASSERT_EQ(int(grid.memoColumn.x - grid.categoryColumn.maxX()), 8) << width << rates;
            // 13 points short: 7 from the left field, 6 from the right one.
            EXPECT_EQ(line.sharesField()->geometry(), QRect(int(grid.categoryColumn.x), 2, int(grid.categoryColumn.width) - 7, 21))
                << width << rates;
            // QRect::right() is the last point inside the rectangle, x + width - 1, so one is
            // added to get the first point after the field.
            EXPECT_EQ(line.atLabel()->x(), line.sharesField()->geometry().right() + 1);
            // The columns leave just 8 points between them. With the 7 taken from the shares field
            // and the 6 from the price field the label gets 8 + 7 + 6 = 21, the same width as the
            // gap before the decrease column.
            EXPECT_EQ(line.atLabel()->width(), gap) << width << rates;
            EXPECT_EQ(line.pricePerShareField()->x(), int(grid.memoColumn.x) + 6) << width << rates;
            // The price field gives way at its right end as well: it stops 15 points before the
            // tag column, and a label of 21 then reaches to 6 points inside that column, where the
            // commission begins.
            EXPECT_EQ(line.pricePerShareField()->geometry().right() + 1 + gap, int(grid.tagColumn.x) + 6) << width << rates;
            EXPECT_EQ(line.plusLabel()->width(), gap);
            EXPECT_EQ(line.commissionField()->x(), int(grid.tagColumn.x) + 6);
            EXPECT_EQ(line.commissionField()->geometry().right() + 1, int(grid.tagColumn.maxX())) << "it ends at the tag column's end";
            EXPECT_EQ(line.equalLabel()->x(), int(grid.tagColumn.maxX()));
            // The label starts at the tag column's end and is 21 + 6 = 27 wide, so it reaches 6
            // points past the start of the decrease column.
            EXPECT_EQ(line.equalLabel()->width(), gap + 6);
            EXPECT_EQ(line.shareCostField()->geometry(), QRect(int(grid.decreaseColumn.x), 2, int(grid.decreaseColumn.width), 21));
            EXPECT_EQ(line.shareIncomeField()->geometry(), QRect(int(grid.increaseColumn.x), 2, int(grid.increaseColumn.width), 21));
        }
    }
}

TEST(SecurityEditorView, TheSelectionAndMoveValueLinesStandOnTheGrid)
{
    for (const bool rates : {false, true}) {
        ORVTransactionEditorColumnLayout grid;
        ORVTransactionEditorCalculateColumnLayout(&grid, rates, 700);
        ORVTransactionSecuritySelectionEditorView selection;
        selection.resize(700, ORVTransactionSecurityLineView::lineHeight);
        selection.setLayoutWithExchangeRates(rates);
        selection.show();
        const QRect info = selection.infoButton()->geometry();
        const QRect field = selection.securityField()->geometry();
        // The security field spans from the category column to the end of the tag column, since
        // this line has no memo or tag of its own.
        EXPECT_EQ(field, QRect(int(grid.categoryColumn.x), 2, int(grid.tagColumn.maxX() - grid.categoryColumn.x), 21));
        EXPECT_EQ(info.right() + 1 + 5, field.x()) << "5 points left of the security field";
        // The field row's centre is at 2 + 10.5 = 12.5. A button with an even height on whole
        // coordinates can only come to 12 or 13, hence the tolerance of half a point.
        EXPECT_LE(std::abs((info.y() + info.height() / 2.0) - (2 + 21 / 2.0)), 0.5) << "centred on the field row";
        // Without adjustment fields the amount columns stay empty; with them both show.
        EXPECT_TRUE(selection.decreasedSecurityAmountField()->isHidden());
        EXPECT_TRUE(selection.increasedSecurityAmountField()->isHidden());
        // The fields are switched on after the line is already laid out and shown, which proves
        // that they get their places without another resize.
        selection.setShowSecurityAdjustmentFields(true);
        EXPECT_FALSE(selection.decreasedSecurityAmountField()->isHidden());
        EXPECT_EQ(selection.decreasedSecurityAmountField()->geometry(),
                  QRect(int(grid.decreaseColumn.x), 2, int(grid.decreaseColumn.width), 21));
        EXPECT_EQ(selection.increasedSecurityAmountField()->geometry(),
                  QRect(int(grid.increaseColumn.x), 2, int(grid.increaseColumn.width), 21));

        ORVTransactionSecurityMoveValueEditorView move;
        move.resize(700, ORVTransactionSecurityLineView::lineHeight);
        move.setLayoutWithExchangeRates(rates);
        move.show();
        // The label takes the room that the security field has in the selection line, and the two
        // value fields stand in the same amount columns, so the lines align when they are shown
        // below each other.
        EXPECT_EQ(move.valueLabel()->x(), int(grid.categoryColumn.x));
        EXPECT_EQ(move.valueLabel()->width(), int(grid.tagColumn.maxX() - grid.categoryColumn.x));
        EXPECT_EQ(move.valueOutField()->geometry(), QRect(int(grid.decreaseColumn.x), 2, int(grid.decreaseColumn.width), 21));
        EXPECT_EQ(move.valueInField()->geometry(), QRect(int(grid.increaseColumn.x), 2, int(grid.increaseColumn.width), 21));
    }
}

TEST(SecurityEditorView, ABondsPriceIsEditedInThePopover)
{
    SecurityEditorHost host;
    const auto buy = host.book.trade(host.book.bond, {100, 2, "2", "0.985"});
    ASSERT_TRUE(host.book.save());
    host.open(buy);
    ORVTransactionSecurityExchangeEditorView* line = host.editor->securityExchangeLine();
    ORVTransactionSecuirtyPriceEditField* price = line->pricePerShareField();
    // A bond has a price made of two values. The field shows them as one text and leaves the
    // editing to its popover.
    ASSERT_TRUE(price->hasCompoundValue());
    EXPECT_TRUE(price->text().startsWith(QStringLiteral("98.5 PAR "))) << price->text().toStdString();
    EXPECT_FALSE(price->isPopoverShown());

    // Tab from the shares: the popover's first field; Shift-Tab from the commission: its second.
    line->sharesField()->setFocus(Qt::OtherFocusReason);
    // Tab is sent to the shares field rather than setting the focus directly, because the popover
    // picks its first or last field by the direction from which the focus arrives.
    QTest::keyClick(line->sharesField(), Qt::Key_Tab);
    ASSERT_TRUE(price->isPopoverShown());
    EXPECT_EQ(QApplication::focusWidget(), price->popoverField(1));
    EXPECT_EQ(price->popoverField(1)->text(), QStringLiteral("98.5"));
    // The no-break space and the group separator depend on the locale, so they are removed from
    // the copy that text() returns before comparing.
    EXPECT_EQ(price->popoverField(2)->text().remove(QChar(0x00A0)).remove(QLatin1Char(',')), QStringLiteral("$1000.00"));
    // The price of one bond is shown under them, never focused.
    ASSERT_TRUE(price->popoverField(5));
    EXPECT_EQ(price->popoverField(5)->text().remove(QChar(0x00A0)), QStringLiteral("$985.00")) << "0.985 of a par value of 1,000";
    EXPECT_TRUE(price->popoverField(5)->isVisible());
    EXPECT_TRUE(price->popoverField(5)->isReadOnly());
    EXPECT_EQ(price->popoverField(5)->focusPolicy(), Qt::NoFocus);
    apptest::renderWidget(&host.window, QStringLiteral("TransactionEntry/security-bond-price-popover"));
    // This walks the full chain: percentage, par value, commission. The price of one bond lies in
    // the popover too but refuses the focus, so Tab has to pass over it.
    QTest::keyClick(price->popoverField(1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), price->popoverField(2));
    QTest::keyClick(price->popoverField(2), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), line->commissionField()) << "Tab past the popover leads on after the price";
    EXPECT_FALSE(price->isPopoverShown()) << "the focus left both the field and the popover";
    // Going back from the commission opens the popover again, this time at its last editable
    // field, so that Shift-Tab retraces the same chain.
    QTest::keyClick(line->commissionField(), Qt::Key_Backtab);
    ASSERT_TRUE(price->isPopoverShown());
    EXPECT_EQ(QApplication::focusWidget(), price->popoverField(2));

    // A new percentage typed in the popover reaches the model and the field.
    QLineEdit* percent = price->popoverField(1);
    percent->setFocus(Qt::OtherFocusReason);
    percent->selectAll();
    QTest::keyClicks(percent, QStringLiteral("101"));
    // Tab commits the percentage: 101 is stored as 1.01, and the text of the field outside the
    // popover is rebuilt from the model.
    QTest::keyClick(percent, Qt::Key_Tab);
    EXPECT_EQ(*securitytest::Book::dataOf(buy)->pricePerShare(), dec("1.01"));
    EXPECT_TRUE(price->text().startsWith(QStringLiteral("101 PAR "))) << price->text().toStdString();

    // Typing into the compound price itself is refused.
    price->setFocus(Qt::OtherFocusReason);
    // The text is kept before the key is sent and compared afterwards, together with the stored
    // price, because a refused key must change neither.
    const QString shown = price->text();
    QTest::keyClicks(price, QStringLiteral("9"));
    EXPECT_EQ(price->text(), shown);
    EXPECT_EQ(*securitytest::Book::dataOf(buy)->pricePerShare(), dec("1.01"));
}

TEST(SecurityEditorView, AnOptionsPopoverShowsThePriceOfOneContractAndTabsPastIt)
{
    SecurityEditorHost host;
    const auto buy = host.book.trade(host.book.option, {100, 2, "3", "2.5"});
    ASSERT_TRUE(host.book.save());
    host.open(buy);
    ORVTransactionSecurityExchangeEditorView* line = host.editor->securityExchangeLine();
    ORVTransactionSecuirtyPriceEditField* price = line->pricePerShareField();
    ASSERT_TRUE(price->hasCompoundValue());

    // Shift-Tab from the commission: the contract size; Tab from there leaves the popover, past
    // the price of one contract, which is shown only.
    line->commissionField()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(line->commissionField(), Qt::Key_Backtab);
    ASSERT_TRUE(price->isPopoverShown());
    // Field 4 is the contract size, the last one that can be edited for an option. Its place in
    // the chain is that of a bond's par value.
    EXPECT_EQ(QApplication::focusWidget(), price->popoverField(4));
    ASSERT_TRUE(price->popoverField(6));
    EXPECT_TRUE(price->popoverField(6)->isVisible());
    // The popover holds the fields of both bonds and options, so the pointer for tag 5 is valid
    // here although its page is not visible.
    EXPECT_FALSE(price->popoverField(5)->isVisible()) << "the bond's page is not shown";
    // One contract covers 100 units: 2.5 × 100 = 250.
    EXPECT_EQ(price->popoverField(6)->text().remove(QChar(0x00A0)), QStringLiteral("$250.00"));
    apptest::renderWidget(&host.window, QStringLiteral("TransactionEntry/security-option-price-popover"));
    QTest::keyClick(price->popoverField(4), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), line->commissionField());
    EXPECT_FALSE(price->isPopoverShown());

    // A new contract size typed in the popover changes the price of one contract.
    line->sharesField()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(line->sharesField(), Qt::Key_Tab);
    ASSERT_TRUE(price->isPopoverShown());
    EXPECT_EQ(QApplication::focusWidget(), price->popoverField(3));
    QTest::keyClick(price->popoverField(3), Qt::Key_Tab);
    QLineEdit* size = price->popoverField(4);
    ASSERT_EQ(QApplication::focusWidget(), size);
    // The size already reads 100, so it is selected first; otherwise the typed digits would be
    // added to it instead of replacing it.
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("10"));
    // Return commits the size without moving on. The price of one contract has to follow at once:
    // 2.5 × 10 = 25.
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_EQ(securitytest::Book::dataOf(buy)->priceMultiplier(), dec("10"));
    EXPECT_EQ(price->popoverField(6)->text().remove(QChar(0x00A0)), QStringLiteral("$25.00"));
}

TEST(SecurityEditorView, TheIncomeCategoryLineShowsWritesAndAsks)
{
    SecurityEditorHost host;
    const auto dividend = host.book.trade(host.book.acme, {301, 2, nullptr, nullptr, nullptr, "30"});
    // The transaction is marked as cleared, since the question tested below is asked for cleared
    // transactions. It is saved so that the edit starts from a stored state.
    ASSERT_TRUE(dividend->setCleared(true));
    ASSERT_TRUE(host.book.save());
    host.open(dividend);
    ORVTransactionSecurityIncomeCategoryEditorView* line = host.editor->securityIncomeCategoryLine();
    ASSERT_FALSE(line->isHidden());
    // One completion controller per field, however often an edit is set.
    host.editor->setPresenter(&host.presenter);
    host.editor->setPresenter(&host.presenter);
    // The controller may hang on the field or beside it on the field's parent, so both places are
    // counted and the sum must be one. The parent is searched for direct children only; a full
    // search would count those below the field twice.
    EXPECT_EQ(line->categoryField()->findChildren<QObject*>(QStringLiteral("category-completion")).size()
                  + line->categoryField()
                        ->parent()
                        ->findChildren<QObject*>(QStringLiteral("category-completion"), Qt::FindDirectChildrenOnly)
                        .size(),
              1);

    // Memo and category ask nothing; an amount asks the cleared question first.
    SecurityEditorHost::type(line->memoField(), QStringLiteral("Quarterly"));
    EXPECT_TRUE(host.alerts->alerts.isEmpty());
    line->categoryField()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(line->categoryField(), QStringLiteral("Dividends"));
    // The category is committed while the focus is still in the field, by the same call that the
    // editor uses before it moves on, and a refusal would leave its reason in messageText().
    ASSERT_TRUE(host.editor->commitFieldEditing()) << host.editor->messageText().toStdString();
    EXPECT_TRUE(host.alerts->alerts.isEmpty());
    EXPECT_EQ(line->categoryField()->text(), QStringLiteral("Dividends")) << "the field shows the model's value";
    EXPECT_EQ(host.presenter.splitCategoryText(ORVTransactionEditorPresenter::incomeCategoryLine), QStringLiteral("Dividends"));
    EXPECT_EQ(host.presenter.splitMemo(ORVTransactionEditorPresenter::incomeCategoryLine), QStringLiteral("Quarterly"));
    // The answer has to be ready before the key is pressed, because the first digit in the amount
    // already raises the alert. Comparing the whole list proves that it was asked once.
    host.alerts->alertAnswers = {NSAlertSecondButtonReturn};
    QLineEdit* amount = line->increasedBalanceAmountField();
    amount->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(amount, '5');
    EXPECT_EQ(host.alerts->alerts, QStringList{QStringLiteral("This transaction is cleared with your bank.")});

    // The fix-up button makes the income split the line that takes the difference.
    host.presenter.makePrimaryFixUp();
    // The fix-up line was changed in the presenter, behind the view's back, so the view has to be
    // refreshed before its button state can be read.
    host.editor->refreshFields();
    EXPECT_FALSE(line->isFixUp());
    line->fixUpButton()->click();
    // The click must change both the button's own state and the model; one without the other would
    // show a fix-up line that the transaction does not have.
    EXPECT_TRUE(line->isFixUp());
    EXPECT_TRUE(host.presenter.splitIsFixUp(ORVTransactionEditorPresenter::incomeCategoryLine));
    apptest::renderWidget(&host.window, QStringLiteral("TransactionEntry/security-dividend-income-line"));
}

TEST(SecurityEditorView, TheIncomeLinesRateFieldsFollowTheLayoutAndTheSplit)
{
    // All four combinations are listed. The transaction amount follows the layout alone, while the
    // rate field also needs a split whose rate can vary: with rates shown but not variable, the
    // amount appears and the rate does not.
    const struct {
        bool rates;
        bool canVary;
        bool rateShown;
        bool amountShown;
    } cases[] = {{false, false, false, false}, {false, true, false, false}, {true, false, false, true}, {true, true, true, true}};
    for (const auto& c : cases) {
        ORVTransactionSecurityIncomeCategoryEditorView line;
        line.resize(800, ORVTransactionSecurityLineView::lineHeight);
        line.setLayoutWithExchangeRates(c.rates);
        line.show();
        line.setCanVaryExchangeRate(c.canVary);
        EXPECT_EQ(!line.exchangeRateField()->isHidden(), c.rateShown) << c.rates << c.canVary;
        EXPECT_EQ(!line.transactionAmountField()->isHidden(), c.amountShown) << c.rates << c.canVary;
    }
}

TEST(SecurityEditorView, TheLotPopoverRefusesOverAllocationAndClosesWithTheEditor)
{
    SecurityEditorHost host;
    // Two lots of 10 are held and 8 are sold, so the sale could be met from one lot or from a mix
    // of both.
    host.book.trade(host.book.acme, {100, 1, "10", "10"});
    host.book.trade(host.book.acme, {100, 2, "10", "20"});
    const auto sale = host.book.trade(host.book.acme, {101, 4, "-8", "30"});
    ASSERT_TRUE(host.book.save());
    host.open(sale);
    ORVTransactionSecurityCostBasisMethodEditorView* line = host.editor->securityCostBasisMethodLine();
    ASSERT_FALSE(line->isHidden());
    line->lotsButton()->click();
    ORVMPopover* popover = host.editor->costBasisLotsPopover();
    ASSERT_TRUE(popover);
    // The popover's content is a frame with the buttons and the message bar, and the lot table is
    // the controller inside that frame. Both casts are asserted because the rest of the test
    // depends on them.
    auto* frame = qobject_cast<ORVMPopoverViewController*>(popover->contentViewController());
    ASSERT_TRUE(frame);
    auto* lots = qobject_cast<ORVTransactionEditorCostBasisMehodViewController*>(frame->contentViewController());
    ASSERT_TRUE(lots);
    // Method 3 is the one with specific lots. The table has a row for each of the two buys, and
    // their allocated shares can be edited.
    lots->setCostBasisMethod(3);
    QTableWidget* table = lots->tableView();
    ASSERT_EQ(table->rowCount(), 2);
    // Each lot is within its own 10 shares, but 7 + 4 = 11 is more than the 8 sold, so it is the
    // total that is refused and not a single row.
    table->item(0, ORVTransactionEditorCostBasisMehodViewController::allocatedSharesColumn)->setText(QStringLiteral("7"));
    table->item(1, ORVTransactionEditorCostBasisMehodViewController::allocatedSharesColumn)->setText(QStringLiteral("4"));
    EXPECT_EQ(lots->messageView()->text(), QStringLiteral("You have allocated 11 shares which is over the 8 you specified."));
    EXPECT_TRUE(frame->showButtons());
    // The right button is OK and the left one is Cancel. A refused OK leaves the popover open for
    // correction and writes no lots to the sale.
    frame->selectRightButton();
    EXPECT_TRUE(popover->isShown()) << "OK is refused while more shares are allocated than sold";
    EXPECT_TRUE(securitytest::Book::dataOf(sale)->securityOpeningLots().isEmpty());
    frame->finishViewAnimation(); // the buttons' bar has grown in
    apptest::renderWidget(&host.window, QStringLiteral("TransactionEntry/security-lot-popover-over-allocated"));

    // Tab in the allocation column wraps from the last row to the first and back.
    lots->editAllocationOfRow(1);
    // The allocation is typed in a cell editor that takes the focus, so the keys go to whatever
    // widget has it now. With two rows, Tab from row 1 leads to row 0 and Shift-Tab from row 0
    // back to row 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(table->currentRow(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(table->currentRow(), 1);

    // Cancel leaves the sale as it was, even after a method change in the popover.
    const qint64 methodBefore = securitytest::Book::dataOf(sale)->costBasisMethod();
    // The method chosen here has to differ from the stored one, or an unwanted write could not be
    // seen: 2 becomes 1, and any other becomes 2.
    lots->setCostBasisMethod(methodBefore == 2 ? 1 : 2);
    frame->selectLeftButton();
    EXPECT_FALSE(host.editor->costBasisLotsPopover());
    EXPECT_EQ(securitytest::Book::dataOf(sale)->costBasisMethod(), methodBefore);

    // Hiding the editor (its row goes) closes the popover, and so does ending the edit.
    line->lotsButton()->click();
    // The popover is asserted open before each way of closing it, so the check that follows cannot
    // pass just because it never opened.
    ASSERT_TRUE(host.editor->costBasisLotsPopover());
    host.editor->hide();
    EXPECT_FALSE(host.editor->costBasisLotsPopover());
    // The editor is shown again and the popover opened a second time, because hiding has already
    // closed the first one and the end of the edit needs one of its own.
    host.editor->show();
    line->lotsButton()->click();
    ASSERT_TRUE(host.editor->costBasisLotsPopover());
    host.editor->setPresenter(nullptr);
    EXPECT_FALSE(host.editor->costBasisLotsPopover());
}

TEST(SecurityEditorView, ASaleWithSpecificLotsIsEnteredAndSaved)
{
    SecurityEditorHost host;
    host.book.trade(host.book.acme, {100, 1, "10", "10"});
    host.book.trade(host.book.acme, {100, 2, "10", "20"});
    host.book.trade(host.book.acme, {100, 3, "10", "25"});
    // The sale starts without shares or price. Both are typed below, so the lots are chosen for
    // values that came through the editor's fields.
    const auto sale = host.book.trade(host.book.acme, {101, 5});
    ASSERT_TRUE(host.book.save());
    host.open(sale);
    ORVTransactionSecurityExchangeEditorView* line = host.editor->securityExchangeLine();
    SecurityEditorHost::type(line->sharesField(), QStringLiteral("12"));
    SecurityEditorHost::type(line->pricePerShareField(), QStringLiteral("30"));
    // The proceeds are 12 × 30 = 360, and they appear in the income column because the shares go
    // out.
    EXPECT_EQ(line->shareIncomeField()->text(), QStringLiteral("360"));

    // The button is pressed after the shares are typed, since the popover measures the allocation
    // against the number of shares sold.
    host.editor->securityCostBasisMethodLine()->lotsButton()->click();
    ORVMPopover* popover = host.editor->costBasisLotsPopover();
    ASSERT_TRUE(popover);
    auto* frame = qobject_cast<ORVMPopoverViewController*>(popover->contentViewController());
    auto* lots = qobject_cast<ORVTransactionEditorCostBasisMehodViewController*>(frame->contentViewController());
    ASSERT_TRUE(lots);
    lots->setCostBasisMethod(3);
    QTableWidget* table = lots->tableView();
    ASSERT_EQ(table->rowCount(), 3);
    const int column = ORVTransactionEditorCostBasisMehodViewController::allocatedSharesColumn;
    // The first lot is emptied explicitly so that the 12 shares come from the second and third
    // lots, 5 + 7. Taking the oldest lots first would give another gain, so the result shows that
    // this choice was used.
    table->item(0, column)->setText(QString());
    table->item(1, column)->setText(QStringLiteral("5"));
    table->item(2, column)->setText(QStringLiteral("7"));
    EXPECT_EQ(lots->messageView()->text(), QStringLiteral("You have allocated all 12 shares."));
    // With the whole sale allocated, OK is accepted and the popover closes. The choice still
    // belongs to the open edit, which is committed and saved next.
    frame->selectRightButton();
    EXPECT_FALSE(host.editor->costBasisLotsPopover()) << "OK closed the popover";
    ASSERT_TRUE(host.editor->commitEditing());
    ASSERT_TRUE(host.book.save());

    // By hand: 12 sold at 30 is 360; the lots chosen cost 5 × 20 + 7 × 25 = 275.
    const auto item = ORVCAccountingPortfolioSecurityItem::makeWithSecurity(host.book.acme, host.book.brokerage);
    EXPECT_EQ(item->realizedCapitalGainsFromDate(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr), dec("85"));
    // 30 shares were bought and 12 sold, which leaves 18.
    EXPECT_EQ(item->numberOfSharesOnDate(std::nullopt, false), dec("18"));
    // The trade's price is the day's close in the security's history.
    const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*host.book.context);
    ASSERT_TRUE(securities);
    const auto history = securities->findSecurityPriceItemForId(host.book.acme->uniqueID(), false);
    ASSERT_TRUE(history);
    // Day 5 is the date of the sale. The three buys have other dates, so the price found here is
    // the one typed into the sale.
    const auto price = history->securityPriceForDate(day(5), true);
    ASSERT_TRUE(price);
    EXPECT_EQ(*price->closePrice(), dec("30"));
}

TEST(SecurityEditorView, TheSecurityFieldCompletesByNameOrSymbolInTheAccountsCurrency)
{
    SecurityEditorHost host;
    // The name and the symbol begin with different letters, so a match can be traced to one or the
    // other.
    const auto omega = host.book.security("Omega Industries", "XOM");
    const auto buy = host.book.trade(host.book.acme, {100, 2, "10", "5"});
    ASSERT_TRUE(host.book.save());
    host.open(buy);
    // The completion is a child of the field and is found by its object name; the editor has no
    // accessor for it.
    auto* completion = host.editor->securitySelectionLine()->securityField()->findChild<ORVSecurityEditorController*>(
        QStringLiteral("security-completion"));
    ASSERT_TRUE(completion);
    EXPECT_EQ(completion->selectedSecurity(), host.book.acme);
    const struct {
        const char* word;
        QStringList offered;
    } cases[] = {
        {"ac", {QStringLiteral("Acme Call"), QStringLiteral("Acme Corporation")}},
        {"XO", {QStringLiteral("XOM")}}, // the name does not begin with the word: the symbol is tried
        {"TB3", {QStringLiteral("TB30")}}, // a name sharing only its first letter lets the symbol try too
        {"Omega Industries Inc", {}}, // longer than name and symbol
    };
    // The offered texts are names when the word begins a name and symbols when it begins a symbol.
    // Case is ignored, as "ac" shows, and the list is compared with its order.
    for (const auto& c : cases)
        EXPECT_EQ(completion->securityNamesForPartialWord(QString::fromUtf8(c.word)), c.offered) << c.word;
    EXPECT_EQ(completion->securityForText(QStringLiteral(" xom ")), omega) << "by symbol, trimmed and without case";

    // Typing a symbol chooses the security at once; text that names none, its creation cancelled,
    // puts the transaction's back.
    QLineEdit* field = host.editor->securitySelectionLine()->securityField();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("XOM"));
    ASSERT_TRUE(apptest::waitForPostedEvents()); // the completion list has opened
    // This is read before Tab is pressed: a full match is written to the transaction while typing,
    // without waiting for the field to be left.
    EXPECT_EQ(host.presenter.transactionEditor()->security(), omega);
    QTest::keyClick(field, Qt::Key_Tab);
    // Leaving the field replaces the typed symbol with the security's name.
    EXPECT_EQ(field->text(), QStringLiteral("Omega Industries"));
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Nothing Like It"));
    EXPECT_EQ(host.presenter.transactionEditor()->security(), omega) << "nothing is cleared while typing";
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(apptest::waitForPostedEvents()); // the creation sheet the text opens is cancelled by the scripted presenter
    // Once the creation is cancelled the field must not keep text that stands for no security, so
    // it shows again the one the transaction still has.
    EXPECT_EQ(field->text(), QStringLiteral("Omega Industries"));
    EXPECT_EQ(host.presenter.transactionEditor()->security(), omega);
}

TEST(SecurityEditorView, ASecurityTypedIntoTheFieldIsCreatedWithTheTransaction)
{
    SecurityEditorHost host;
    // The scripted presenter hands sheets to this one, so the creation sheet really opens and its
    // fields and buttons can be used. By default such a sheet is cancelled, as in the test above.
    host.alerts->showWith = std::make_shared<ORVMWidgetSheetPresenter>(); // the sheet as a person sees it
    const auto buy = host.book.trade(host.book.acme, {100, 2, "10", "5"});
    ASSERT_TRUE(host.book.save());
    host.open(buy);
    QLineEdit* field = host.editor->securitySelectionLine()->securityField();
    auto* completion = field->findChild<ORVSecurityEditorController*>(QStringLiteral("security-completion"));
    ASSERT_TRUE(completion);
    EXPECT_TRUE(completion->supportsCreation()) << "the editor's field creates securities";

    // Cancelled: the transaction keeps its security and the field shows it again.
    SecurityEditorHost::type(field, QStringLiteral("Brio Fund"));
    // The sheet opens some time after the field is left, so the test waits for it. The pointer is
    // tested first because the window need not exist until then.
    ASSERT_TRUE(
        apptest::processEventsUntil([&] { return completion->securityEditorWindow() && completion->securityEditorWindow()->isVisible(); }));
    QDialog* sheet = completion->securityEditorWindow();
    ASSERT_TRUE(sheet->isVisible()) << "the sheet opens for the typed name";
    EXPECT_EQ(field->text(), QStringLiteral("Brio Fund")) << "the typed text stays while the sheet is up";
    EXPECT_EQ(completion->nameTextField()->text(), QStringLiteral("Brio Fund"));
    // Cancel puts back both the text in the field and the transaction's security, so nothing of
    // the typed name remains.
    QTest::mouseClick(completion->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(field->text(), QStringLiteral("Acme Corporation"));
    EXPECT_EQ(host.presenter.transactionEditor()->security(), host.book.acme);

    // Added: the new security is the transaction's and is saved with it.
    SecurityEditorHost::type(field, QStringLiteral("brio"));
    // The same window is used for the second creation, so the pointer from the first round is
    // enough to wait on.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return sheet->isVisible(); }));
    ASSERT_TRUE(sheet->isVisible());
    // A single short word is taken as a symbol and put in capitals, while "Brio Fund" went to the
    // name field. The name is therefore typed by hand before saving.
    EXPECT_EQ(completion->symbolTextField()->text(), QStringLiteral("BRIO"));
    SecurityEditorHost::type(completion->nameTextField(), QStringLiteral("Brio Fund"));
    QTest::mouseClick(completion->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    // The transaction editor returns the security under a more general type, so it is cast to
    // reach the name, symbol and currency.
    const auto made = std::dynamic_pointer_cast<ORVCAccountingSecurity>(host.presenter.transactionEditor()->security());
    ASSERT_TRUE(made);
    EXPECT_NE(made, host.book.acme);
    EXPECT_EQ(made->name(), QStringLiteral("Brio Fund"));
    EXPECT_EQ(made->symbol(), QStringLiteral("BRIO"));
    EXPECT_EQ(made->currency(), host.book.usd) << "in the account's currency";
    EXPECT_EQ(field->text(), QStringLiteral("Brio Fund"));
    ASSERT_TRUE(host.editor->commitEditing());
    ASSERT_TRUE(host.book.save());
    // The stored trade must point to the very object made in the sheet, which shows that the
    // commit carried the new security along and did not look up or create another.
    EXPECT_EQ(securitytest::Book::dataOf(buy)->security(), made);
    EXPECT_TRUE(host.alerts->errors.isEmpty());
}

TEST(SecurityEditorView, ANewDividendKeepsTheAmountAndCategoryTyped)
{
    // A new row of the Dividend type in the brokerage register, as the register starts it: no
    // amount and no security data yet. 25.00 and Dividends typed into the income line and saved.
    SecurityEditorHost host;
    // New transactions are inserted through the primary account's interface, while the book holds
    // the account under a more general type. The cast is asserted because the next line uses it.
    auto* account = dynamic_cast<ORVCAccountingPrimaryAccount*>(host.book.brokerage.get());
    ASSERT_TRUE(account);
    const ORVCAccountingLineItemRef lineItem = account->insertNewTransactionOfType(host.book.type(301), day(9), std::nullopt, nullptr);
    ASSERT_TRUE(lineItem);
    // The row is opened as new, so the flag for an existing transaction is false and the editor
    // starts as it does for a fresh entry.
    host.open(lineItem, false);
    ORVTransactionSecurityIncomeCategoryEditorView* line = host.editor->securityIncomeCategoryLine();
    ASSERT_FALSE(line->isHidden());
    SecurityEditorHost::type(host.editor->securitySelectionLine()->securityField(), QStringLiteral("Acme"));
    // The amount is typed before the category. Choosing the category must then keep the amount
    // already on the income split instead of starting it again from nothing.
    SecurityEditorHost::type(line->increasedBalanceAmountField(), QStringLiteral("25.00"));
    SecurityEditorHost::type(line->categoryField(), QStringLiteral("Dividends"));
    ASSERT_TRUE(host.editor->commitEditing()) << host.editor->messageText().toStdString();
    ASSERT_TRUE(host.book.save());

    const auto transaction = lineItem->transaction();
    ASSERT_TRUE(transaction);
    QStringList lines;
    // The saved transaction is flattened to texts of account name and amount, so that a wrong
    // split shows up in the failure message as a whole. A split without an account is written as
    // "-".
    for (const auto& each : transaction->orderedLineItems())
        lines << QStringLiteral("%1 %2").arg(each->account() ? each->account()->name() : QStringLiteral("-"),
                                             each->accountAmount().toString());
    // Exactly two lines may exist: 25 into the brokerage account and -25 from the category, which
    // balance to zero. A third would mean that the typed amount made a split of its own beside the
    // income split.
    EXPECT_EQ(lines.size(), 2) << lines.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Brokerage 25"))) << lines.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Dividends -25"))) << lines.join(QStringLiteral("; ")).toStdString();
    // Edited again, the editor shows what was saved.
    host.presenter.endEditing();
    host.open(lineItem);
    EXPECT_EQ(host.presenter.splitCategoryText(ORVTransactionEditorPresenter::incomeCategoryLine), QStringLiteral("Dividends"));
}
