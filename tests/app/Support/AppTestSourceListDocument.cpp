/*
 * Fills a document with a fixed book of grouped, ungrouped and hidden accounts, organisations,
 * budgets and reports. The fill runs as one block on the accounting context and is committed once,
 * when the whole of it succeeds; the package maker does this on a document of its own, then writes
 * and closes it. Currencies and account groups come first, then the accounts and their places,
 * then what refers to them. Steps answer null or false on failure, and a shared helper puts in a
 * plain write error where none was set.
 */
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDate>
#include <QHash>

namespace apptest {

namespace {

using SourceListBookCurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;
using SourceListBookAccountRef = std::shared_ptr<ORVCAccountingPrimaryAccount>;

// Fails the fill with a plain write error when a step answered nothing without saying why.
bool sourceListBookFailed(orv::Error* error)
{
    // A more telling error set by the failed step is kept, and a null pointer means the caller
    // wants none.
    if (error && error->isNull())
        *error = orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError);
    return false;
}

SourceListBookCurrencyRef sourceListBookCurrency(ORVCAccountingContext& context, const QString& code, const QString& name,
                                                 const QString& symbol, orv::Error* error)
{
    if (auto existing = context.currencyForCurrencyCode(code, false))
        return existing;
    return context.insertNewCurrency(code, name, false, symbol, QString(), error);
}

// Carries the context and error through the steps so that calls name just what differs. It holds a
// reference and a raw pointer, so it must not outlive the fill.
struct SourceListBookFill {
    ORVCAccountingContext& context;
    orv::Error* error;
    QHash<QString, SourceListBookAccountRef> accounts;
    QHash<QString, ORVCAccountingGroupRef> groups;

    SourceListBookAccountRef account(ORVCAccountClass accountClass, const QString& name, const SourceListBookCurrencyRef& currency,
                                     const char* balance, bool hidden = false)
    {
        // Null either when the insert fails or when the account made is not a primary account;
        // both end the step.
        const auto made = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
            accountClass, nullptr, name, false, currency, QString(), context.managedObjectContext(), error));
        if (!made)
            return nullptr;
        const QDateTime noon(QDate(2026, 1, 2), QTime(12, 0), Qt::UTC);
        // The balance is not set on the account but booked as one transaction, so the boat loan
        // gets a single item of "-5000.00".
        if (!insertNewTransactionOfType(*made, nullptr, orv::Date::fromQDateTime(noon),
                                        orv::Decimal::fromString(QString::fromLatin1(balance)), error))
            return nullptr;
        if (hidden && !made->setHidden(true, error))
            return nullptr;
        accounts.insert(name, made);
        return made;
    }

    // A group placed at the end of the parent (the top-level accounts group when none is named).
    ORVCAccountingGroupRef group(const QString& name, const ORVCAccountingGroupRef& parent)
    {
        const auto service = orvcGroupContextExtension(context);
        // The ID is derived from the name, so a test can find the group again by calling groupID
        // with the same name.
        auto made = service ? service->insertNewGroupWithID(SourceListBook::groupID(name), name, error) : nullptr;
        // The child count is the index after the last child: with two children the new group goes
        // in at 2. A null parent gives null back, so a failed outer group also fails those nested
        // in it.
        if (!made || !parent || !parent->insertGroupableObject(made, parent->arrangedGroupableObjects().size()))
            return nullptr;
        groups.insert(name, made);
        return made;
    }

    // Appends the object, so the order of calls is the order of insertion into the group. A null
    // object or group gives false without setting an error.
    bool place(const orv::ManagedObjectRef& object, const ORVCAccountingGroupRef& group)
    {
        return object && group && group->insertGroupableObject(object, group->arrangedGroupableObjects().size());
    }
};

