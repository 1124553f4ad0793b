/*
 * Builds a small set of accounts and dated transactions, turns them into payee report definitions,
 * and shows such a definition in a window whose progress can be waited for. The book's constructor
 * creates the accounts first, keeps their IDs as strings, then books the transactions and saves.
 * The three report builders start from one shared configuration and differ in the payees they
 * select and the kind of definition they request. The window counts the page's publications, and
 * its waiting methods compare that count with a target while also requiring the engine to be idle.
 * The book must outlive the window, which calculates with the book's engine.
 */
#include "app/SpendingReports/PayeeReportTestBook.h"

#include "Reports/ORVReportsModule.h"
#include "SpendingReports/ORVSpendingReportsModule.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace payeetest {

// Noon leaves room on both sides: a time zone shift of less than twelve hours keeps the
// transaction on the same calendar day.
orv::Date noon(int year, int month, int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(12, 0), QTimeZone::utc()));
}

namespace {

orv::Date midnight(int year, int month, int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), QTimeZone::utc()));
}

// A failure is reported with the account's name, so a broken setup can be traced to one account.
// The currency stays null unless given; only Visa passes one.
ORVCAccountingAccountBaseRef payeeBookAccount(reporttest::Book& book, ORVCAccountClass accountClass, const char* name,
                                              const ORVCAccountingAccountBaseRef& parent,
                                              const ORVCAccountingCurrencyRef& currency = nullptr)
{
    orv::Error error;
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, parent, QString::fromUtf8(name), false, currency,
                                                                   QString(), book.moc(), &error);
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

} // namespace

PayeeBook::PayeeBook()
{
    auto& b = book;
    b.perform([&] {
        orv::Error error;
        visa = payeeBookAccount(b, ORVCAccountClassCreditCard, "Visa", nullptr, b.usd);
        home = payeeBookAccount(b, ORVCAccountClassExpenseCategory, "Home", nullptr);
        // Parents must exist before their children: Home, then Utilities inside it, then Water
        // inside that.
        utilities = payeeBookAccount(b, ORVCAccountClassExpenseCategory, "Utilities", home);
        water = payeeBookAccount(b, ORVCAccountClassExpenseCategory, "Water", utilities);
        food = payeeBookAccount(b, ORVCAccountClassExpenseCategory, "Food", nullptr);
        // Groceries already comes with the underlying book, so it is moved under Food rather than
        // created.
        EXPECT_TRUE(b.groceries->setParentAccount(food, &error));
        interest = payeeBookAccount(b, ORVCAccountClassIncomeCategory, "Interest", nullptr);
        travel = std::dynamic_pointer_cast<ORVCAccountingTag>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTag::EntityName, b.moc()));
        EXPECT_TRUE(travel && travel->setName(QStringLiteral("Travel"), &error));
        // The IDs are copied while still inside the block, so configuration() can work from plain
        // strings without touching the account objects.
        visaID = visa->uniqueID();
        homeID = home->uniqueID();
        utilitiesID = utilities->uniqueID();
        waterID = water->uniqueID();
        foodID = food->uniqueID();
        interestID = interest->uniqueID();
        travelID = travel->uniqueID();
    });
    for (int month = 1; month <= 3; ++month)
        b.book(b.checking, b.salary, "1000", noon(2026, month, 5), QStringLiteral("Acme Payroll"));
    // The same shop is spelled three ways across the two quarters, differing in case and a final
    // full stop. Its purchases come to 40 + 60 = 100 in the first quarter of 2026 against 80 in
    // the quarter before.
    b.book(visa, b.groceries, "-40", noon(2026, 1, 10), QStringLiteral("Corner Market"));
    cornerMarket = b.book(visa, b.groceries, "-60", noon(2026, 3, 20), QStringLiteral("CORNER MARKET."));
    b.book(b.checking, utilities, "-20", noon(2026, 1, 12), QStringLiteral("City Water"));
    b.book(b.checking, water, "-30", noon(2026, 2, 14), QStringLiteral("City Water"));
    // Categories and amounts pair up by position: 50 to Groceries and 20 to Home, 70 in total.
    b.book(visa, {b.groceries, home}, {"-50", "-20"}, noon(2026, 2, 25), QStringLiteral("Depot"));
    // A null category makes this line uncategorised, so it reaches the reports through the
    // uncategorised expense setting and not through an account ID.
    kiosk = b.book(b.checking, {nullptr}, {"-25"}, noon(2026, 2, 16), QStringLiteral("Kiosk"));
    // Salary in the comparison quarter is 1,000 + 1,000 + 900 = 2,900, against 3,000 in the
    // reported quarter, so the two periods never agree by accident.
    b.book(b.checking, b.salary, "1000", noon(2025, 10, 5), QStringLiteral("Acme Payroll"));
    b.book(b.checking, b.salary, "1000", noon(2025, 11, 5), QStringLiteral("Acme Payroll"));
    b.book(b.checking, b.salary, "900", noon(2025, 12, 5), QStringLiteral("Acme Payroll"));
    b.book(visa, b.groceries, "-80", noon(2025, 12, 20), QStringLiteral("corner market"));
    b.book(b.checking, interest, "15", noon(2025, 11, 15), QStringLiteral("First Bank"));
    EXPECT_TRUE(b.save());
}

PayeeBook::~PayeeBook()
{
    // The object references are released while the book that owns their context is still alive.
    cornerMarket.reset();
    kiosk.reset();
    visa.reset();
    home.reset();
    utilities.reset();
    water.reset();
    food.reset();
    interest.reset();
    travel.reset();
}

