// The import-sources popover: the names of the source kinds, the rows and the popover's size,
// sources added while it is shown, and key equivalents that never reach the window behind it.
#include "TransactionEntry/Controllers/ORVTransactionImportSourcesEditorViewController.h"
#include "app/Support/AppTestRender.h"
#include "app/TransactionEntry/CompanionTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The import kinds registered for the test, and the earlier registration put back after it.
struct ImportSourcesTestsKinds {
    // Read in a member initialiser, which runs before the constructor body, so it holds the
    // registration as it was before the body replaces it.
    std::optional<QStringList> previous = ORVCAccountingLineItemSource::registeredImportSourceTypes();
    ImportSourcesTestsKinds()
    {
        ORVCAccountingLineItemSource::registerImportSourceTypes({kORVCAccountingLineItemSourceOFX, kORVCAccountingLineItemSourceQIF,
                                                                 kORVCAccountingLineItemSourceTabular, kORVCAccountingLineItemSourceYodlee,
                                                                 kORVCAccountingLineItemSourceOFXPayment, QStringLiteral("bank-feed")});
    }
    // If nothing was registered before, previous has no value and an empty list is registered.
    ~ImportSourcesTestsKinds() { ORVCAccountingLineItemSource::registerImportSourceTypes(previous.value_or(QStringList())); }
};

// A book with one line item and a window with a shortcut. Members are built in the order declared
// and destroyed in reverse, so the kinds are registered before any source is made and put back
// only after the window, the line item and the book are gone.
struct ImportSourcesTestsScene {
    ImportSourcesTestsKinds kinds;
    companiontest::Book book;
    // The initialiser uses book, so it has to stay declared below it.
    ORVCAccountingLineItemRef lineItem = book.book("-42.5", QStringLiteral("Hardware Store"));
    QMainWindow window;
    // Neither the button nor the field has a parent yet. The constructor's layout hands them to
    // the content widget, which the window owns and deletes.
    QPushButton* button = new QPushButton(QStringLiteral("Sources"));
    QLineEdit* field = new QLineEdit;
    QAction* command = new QAction(QStringLiteral("New"), &window);
    int commands = 0;

    ImportSourcesTestsScene()
    {
        addSource(kORVCAccountingLineItemSourceOFX, "-42.50", "HARDWARE STORE #1123 SPRINGFIELD");
        addSource(kORVCAccountingLineItemSourceTabular, "-42.50", "Hardware Store; card 4412");
        book.moc()->processPendingChanges();
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->addWidget(button);
        layout->addWidget(field);
        layout->addStretch(1);
        window.setCentralWidget(content);
        // Having the window as parent does not make the shortcut work. The action must also be
        // added to a widget, which addAction does.
        command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        window.addAction(command);
        QObject::connect(command, &QAction::triggered, [this] { ++commands; });
        window.resize(520, 360);
        window.show();
        // Window shortcuts fire and widgets hold focus only in the active window, so it is
        // activated and exposed before any key is sent.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        field->setFocus();
    }
    // Adds a source to the one line item. The identifier comes from the kind, so "bank-feed" gets
    // "id-bank-feed", and two sources of one kind would share an identifier. The date is the same
    // for each, so it cannot tell them apart. Callers process the pending changes themselves.
    void addSource(const QString& kind, const char* amount, const char* details)
    {
        EXPECT_TRUE(lineItem->insertNewSourceForType(kind, QStringLiteral("id-%1").arg(kind), orv::Date(800000000.0),
                                                     orv::Decimal::fromString(QString::fromUtf8(amount)), QString::fromUtf8(details), 0,
                                                     true));
    }
    // Reads the kinds as the user sees them, top to bottom. Each row must have a widget in column
    // 0 holding a label named "sourceType", as neither lookup is checked for null.
    static QStringList kindsShown(QTableWidget* table)
    {
        QStringList kinds;
        for (int row = 0; row < table->rowCount(); ++row)
            kinds.append(table->cellWidget(row, 0)->findChild<QLabel*>(QStringLiteral("sourceType"))->text());
        return kinds;
    }
};

} // namespace

