#pragma once
// A document window of the harness showing one settings page, reached by its window command, over
// a small book: Food (with Dining and Dining:Coffee), Travel and Salary (income), the tags beta,
// Alpha and alpha2 (or a book of currencies and rates). The document's confirmations are answered from a queue; the editors' sheets
// are shown as real dialogs, their alerts recorded and answered.
#include "app/Shell/DeletionTestSupport.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QHash>

#include <QMainWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace settingspagetest {

// The editors' presenter: sheets shown as the program shows them, alerts recorded and answered.
class EditorPresenter : public ORVMSheetPresenter {
public:
    QStringList alerts;
    void presentAlert(QWidget*, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        alerts << alert.messageText;
        if (completion)
            completion(NSAlertFirstButtonReturn);
    }
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        shown.presentSheet(window, sheet, std::move(completion));
    }

private:
    ORVMWidgetSheetPresenter shown;
};

struct Book {
    // Categories by full name with their notes, in the order they are made.
    QList<std::pair<QString, QString>> categories{{QStringLiteral("Food"), QStringLiteral("groceries and eating out")},
                                                  {QStringLiteral("Food:Dining"), QString()},
                                                  {QStringLiteral("Food:Dining:Coffee"), QString()},
                                                  {QStringLiteral("Travel"), QStringLiteral("trains and hotels")}};
    QStringList incomeCategories{QStringLiteral("Salary")};
    // Built-in pictures by full name (the others show their parent's or the generic picture).
    QHash<QString, QString> imageIDs{{QStringLiteral("Food"), QStringLiteral("category-food")},
                                     {QStringLiteral("Travel"), QStringLiteral("category-travel")},
                                     {QStringLiteral("Salary"), QStringLiteral("category-salary")}};
    QStringList tags{QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("alpha2")};
};