bool sourceListBookFill(ORVCAccountingContext& context, orv::Error* error)
{
    using Book = SourceListBook;
    const auto usd = sourceListBookCurrency(context, QStringLiteral("USD"), QStringLiteral("US Dollar"), QStringLiteral("$"), error);
    const auto eur = sourceListBookCurrency(context, QStringLiteral("EUR"), QStringLiteral("Euro"), QStringLiteral("€"), error);
    const auto gbp = sourceListBookCurrency(context, QStringLiteral("GBP"), QStringLiteral("British Pound"), QStringLiteral("£"), error);
    const auto rates = orvcExchangeRateContextExtension(context);
    const auto groupService = orvcGroupContextExtension(context);
    const auto loans = loanContextExtension(context);
    if (!usd || !eur || !gbp || !rates || !groupService || !loans)
        return sourceListBookFailed(error);
    const orv::Date rateDate = orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 2), QTime(12, 0), Qt::UTC));
    // This call is not handed the error, so the helper supplies one. The rate links the euro to
    // the dollar; none is set here for the pound, although the book has a pound account.
    if (!rates->setExchangeRate(orv::Decimal::fromString(QStringLiteral("1.1")), eur->uniqueId(), usd->uniqueId(), std::nullopt, 0, true,
                                rateDate))
        return sourceListBookFailed(error);
    ORVAccountingContextUIState::setDisplayCurrency(context, usd);

    SourceListBookFill fill{context, error, {}, {}};
    const auto topAccounts = groupService->topLevelAccountsGroupCreate(true, error);
    if (!topAccounts)
        return false;
    // Parents are made before their children: household holds savings goals, which holds the
    // travel fund. A failure passes down as a null parent, so one check after the last group is
    // enough.
    const auto householdGroup = fill.group(Book::household, topAccounts);
    const auto savingsGroup = fill.group(Book::savingsGoals, householdGroup);
    const auto travelGroup = fill.group(Book::travelFund, savingsGroup);
    const auto propertyGroup = fill.group(Book::property, topAccounts);
    const auto closedGroup = fill.group(Book::closed, topAccounts);
    // Nothing is placed in this group later, so the fill leaves it without children.
    const auto emptyGroup = fill.group(Book::emptyGroup, topAccounts);
    const auto abroadGroup = fill.group(Book::abroad, topAccounts);
    if (!householdGroup || !savingsGroup || !travelGroup || !propertyGroup || !closedGroup || !emptyGroup || !abroadGroup)
        return sourceListBookFailed(error);

    const auto checking = fill.account(ORVCAccountClassChecking, Book::checking, usd, "1000.00");
    const auto savings = fill.account(ORVCAccountClassSavings, Book::savings, usd, "2500.00");
    // The trailing true hides the account; the home mortgage and old checking below are hidden in
    // the same way.
    const auto oldSavings = fill.account(ORVCAccountClassSavings, Book::oldSavings, usd, "40.00", true);
    const auto euroSavings = fill.account(ORVCAccountClassSavings, Book::euroSavings, eur, "100.00");
    const auto house = fill.account(ORVCAccountClassRealEstate, Book::house, usd, "300000.00");
    const auto mortgage = fill.account(ORVCAccountClassMortgage, Book::homeMortgage, usd, "-200000.00", true);
    const auto cabin = fill.account(ORVCAccountClassRealEstate, Book::cabin, usd, "80000.00");
    const auto oldChecking = fill.account(ORVCAccountClassChecking, Book::oldChecking, usd, "15.00", true);
    const auto pound = fill.account(ORVCAccountClassSavings, Book::poundAccount, gbp, "50.00");
    const auto petty = fill.account(ORVCAccountClassCash, Book::pettyCash, usd, "20.00");
    // The boat loan and the wallet are not placed in a group below, and neither is the home
    // mortgage, which is tied to the house instead.
    const auto boat = fill.account(ORVCAccountClassMortgage, Book::boatLoan, usd, "-5000.00");
    const auto wallet = fill.account(ORVCAccountClassCash, Book::walletCash, usd, "12.50");
    if (!checking || !savings || !oldSavings || !euroSavings || !house || !mortgage || !cabin || !oldChecking || !pound || !petty || !boat
        || !wallet)
        return false;
    // The first failure stops the rest. Savings goals already holds the travel fund from its
    // creation, so savings goes in at index 1 and old savings at 2. The closed group receives just
    // a hidden account, and the abroad group mixes pounds with dollars.
    const bool placed = fill.place(checking, householdGroup) && fill.place(savings, savingsGroup) && fill.place(euroSavings, travelGroup)
        && fill.place(oldSavings, savingsGroup) && fill.place(house, propertyGroup) && fill.place(cabin, propertyGroup)
        && fill.place(oldChecking, closedGroup) && fill.place(pound, abroadGroup) && fill.place(petty, abroadGroup);
    if (!placed)
        return sourceListBookFailed(error);
    // Ties the hidden mortgage to the visible house by their IDs. The cabin is left without a loan
    // and the boat loan without collateral, so the book holds unlinked cases too.
    if (!loans->findOrInsertLoanCollateral(mortgage->uniqueId(), house->uniqueId(), false, error))
        return false;

    // Organisations: a home site with a visible account, none, and one holding only a hidden account.
    const auto harbor =
        ORVCAccountingOrganization::insertNewOrganization(Book::harborBank, QUrl(Book::harborSite), context.managedObjectContext(), error);
    // The trailing underscore is needed because union is a C++ keyword.
    const auto union_ =
        ORVCAccountingOrganization::insertNewOrganization(Book::creditUnion, std::nullopt, context.managedObjectContext(), error);
    const auto shuttered = ORVCAccountingOrganization::insertNewOrganization(Book::shutteredBank, QUrl(Book::shutteredSite),
                                                                             context.managedObjectContext(), error);
    // The null checks come first, so no account is given an organisation unless all three exist.
    if (!harbor || !union_ || !shuttered || !checking->setOrganization(harbor, error) || !savings->setOrganization(union_, error)
        || !oldChecking->setOrganization(shuttered, error))
        return sourceListBookFailed(error);

    // Budgets: one in a group, one in none.
    const auto topBudgets = groupService->topLevelBudgetsGroupCreate(true, error);
    // A missing top group becomes a null plans group, which the check below catches together with
    // the budgets.
    const auto plansGroup = topBudgets ? fill.group(Book::plans, topBudgets) : nullptr;
    const auto householdBudget = ORVCAccountingBudget::insertNewBudgetWithName(Book::householdBudget, false, usd, std::nullopt, QString(),
                                                                               context.managedObjectContext(), error);
    const auto vacation = ORVCAccountingBudget::insertNewBudgetWithName(Book::vacationBudget, false, usd, std::nullopt, QString(),
                                                                        context.managedObjectContext(), error);
    if (!plansGroup || !householdBudget || !vacation || !fill.place(householdBudget, plansGroup))
        return sourceListBookFailed(error);

    // Reports: one in the top-level group, one in none.
    const auto topReports = groupService->topLevelReportsGroupCreate(true, error);
    const auto netWorth = ORVCAccountingReport::insertNewReportWithName(Book::netWorth, false, ORVCAccountingAccountValueReportType,
                                                                        std::make_shared<ORVCAccountingReportAccountValueConfiguration>(),
                                                                        QString(), context.managedObjectContext(), error);
    const auto later = ORVCAccountingReport::insertNewReportWithName(Book::laterReport, false, ORVCAccountingAccountValueReportType,
                                                                     std::make_shared<ORVCAccountingReportAccountValueConfiguration>(),
                                                                     QString(), context.managedObjectContext(), error);
    // The top group can be tested this late because the report inserts do not use it; a false
    // result still keeps them from being committed.
    if (!topReports || !netWorth || !later || !fill.place(netWorth, topReports))
        return sourceListBookFailed(error);
    return true;
}

} // namespace

