// Checks printed from the account page's register through the printer the check-printing module
// registers: a first print of an account not set up goes through the alert and the setup sheet and
// the register commits what the sheet wrote; a later print of two selected rows makes a PDF of two
// voucher pages with their payees.
#include "app/AccountViews/AccountPageTestWindow.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "ImportExport/CheckPrinting/ORVCheckPrintingStoredSettings.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingWindow.h"
#include "ImportExport/Public/ORVCheckPrintingController.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Public/ORVLineItemCheckPrinter.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Records alerts and sheets in order; the setup sheet is committed.
class CheckRegisterTestsPresenter : public apptest::ScriptedPresenter {
public:
    QStringList events;

    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        events << QStringLiteral("alert:") + alert.messageText;
        ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }

    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        auto* setup = qobject_cast<ORVCheckPrintingWindow*>(sheet);
        if (!setup) {
            ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
            return;
        }
        events << QStringLiteral("sheet");
        QObject::connect(
            sheet, &QDialog::finished, sheet, [completion](int result) { completion(result); }, Qt::SingleShotConnection);
        setup->commit();
    }
};

int checkRegisterTestsPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression pages(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pages.match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The PDF's text, page by page; empty without the pdftotext tool.
QStringList checkRegisterTestsPageTexts(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The checking account's page as the program shows it, with bank numbers and four numbered checks,
// the module's printer registered, every controller it makes printing to a PDF of its own without
// the print panel.
struct CheckRegisterTestsPage {
    accountpagetest::PageWindow page;
    ORVCAccountingLineItemRef rows[4];
    std::shared_ptr<CheckRegisterTestsPresenter> presenter = std::make_shared<CheckRegisterTestsPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    ORVLineItemCheckPrinter previousPrinter;
    QTemporaryDir folder;
    QStringList pdfs;
    QList<bool> printed;

    CheckRegisterTestsPage()
    {
        auto& book = page.book;
        book.perform([&] {
            const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking);
            ASSERT_TRUE(checking);
            ASSERT_TRUE(checking->setBankRoutingNumber(QStringLiteral("121000358")));
            ASSERT_TRUE(checking->setBankAccountNumber(QStringLiteral("987654321")));
            for (int i = 0; i < 4; ++i) {
                rows[i] =
                    book.book(book.checking, book.groceries, "-10", accountpagetest::day(3, 2 + i), QStringLiteral("Shop %1").arg(i + 1));
                ASSERT_TRUE(rows[i]->transaction()->setCheckNumber(QVariant::fromValue(qint64(101 + i))));
            }
        });
        EXPECT_TRUE(book.save());
        EXPECT_TRUE(page.show(page.itemFor(book.checking)));
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        previousPrinter = orvLineItemCheckPrinter();
        ORVCheckPrintingController::registerLineItemCheckPrinter();
        ORVCheckPrintingController::setCommandSetupHook([this](ORVCheckPrintingController& controller) {
            const QString pdf = folder.filePath(QStringLiteral("checks-%1.pdf").arg(pdfs.size() + 1));
            pdfs << pdf;
            controller.setShowsPrintPanel(false);
            controller.setPrintSettingsHook([pdf](QPrinter& printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                printer.setPageSize(QPageSize(QPageSize::Letter));
            });
            QObject::connect(&controller, &ORVCheckPrintingController::didPrint, &controller, [this](bool success) { printed << success; });
        });
    }

    ~CheckRegisterTestsPage()
    {
        ORVCheckPrintingController::setCommandSetupHook({});
        orvSetLineItemCheckPrinter(previousPrinter);
        ORVMSheetPresenter::setShared(previousPresenter);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Selects the register's rows of the checks (by number) and sends its Print Checks command; with
    // `commits`, waits for the page's refresh after the register's commit.
    void printChecks(const QList<qint64>& numbers, bool commits)
    {
        ORVLineItemTablePrimitive& table = *page.registerAspect()->lineItemTablePrimitive();
        ORVLineItemTableLineItems selected;
        page.book.perform([&] {
            for (const auto& lineItem : page.registerAspect()->lineItems())
                if (numbers.contains(lineItem->transaction()->checkNumber().value_or(0)))
                    selected << lineItem;
        });
        ASSERT_EQ(selected.size(), numbers.size());
        table.selectLineItems(selected, false);
        ASSERT_TRUE(table.validateAction({ORVTransactionEntryActions::printSelectedLineItems, nullptr}).value_or(false));
        const int before = page.refreshed;
        ASSERT_TRUE(table.performAction(ORVTransactionEntryActions::printSelectedLineItems));
        if (commits) {
            EXPECT_TRUE(page.settle(before)) << "the page refreshes after the register's commit";
        }
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }

    std::optional<ORVCheckPrintingAccountSettings> stored()
    {
        std::optional<ORVCheckPrintingAccountSettings> settings;
        page.book.perform([&] { settings = ORVCheckPrintingStoredSettings::load(*page.book.context, page.book.checkingID); });
        return settings;
    }
};

TEST(CheckPrintingFromTheRegister, AFirstPrintSetsUpThenSelectedRowsPrintToAPdf)
{
    CheckRegisterTestsPage run;
    ASSERT_TRUE(run.folder.isValid());
    ASSERT_FALSE(run.stored());

    // Not set up yet: the alert, the sheet, then the check; the register commits the setup.
    run.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    run.printChecks({101}, true);
    EXPECT_EQ(run.presenter->events,
              (QStringList{QStringLiteral("alert:This account is not configured for check printing."), QStringLiteral("sheet")}));
    ASSERT_EQ(run.printed, QList<bool>{true});
    ASSERT_GE(run.pdfs.size(), 1) << "the printout just made last";
    EXPECT_EQ(checkRegisterTestsPageCount(run.pdfs.last()), 1);
    const auto stored = run.stored();
    ASSERT_TRUE(stored) << "the register committed the setup into the document";
    EXPECT_EQ(stored->selectedConfigurationName, QStringLiteral("Voucher"));

    // Set up: two selected rows print at once, a voucher check a page, without another question.
    run.presenter->events.clear();
    run.printChecks({102, 103}, false);
    EXPECT_TRUE(run.presenter->events.isEmpty()) << run.presenter->events.join('|').toStdString();
    ASSERT_EQ(run.printed, (QList<bool>{true, true}));
    ASSERT_GE(run.pdfs.size(), 1) << "the printout just made last";
    EXPECT_EQ(checkRegisterTestsPageCount(run.pdfs.last()), 2);
    const QStringList pages = checkRegisterTestsPageTexts(run.pdfs.last());
    ASSERT_FALSE(pages.isEmpty()) << "pdftotext (poppler-utils, which scripts/install-deps.sh installs) read no text from the PDF";
    ASSERT_EQ(pages.size(), 2);
    // The register lists the rows in its own order: each page holds one of the two payees, on the
    // check and both stubs, with its own number.
    QStringList payees;
    for (const QString& text : pages) {
        const QString payee = text.contains(QStringLiteral("Shop 2")) ? QStringLiteral("Shop 2") : QStringLiteral("Shop 3");
        payees << payee;
        EXPECT_EQ(text.count(payee), 3) << text.toStdString();
        EXPECT_TRUE(text.contains(payee == QStringLiteral("Shop 2") ? QStringLiteral("102") : QStringLiteral("103"))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Groceries")), 2) << "each stub's category split";
    }
    payees.sort();
    EXPECT_EQ(payees, (QStringList{QStringLiteral("Shop 2"), QStringLiteral("Shop 3")}));
}

} // namespace