// Writes the book as a document package at the URL; false with a test failure.
inline bool writeBook(const Book& book, const QUrl& url)
{
    ORVDocument made;
    orv::Error error;
    if (!made.initWithType(ORVDocumentTypeName, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return false;
    }
    made.giveNewDocumentLocaleDisplayCurrency();
    const auto context = made.accountingContext();
    context->performBlockAndWait([&] {
        for (const auto& [fullName, note] : book.categories) {
            const auto category = context->insertNewCategoryWithFullName(fullName, nullptr, false, true, true, QString(), &error);
            ASSERT_TRUE(category) << error.debugDescription().toStdString();
            if (!note.isEmpty()) {
                ASSERT_TRUE(category->setNote(note, &error));
            }
        }
        for (const QString& name : book.incomeCategories)
            ASSERT_TRUE(context->insertNewCategoryWithFullName(name, nullptr, false, false, true, QString(), &error));
        for (auto picture = book.imageIDs.cbegin(); picture != book.imageIDs.cend(); ++picture)
            if (const auto category = ORVCAccountingCategory::categoryForFullName(picture.key(), *context->managedObjectContext())) {
                ASSERT_TRUE(category->setImageID(picture.value(), &error));
            }
        for (const QString& name : book.tags)
            ASSERT_TRUE(insertNewTagWithName(*context, name, QString(), &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    const bool written = made.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error);
    EXPECT_TRUE(written) << error.debugDescription().toStdString();
    made.close();
    return written && !::testing::Test::HasFailure();
}

// The data source of a rate the user typed.
constexpr qint64 currencyBookUserEnteredRate = 1;

// Writes a document of those currencies (the first the display currency) with the fixture's two
// stored rates when euros and dollars are among them.
inline bool writeCurrencyBook(const QStringList& codes, const QUrl& url)
{
    ORVDocument made;
    orv::Error error;
    if (!made.initWithType(ORVDocumentTypeName, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return false;
    }
    const auto context = made.accountingContext();
    QString displayCurrencyID;
    context->performBlockAndWait([&] {
        for (const QString& code : codes)
            ASSERT_TRUE(context->currencyForCurrencyCode(code, true)) << code.toStdString();
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), false);
        const auto eur = context->currencyForCurrencyCode(QStringLiteral("EUR"), false);
        if (usd && eur) {
            const auto rates = orvcExchangeRateContextExtension(*context);
            ASSERT_TRUE(rates);
            ASSERT_TRUE(rates->setExchangeRate(orv::Decimal::fromString(QStringLiteral("0.9")), usd->uniqueId(), eur->uniqueId(),
                                               orv::Decimal::fromString(QStringLiteral("1.111111")), currencyBookUserEnteredRate, true,
                                               orv::Date::now()));
        }
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        displayCurrencyID = context->currencyForCurrencyCode(codes.first(), false)->uniqueId();
    });
    if (::testing::Test::HasFailure())
        return false;
    made.setDisplayCurrencyID(displayCurrencyID);
    const bool written = made.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error);
    EXPECT_TRUE(written) << error.debugDescription().toStdString();
    made.close();
    return written && !::testing::Test::HasFailure();
}

template <class Page>
struct Window {
    std::shared_ptr<deletiontest::AlertAnsweringPresenter> presenter = std::make_shared<deletiontest::AlertAnsweringPresenter>();
    std::shared_ptr<EditorPresenter> editorPresenter = std::make_shared<EditorPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousShared;
    apptest::AppHarness shell{presenter};
    ORVDocument* document = nullptr;
    Page* page = nullptr;

    // The package is written by `write` (the book's writer when none is given).
    Window(const QString& showCommand, const Book& book = {}, const std::function<bool(const QUrl&)>& write = {})
    {
        previousShared = ORVMSheetPresenter::setShared(editorPresenter);
        const QUrl url = shell.packageURL(QStringLiteral("Settings"));
        if (!(write ? write(url) : writeBook(book, url)))
            return;
        orv::Error error;
        document = shell.controller().openDocumentWithoutAlerts(url, true, &error);
        EXPECT_TRUE(document) << error.debugDescription().toStdString();
        if (!document || !apptest::AppHarness::send(document, showCommand))
            return;
        QMainWindow* window = apptest::AppHarness::mainWindowController(document)->window();
        window->resize(900, 560);
        apptest::processEventsUntil([&] {
            for (QWidget* view : window->findChildren<QWidget*>())
                if (auto* found = dynamic_cast<Page*>(ORVMActionRouter::responderForWidget(view)))
                    page = found;
            return page && page->refreshCount() > 0 && !page->needsRefreshData();
        });
    }
    ~Window() { ORVMSheetPresenter::setShared(previousShared); }

    QMainWindow* window() const { return apptest::AppHarness::mainWindowController(document)->window(); }
    // The pass the resized window asks for, as the event loop runs it.
    void layOut()
    {
        for (int pass = 0; pass < 2; ++pass) {
            page->layoutRootView()->setNeedsPrimitiveLayout();
            page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
            ASSERT_TRUE(apptest::waitForPostedEvents());
        }
    }
    // Runs the refresh a change asked for, and what the page does once it is over (the selection
    // after an edit comes after the operations the refresh queued).
    bool settle()
    {
        return until([] { return true; });
    }
    // Waits until the condition holds with no refresh pending, then for the refresh's follow-ups.
    bool until(const std::function<bool()>& condition)
    {
        if (!apptest::processEventsUntil([&] { return condition() && !page->needsRefreshData(); }))
            return false;
        ORVCalculationEnvironment* environment = page->calculationEnvironment();
        if (!environment)
            return true;
        // A refresh's follow-up (the selection after an edit) is handed to the main thread from a
        // second pause, which the refresh's first pause queues from its own turn on the main
        // thread. Two pauses chained the same way arrive after it, wherever the refresh was when
        // the condition came to hold.
        const auto drained = std::make_shared<bool>(false);
        environment->pauseCalculationQueueWithBlock([drained, environment] {
            orvDispatchToMainThread([drained, environment] {
                environment->pauseCalculationQueueWithBlock([drained] { orvDispatchToMainThread([drained] { *drained = true; }); });
            });
        });
        return apptest::processEventsUntil([drained] { return *drained; });
    }
};

} // namespace settingspagetest