TEST(TransactionImportSources, SourceKindsHaveShortNames)
{
    // No kinds are registered here, so the names must not depend on registration. The last case
    // has no short name and comes back unchanged.
    const std::pair<QString, QString> cases[] = {
        {kORVCAccountingLineItemSourceYodlee, "DA"},
        {kORVCAccountingLineItemSourceQIF, "QIF"},
        {kORVCAccountingLineItemSourceOFX, "OFX"},
        {kORVCAccountingLineItemSourceTabular, "CSV"},
        {kORVCAccountingLineItemSourceOFXPayment, "Bill Pay"},
        {QStringLiteral("bank-feed"), "bank-feed"},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(ORVTransactionImportSources::displayNameForSourceType(kind), name) << kind.toStdString();
}

TEST(TransactionImportSources, ThePopoverListsTheSourcesAndFollowsNewOnes)
{
    ImportSourcesTestsScene scene;
    ORVMPopover* popover = ORVTransactionImportSourcesEditorViewController::showImportSources(scene.lineItem, scene.button);
    ASSERT_TRUE(popover && popover->isShown());
    auto* controller = qobject_cast<ORVTransactionImportSourcesEditorViewController*>(popover->contentViewController());
    ASSERT_TRUE(controller);
    QTableWidget* table = controller->tableView();
    EXPECT_EQ(ImportSourcesTestsScene::kindsShown(table), (QStringList{"OFX", "CSV"}));
    // In the account currency's format.
    EXPECT_EQ(table->item(0, 1)->text(),
              scene.book.usd->currencyInfo()->formatter()->stringFromNumber(orv::Decimal::fromString(QStringLiteral("-42.5"))));
    EXPECT_TRUE(table->item(0, 1)->text().contains(QStringLiteral("42.50")));
    EXPECT_TRUE(table->item(0, 1)->text().contains(QLatin1Char('$')));
    int rowsHeight = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        EXPECT_GE(table->rowHeight(row), ORVTransactionImportSourcesEditorViewController::minimumRowHeight) << row;
        rowsHeight += table->rowHeight(row);
    }
    // The height must fit the rows exactly: with two rows of 40 and a frame of 1 it would be 80 +
    // 2 + 50 = 132.
    EXPECT_EQ(controller->contentSize().height(), rowsHeight + 2 * table->frameWidth() + 50);
    EXPECT_EQ(popover->contentSize(), controller->contentSize());
    // Copied now, because the popover's size changes when the third source arrives.
    const int twoRows = popover->contentSize().height();
    EXPECT_FALSE(apptest::renderWidget(&scene.window, QStringLiteral("TransactionEntry/import-sources-popover")).picture.isEmpty());

    // A source of another kind added while the popover is shown: listed by its stored value.
    scene.addSource(QStringLiteral("bank-feed"), "-42.5", "Feed entry");
    scene.book.moc()->processPendingChanges();
    // The table pointer is the one taken before the source was added, so the rows must be updated
    // in the same table, not in a new one.
    EXPECT_EQ(ImportSourcesTestsScene::kindsShown(table), (QStringList{"OFX", "CSV", "bank-feed"}));
    // A lower bound only, since a row may be taller than the minimum.
    EXPECT_GE(popover->contentSize().height(), twoRows + ORVTransactionImportSourcesEditorViewController::minimumRowHeight);

    // Closing lets the line item go.
    popover->close();
    // The controller is read after the close, so closing must not destroy it at once.
    EXPECT_FALSE(controller->primaryAccountLineItem());
}

TEST(TransactionImportSources, KeyEquivalentsDoNothingBehindThePopover)
{
    ImportSourcesTestsScene scene;
    // Shows first that the shortcut does fire. Without this, the unchanged count further down
    // would prove nothing.
    QTest::keyClick(scene.field, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(scene.commands, 1) << "the window's command works while the popover is closed";

    // A QPointer turns null if closing deletes the popover, so the last check accepts both a
    // hidden and a deleted one.
    QPointer<ORVMPopover> popover = ORVTransactionImportSourcesEditorViewController::showImportSources(scene.lineItem, scene.button);
    ASSERT_TRUE(popover);
    auto* controller = qobject_cast<ORVTransactionImportSourcesEditorViewController*>(popover->contentViewController());
    // The key has to start from a focused widget inside the popover, otherwise the test would say
    // nothing about keys pressed there.
    controller->tableView()->setFocus();
    ASSERT_TRUE(controller->tableView()->hasFocus());
    QTest::keyClick(controller->tableView(), Qt::Key_N, Qt::ControlModifier);
    // Still 1 from the click made before the popover opened. The swallowed key must not close the
    // popover either.
    EXPECT_EQ(scene.commands, 1);
    EXPECT_TRUE(popover->isShown());

    QTest::keyClick(controller->tableView(), Qt::Key_Escape);
    EXPECT_FALSE(popover && popover->isShown());
}
