// The register aspect as the file export controller's delegate: its formats and its one section,
// and the text saved for the selected line items (a split among them) or, with nothing selected,
// only the header row. The controller is answered by the scripted save panel.
#include "app/AccountViews/AccountPageTestWindow.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "ImportExport/Public/ORVFileExportController.h"
#include "ImportExport/Views/ORVExportSavePanel.h"
#include "Shell/ORVShellActions.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using accountpagetest::day;
using accountpagetest::PageWindow;

namespace {

// Saves what the aspect writes for its selection through the controller, as CSV, and answers the
// saved text.
QString primaryAccountExportText(ORVPrimaryAccountViewControllerTransactionListAspect* aspect, QWidget* window)
{
    QTemporaryDir folder;
    auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    const QString path = folder.filePath(QStringLiteral("selection.csv"));
    presenter->panelAnswers.push_back(QUrl::fromLocalFile(path));
    std::optional<orv::Error> error;
    int calls = 0;
    ORVFileExportController::make(aspect)->beginExportWithSavePanelForWindow(
        window, std::nullopt, [&](ORVFileExportController&, const std::optional<orv::Error>& outcome) {
            ++calls;
            error = outcome;
        });
    ORVMSheetPresenter::setShared(previous);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(error);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<no file>");
}

const QString primaryAccountExportHeader =
    QStringLiteral("Type,Status,Date,Payee,Category/Account,Amount,Note,Memo,Number,Security,Shares,Price/Share,Commission\n");

} // namespace

TEST(PrimaryAccountExport, TheSelectedLineItemsAreWrittenWithTheHeaderRow)
{
    PageWindow fixture;
    auto& book = fixture.book;
    book.book(book.checking, book.groceries, "-10", day(1, 5), QStringLiteral("Corner shop"));
    const auto split = book.book(book.checking, {book.groceries, book.salary}, {"-30", "12.50"}, day(1, 8), QStringLiteral("Split shop"));
    const auto pay = book.book(book.checking, book.salary, "100", day(1, 10), QStringLiteral("Pay"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking, ORVPrimaryAccountPresenterFactory::RegisterMode,
                                             QStringList{fixture.uniqueID(split), fixture.uniqueID(pay)})));
    auto* aspect = fixture.registerAspect();
    ASSERT_TRUE(aspect);
    EXPECT_EQ(aspect->fileExportControllerSupportedExportTypes(nullptr), (QList<qint64>{0, 1}));
    EXPECT_EQ(aspect->fileExportControllerSectionIDsForType(nullptr, 0), QVariantList{QStringLiteral("SelectedTransactions")});
    EXPECT_EQ(aspect->fileExportControllerNameForSectionID(nullptr, QStringLiteral("SelectedTransactions")),
              QStringLiteral("Selected Transactions"));

    // The two selected rows as the table hands them to its menu commands (newest first); the
    // split's categories on rows of their own; the corner shop, not selected, is left out.
    const QString noSecurity = QStringLiteral(",,\"\",\"\",\"\"\n");
    const QString expected = primaryAccountExportHeader + QStringLiteral("Deposit,Uncleared,1/10/26,Pay,Salary,$100.00,,,") + noSecurity
        + QStringLiteral("Withdrawal,Uncleared,1/8/26,Split shop,(split),-$17.50,,,") + noSecurity
        + QStringLiteral(",\"\",\"\",\"\",Groceries,$30.00,,\n,\"\",\"\",\"\",Salary,-$12.50,,\n");
    EXPECT_EQ(primaryAccountExportText(aspect, fixture.window->window()).toStdString(), expected.toStdString());
}

TEST(PrimaryAccountExport, NothingSelectedWritesOnlyTheHeaderRow)
{
    PageWindow fixture;
    auto& book = fixture.book;
    book.book(book.checking, book.groceries, "-10", day(1, 5), QStringLiteral("Corner shop"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking, ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList())));
    auto* aspect = fixture.registerAspect();
    ASSERT_TRUE(aspect && aspect->lineItemTablePrimitive());
    aspect->lineItemTablePrimitive()->setSelectedLineItems(ORVLineItemTableLineItems());
    EXPECT_EQ(primaryAccountExportText(aspect, fixture.window->window()).toStdString(), primaryAccountExportHeader.toStdString());
}

// The File menu's Export… reaches the register through the page: on with a selection, it saves the
// selected rows through the panel.
TEST(PrimaryAccountExport, TheExportCommandReachesTheRegisterThroughThePage)
{
    PageWindow fixture;
    auto& book = fixture.book;
    const auto pay = book.book(book.checking, book.salary, "100", day(1, 10), QStringLiteral("Pay"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(
        fixture.show(fixture.itemFor(book.checking, ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList{fixture.uniqueID(pay)})));
    QWidget* pageView = fixture.page->view();
    ASSERT_TRUE(pageView);
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVShellActions::exportData, nullptr, nullptr, pageView));

    QTemporaryDir folder;
    auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    const QString path = folder.filePath(QStringLiteral("pay.csv"));
    presenter->panelAnswers.push_back(QUrl::fromLocalFile(path));
    EXPECT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::exportData, nullptr, {}, pageView));
    ORVMSheetPresenter::setShared(previous);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count(QLatin1Char('\n')), 2) << "the header and the one selected row";

    auto* aspect = fixture.registerAspect();
    ASSERT_TRUE(aspect && aspect->lineItemTablePrimitive());
    aspect->lineItemTablePrimitive()->setSelectedLineItems(ORVLineItemTableLineItems());
    EXPECT_FALSE(ORVMActionRouter::validateAction(ORVShellActions::exportData, nullptr, nullptr, pageView)) << "nothing selected";
}