QString SourceListBook::groupID(const QString& name)
{
    // Upper case first, then spaces to hyphens: "Rainy Day" gives "G-RAINY-DAY". Names that differ
    // just in case, or in a space against a hyphen, would share an ID.
    return QStringLiteral("G-") + name.toUpper().replace(QLatin1Char(' '), QLatin1Char('-'));
}

bool SourceListBook::fill(ORVDocument& document, orv::Error* error)
{
    const auto context = document.accountingContext();
    if (!context)
        return sourceListBookFailed(error);
    bool filled = false;
    // The block is waited for, so the captured locals outlive it and the result is settled when
    // tested. The commit comes after the block, and a failed fill leaves its inserts uncommitted.
    context->performBlockAndWait([&] { filled = sourceListBookFill(*context, error); });
    if (!filled)
        return false;
    return context->commitChanges(error);
}

QUrl SourceListBook::makePackage(const QString& folder, const QString& name)
{
    ORVDocument document;
    orv::Error error;
    // The error is local, so a caller sees a failure as an empty URL and nothing more.
    if (!document.initWithType(ORVDocumentTypeName, &error) || !fill(document, &error))
        return {};
    const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/") + name + QStringLiteral(".tallora"));
    if (!document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        return {};
    // Closed before returning, so that the caller can open the package itself.
    document.close();
    return url;
}

} // namespace apptest