ORVCAccountingPayeeMatch PayeeBook::payee(const QString& title)
{
    return ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(title, 1);
}

// Each call builds new objects, so a caller can add payees to its result without changing any
// other report.
std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration> PayeeBook::configuration(bool comparison) const
{
    auto configuration = std::make_shared<ORVCAccountingReportPayeeSpendingConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(QSet<QString>{book.checkingID, visaID});
    configuration->setSourceAccounts(sources);
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Parent and child categories are all listed by ID, so the selection does not depend on a
    // parent bringing in its children.
    destinations->setIncludedAccountIDs(QSet<QString>{homeID, utilitiesID, waterID, foodID, book.groceriesID, book.salaryID, interestID});
    destinations->setIncludeUncategorizedExpense(true);
    destinations->setIncludeUncategorizedIncome(true);
    configuration->setDestinationAccounts(destinations);
    auto quarters = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    quarters->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1));
    // The reference date fixes the quarter whatever day the tests run: January to March 2026. The
    // comparison index of -1 then means October to December 2025.
    quarters->setReferenceDate(midnight(2026, 1, 1));
    configuration->setReportDateRange(quarters);
    auto periods = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    periods->setHasComparisonPeriod(comparison);
    periods->setComparisonPeriodIndex(-1);
    configuration->setDatePeriodIndexConfiguration(periods);
    configuration->setCurrencyID(book.usdID);
    return configuration;
}

ORVCAccountingReportDefinitionRef PayeeBook::payeeReport(bool comparison) const
{
    return ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingReportForConfiguration(configuration(comparison));
}

ORVCAccountingReportDefinitionRef PayeeBook::detailsReport(const QStringList& titles, bool comparison) const
{
    auto details = configuration(comparison);
    // Being a set, this keeps one entry for titles that produce equal matches. An empty title list
    // still sets an empty selection here, unlike in categoryReport().
    QSet<ORVCAccountingPayeeMatch> payees;
    for (const QString& title : titles)
        payees.insert(payee(title));
    details->setPayeeSpecifiers(payees);
    return ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingDetailsReportForConfiguration(details);
}

ORVCAccountingReportDefinitionRef PayeeBook::categoryReport(bool comparison, const QStringList& titles) const
{
    auto byCategory = configuration(comparison);
    // Without titles the payee selection is left as the configuration created it.
    if (!titles.isEmpty()) {
        QSet<ORVCAccountingPayeeMatch> payees;
        for (const QString& title : titles)
            payees.insert(payee(title));
        byCategory->setPayeeSpecifiers(payees);
    }
    return ORVCAccountingReportPayeeSpendingConfiguration::payeeCategorySpendingReportForConfiguration(byCategory);
}

// ---- The window ----

PageWindow::PageWindow(PayeeBook& book, ORVReportViewController* shown) : page(shown)
{
    ORVApplicationEnvironment environment;
    // Layout elements and both report modules are registered before the page is put into the
    // window and asked to load a report.
    ORVTransactionEntryLayoutElements::registerLayoutElements();
    ORVReportsModule::registerModule(environment);
    ORVSpendingReportsModule::registerModule(environment);
    window = std::make_unique<reporttest::EngineWindow>(book.book.document.accountingEngine());
    window->setContentViewController(page);
    window->window()->resize(900, 700);
}

PageWindow::~PageWindow()
{
    // Events already posted are handled while the window and page controller still exist; only
    // then is the window destroyed.
    EXPECT_TRUE(apptest::waitForPostedEvents());
    window.reset();
}

bool PageWindow::show(const ORVCAccountingReportDefinitionRef& definition)
{
    page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
    window->window()->show();
    // The count runs from construction, so this waits for the first publication only; later loads
    // belong in refresh().
    return settled(1);
}

bool PageWindow::refresh(const ORVCAccountingReportDefinitionRef& definition)
{
    // The count is read before the request, so a publication made during the call is counted too.
    // With 1 so far, the wait is for 2.
    const int before = publishes;
    page->refreshDataForReportRootConfiguration(definition);
    return settled(before + 1);
}

bool PageWindow::settled(int times)
{
    // Both conditions are needed: a publication can arrive while operations are still pending, and
    // an idle engine alone does not show that the page has published. More publications than asked
    // for are accepted.
    return apptest::processEventsUntil([&] { return publishes >= times && window->pendingOperations() == 0; });
}

apptest::RenderedFiles PageWindow::picture(const QString& name, int width, int height) const
{
    window->window()->resize(width, height);
    // The resize has to be processed before rendering, or the picture could show the old layout.
    EXPECT_TRUE(apptest::waitForPostedEvents());
    return apptest::renderWidget(window->window(), name);
}

QStringList PageWindow::exported(const ORVFileExportControllerDelegate& page, const QString& section)
{
    ORVFTabularDataWriter writer(0);
    page.fileExportControllerWriteSection(nullptr, section, 0, writer);
    // Empty parts are kept, so text ending in a line break gives a final empty string, and a
    // writer without a result gives a list holding one empty string.
    return writer.string().value_or(QString()).split(QLatin1Char('\n'));
}

QString PageWindow::line(const QStringList& cells)
{
    // Expected lines go through the same kind of writer as the export, so separators and any
    // quoting match without being spelled out in the tests.
    ORVFTabularDataWriter writer(0);
    for (const QString& cell : cells)
        writer.writeColumnValue(cell, 1);
    return writer.string().value_or(QString());
}

} // namespace payeetest
