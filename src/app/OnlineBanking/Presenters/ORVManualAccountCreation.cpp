/*
 * Builds a hand-entered account with its security lots, starting balance and organization in a
 * scratch child context, then commits the child into the parent and after that the parent itself.
 * createAccount runs the attempt and takes its objects out of the parent again when the second
 * commit fails. makeAccount fixes the order of the inserts: lots first, since they can move the
 * opening date back and change the balance that the adjustment has to make up. The static
 * functions at the end choose the assistant's next transition from an account class or a catalogue
 * site.
 */
#include "OnlineBanking/Presenters/ORVManualAccountCreation.h"

#include "OnlineBanking/ORVOnlineBankingModule.h"

#include "OnlineBanking/Public/ORVAccountConfiguration.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVSecurityFixup.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/DecimalBehavior.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QSet>

namespace {

// What the assistant's context holds changed before an attempt, so that a failed attempt can take
// away exactly what it brought.
struct ORVManualAccountCreationChanges {
    // The pointers serve only as identities to compare and are never dereferenced through these
    // sets.
    QSet<orv::ManagedObject*> inserted;
    QSet<orv::ManagedObject*> updated;

    static ORVManualAccountCreationChanges of(const orv::ManagedObjectContext& context)
    {
        ORVManualAccountCreationChanges changes;
        for (const auto& object : context.insertedObjects())
            changes.inserted.insert(object.get());
        for (const auto& object : context.updatedObjects())
            changes.updated.insert(object.get());
        return changes;
    }
};

// Deletes what was inserted since `before` and drops the changes of objects that were unchanged
// then (an existing organization's home site, the inverse sides of the new objects' relationships).
void orvManualAccountCreationUndo(orv::ManagedObjectContext& context, const ORVManualAccountCreationChanges& before)
{
    // If A was inserted before the attempt and B during it, `before.inserted` holds A, so only B
    // is deleted and A stays as an unsaved insert.
    for (const auto& object : context.insertedObjects()) {
        if (!before.inserted.contains(object.get()))
            context.deleteObject(object);
    }
    // An object that already had unsaved changes, or was itself still unsaved, is passed over,
    // because refreshing it would throw those earlier edits away too. The false argument asks for
    // the changes to be dropped, not merged.
    for (const auto& object : context.updatedObjects()) {
        if (!before.updated.contains(object.get()) && !before.inserted.contains(object.get()))
            context.refreshObject(object, false);
    }
    // Makes the context work through the deletions and refreshes now, not at some later turn of
    // the event loop.
    context.processPendingChanges();
}

QString orvManualAccountCreationText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

} // namespace

ORVManualAccountCreation::ORVManualAccountCreation(Clock clock) : m_clock(std::move(clock)) {}

orv::Date ORVManualAccountCreation::now() const
{
    // An empty clock means the system time.
    return m_clock ? m_clock() : orv::Date::now();
}

// Returns the new account's id only if both commits succeed; otherwise it returns nullopt and
// hands the failure to `error`. The configuration is not const because the document's currency
// code is written into it, and that stays written even when the attempt fails.
std::optional<QString> ORVManualAccountCreation::createAccount(ORVAccountConfiguration& configuration,
                                                               const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error,
                                                               const Fixups& fixups)
{
    if (!context) {
        orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
        return std::nullopt;
    }
    orv::Error failure;
    // Edits stay in this child until it commits, so an attempt that fails in makeAccount leaves
    // nothing in the parent to undo.
    const auto scratch = context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &failure);
    if (!scratch) {
        orv::setError(error, failure);
        return std::nullopt;
    }
    context->attachChildContext(scratch);
    // The rounding and day steps in makeAccount, insertLots and adjustBalanceForAccount take their
    // calendar from the scratch context, so it needs the document's calendar before any of them
    // runs.
    scratch->setContextCalendar(context->contextCalendar());

    std::optional<QString> accountId;
    context->performBlockAndWait([&] {
        // The currency of the document stands in when the locale names none.
        if (const auto displayCurrency = ORVAccountingContextUIState::displayCurrency(*context))
            configuration.setDocumentCurrencyCode(displayCurrency->code());
        // Taken before the child commits, since that commit puts the new objects into the parent
        // among whatever unsaved changes it already holds.
        const auto before = ORVManualAccountCreationChanges::of(*context->managedObjectContext());
        scratch->performBlockAndWait([&] {
            if (const auto account = makeAccount(configuration, fixups, *scratch, &failure)) {
                // The id is set only after the child's commit, so from here a set `accountId`
                // means that the parent holds the new objects.
                if (scratch->commitChanges(&failure))
                    accountId = account->uniqueId();
            }
        });
        // This is the one failure that leaves objects behind in the parent. Without the undo, the
        // next commit of the document would store an account that was reported as failed.
        if (accountId && !context->commitChanges(&failure)) {
            accountId.reset();
            orvManualAccountCreationUndo(*context->managedObjectContext(), before);
        }
    });
    // Reached after success and failure alike, as the counterpart of the attach above.
    context->detachChildContext(scratch);
    if (!accountId)
        orv::setError(error, failure);
    return accountId;
}

// Fills the scratch context and leaves the commit to createAccount. Only a missing account makes
// it fail: trouble with a lot, the starting balance or the organization is logged or passed over,
// and the account is returned without that part.
std::shared_ptr<ORVCAccountingPrimaryAccount> ORVManualAccountCreation::makeAccount(ORVAccountConfiguration& configuration,
                                                                                    const Fixups& fixups, ORVCAccountingContext& scratch,
                                                                                    orv::Error* error) const
{
    const auto currency = configuration.accountCurrencyInfo();
    const auto account = createAccountOfClass(configuration.accountClass(), configuration.accountName(),
                                              currency ? currency->code() : QString(), scratch, error);
    if (!account) {
        // A class that makes no primary account (a category's) is refused without an error of its own.
        if (error && !*error)
            *error = orv::Error::make(kORVAccountModelErrorsDomain, 1036,
                                      orvManualAccountCreationText("An account of this kind cannot be set up here."));
        return nullptr;
    }
    const std::optional<QUrl> siteURL = configuration.siteURL().isEmpty() ? std::nullopt : std::optional<QUrl>(configuration.siteURL());
    // An institution known only by its web address is named by the address's host, so that the
    // site stays with the account (its inspector and the sidebar's web sites show it).
    QString organizationName = configuration.organizationName().trimmed();
    if (organizationName.isEmpty() && siteURL)
        organizationName = siteURL->host().startsWith(QLatin1String("www.")) ? siteURL->host().mid(4) : siteURL->host();
    // Looked up before anything else is inserted.
    auto organization = scratch.organizationForName(organizationName);

    const orv::Date balanceDate = configuration.accountBalanceDate().value_or(now());
    // A balance given for the 14th at 15:30 opens at the 14th, 00:00. `balanceDate` itself keeps
    // its time, and adjustBalanceForAccount does its own rounding.
    orv::Date openingDate =
        orvfDateByRoundingDateDownToCalendarUnit(scratch.contextCalendar(), balanceDate, orv::CalendarUnitDay).value_or(balanceDate);
    // Without a balance the default Decimal is used, so the adjustment below is still attempted.
    // For a liability an entered 250 becomes -250, while an entered -250 stays as it is.
    orv::Decimal balance = configuration.accountBalance().value_or(orv::Decimal());
    // A liability's balance is given as the positive amount owed.
    if (account->liability() && balance.sign() > 0)
        balance = balance.negated();
    // Must run before the balance is adjusted: it may set `openingDate` to an earlier day, and the
    // adjustment then measures a balance that already includes the lots up to the balance date.
    insertLots(*account, fixups, scratch, openingDate);
    adjustBalanceForAccount(*account, balanceDate, balance, openingDate);

    // Errors from here on go into this local and never reach the caller, so they cannot fail the
    // attempt.
    orv::Error ignored;
    if (!organization)
        organization = scratch.insertNewOrganization(organizationName, siteURL, &ignored);
    // An institution's stored home site stays unless the configuration names one.
    else if (siteURL && !organization->setHomeSiteURL(siteURL, &ignored))
        ORVFLog("Could not set an organization's home site: %1", ignored.debugDescription());
    if (organization && !account->setOrganization(organization, &ignored))
        ORVFLog("Could not link a new account to its organization: %1", ignored.debugDescription());
    return account;
}

// Inserts a transaction for each lot; `openingDate` is both input and output. A null fixup or lot
// is skipped, and a lot that fails does not stop the ones after it.
void ORVManualAccountCreation::insertLots(ORVCAccountingPrimaryAccount& account, const Fixups& fixups, ORVCAccountingContext& scratch,
                                          orv::Date& openingDate)
{
    const orv::Calendar calendar = scratch.contextCalendar();
    const auto priceHistories = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(scratch);
    for (const auto& fixup : fixups) {
        if (!fixup)
            continue;
        // A security that is not found is not dealt with here but per lot, after the lot's
        // transaction has been inserted.
        const auto security = securityForId(scratch, fixup->securityId());
        // With an opening date of the 14th, a lot of the 10th moves it to the 9th; a following lot
        // of the 12th then changes nothing, as it is not earlier than the 9th. A lot without a
        // date leaves the opening date alone.
        for (const auto& lot : fixup->lots()) {
            if (!lot)
                continue;
            // The starting balance comes before every lot that precedes it.
            if (lot->date() && *lot->date() < openingDate)
                openingDate = orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitDay, *lot->date()).value_or(openingDate);
            orv::Error ignored;
            // No type: an investment account's usual one, a Buy.
            const auto lineItem = insertNewTransactionOfType(account, nullptr, lot->date(), std::nullopt, &ignored);
            // The lookup is told to create the security line item if there is none. When it still
            // yields nothing of the right class, the lot gets no figures, but a transaction
            // already inserted is not removed.
            const auto securityLineItem =
                lineItem ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->findSecurityLineItemCreate(true)) : nullptr;
            if (!securityLineItem)
                continue;
            securityLineItem->setSecurity(security);
            securityLineItem->setDistributionType(ORVCAccountingSecurityLineItem::DistributionCash);
            // Without its security the lot's transaction stays as inserted, without figures.
            if (!security) {
                ORVFLogLine(QStringLiteral("Condition Failed: %1 %2")
                                .arg(QStringLiteral("securityForFixup!=nil"), QStringLiteral("We should have a security at this point")));
                continue;
            }
            ORVFAmount price = lot->costPerShare();
            ORVFAmount shares = lot->numberOfShares();
            ORVFAmount commission = lot->commission();
            ORVFAmount amount = lot->totalCost();
            // Signs follow the cash. A long lot of 10 shares with total cost 505 and commission 5
            // is entered as shares 10, amount -505, commission -5. A short lot with the same
            // figures becomes shares -10, with amount 505 and commission 5 unchanged.
            if (!lot->isShortLot()) {
                commission = commission ? ORVFAmount(commission->negated()) : std::nullopt;
                amount = amount ? ORVFAmount(amount->negated()) : std::nullopt;
            } else if (shares) {
                shares = shares->negated();
            }
            // With an amount the price is derived from it and the shares.
            if (amount && !amount->isZero())
                price.reset();
            // The figures go in by address, so the call can adjust them and fill in the price
            // cleared above; the lines below use the values as it leaves them. If it refuses, the
            // line item keeps its security but gets no figures.
            if (!securityLineItem->validateShares(&shares, &price, nullptr, &commission, &amount))
                continue;
            securityLineItem->setShares(shares, price, std::nullopt, commission, amount);
            // The price paid is that day's close, unless a price of a better source is stored.
            const auto history = priceHistories && security && lot->date()
                ? priceHistories->findSecurityPriceItemForId(security->uniqueID(), true)
                : nullptr;
            // `price` is what validateShares settled on, not necessarily the cost per share that
            // was typed. A lot without a date has its figures by now but records no price.
            if (history)
                history->setSecurityPrice(0, std::nullopt, price, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                          *lot->date());
        }
    }
}

std::shared_ptr<ORVCAccountingPrimaryAccount> ORVManualAccountCreation::createAccountOfClass(quint64 accountClass, const QString& name,
                                                                                             const QString& currencyCode,
                                                                                             ORVCAccountingContext& context,
                                                                                             orv::Error* error)
{
    const auto currency = context.currencyForCurrencyCode(currencyCode, true);
    return context.insertNewPrimaryAccountOfClass(accountClass, name, currency, true, QString(), error);
}

// Adds one transaction that brings the account to `balance` at the end of compareDate's day.
// Without a balance nothing happens; a missing compareDate means now, and a missing adjustmentDate
// means the compare date. The adjustment date must not lie after the compared day, or the
// transaction would not count towards the balance it corrects; makeAccount's opening date meets
// this.
void ORVManualAccountCreation::adjustBalanceForAccount(ORVCAccountingPrimaryAccount& account, const std::optional<orv::Date>& compareDate,
                                                       const std::optional<orv::Decimal>& balance,
                                                       const std::optional<orv::Date>& adjustmentDate) const
{
    if (!balance)
        return;
    // Found through the account's own managed context, so the adjustment lands in the same context
    // as the account, here the scratch one.
    const auto context = ORVCAccountingContext::accountingContextForManagedObjectContext(*account.managedObjectContext());
    if (!context)
        return;
    const orv::Date compareAt = compareDate.value_or(now());
    // balanceByDate counts what lies strictly before the instant: the start of the next day.
    const orv::Calendar calendar = context->contextCalendar();
    // For the 14th at 15:30 this gives the 15th, 00:00, so everything on the 14th is counted.
    // Adding a calendar day, not 24 hours, also holds on days when the clocks change.
    const auto endOfDay = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitDay,
                                                   orvfDateByRoundingDateDownToCalendarUnit(calendar, compareAt, orv::CalendarUnitDay));
    const orv::Decimal current = balanceByDate(account, endOfDay.value_or(compareAt));
    // An account without line items goes on even if the difference is zero, so a new account gets
    // its starting balance entry in any case. Once there are line items, a matching balance needs
    // no entry.
    if (account.countOfLineItems() != 0 && balance->compare(current) == 0)
        return;
    const auto rounding = orvcRoundingBehavior(account.currency());
    // If 1000 is wanted and the lots have left -300, the amount is 1000 - (-300) = 1300, rounded
    // by the currency's rules.
    const orv::Decimal amount = balance->subtracting(current, rounding.get());
    const orv::Date date = adjustmentDate.value_or(compareAt);
    // A negative amount takes base type 2; zero counts with the positive ones and takes 1.
    const auto type = transactionTypeForBaseType(*context, amount.sign() < 0 ? 2 : 1);
    orv::Error failure;
    const auto lineItem = insertNewTransactionOfType(account, type, date, amount, &failure);
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    // Covers a line item that could not be inserted as well as one without a transaction. The
    // method returns nothing, so the log is the only trace.
    if (!transaction) {
        ORVFLog("Could not insert a starting balance: %1", failure.debugDescription());
        return;
    }
    // The setters run in this order and stop at the first refusal, leaving the later marks unset.
    // That is only logged, and the adjustment source below is added all the same.
    if (!transaction->setTitle(orvManualAccountCreationText("STARTING BALANCE"), &failure)
        || !transaction->setNote(orvManualAccountCreationText("BALANCE ADJUSTMENT"), &failure)
        || !transaction->setAdjustment(true, &failure))
        ORVFLog("Could not mark a starting balance: %1", failure.debugDescription());
    // The source's name is stored untranslated, unlike the title and note above.
    lineItem->insertNewAdjustmentSourceForDate(date, amount, QStringLiteral("Balance Adjustment"));
}

QString ORVManualAccountCreation::transitionForAccountClass(quint64 accountClass)
{
    switch (ORVCAccountingAccountBaseClassTables::accountSubTypeForClass(static_cast<ORVCAccountClass>(accountClass))) {
    case ORVCAccountSubTypeOtherAsset:
        return QStringLiteral("asset");
    case ORVCAccountSubTypeCashAndBank:
        // Cash and bank accounts share one subtype, so the class itself has to tell them apart.
        return accountClass == ORVCAccountClassCash ? QStringLiteral("cash") : QStringLiteral("bank");
    case ORVCAccountSubTypeInvestment:
        return QStringLiteral("investment");
    case ORVCAccountSubTypeOtherLiability:
        return QStringLiteral("liability");
    case ORVCAccountSubTypeLoan:
        return QStringLiteral("loan");
    case ORVCAccountSubTypeRevolvingDebt:
        return QStringLiteral("credit");
    // A subtype not listed above is sent the way of a bank account.
    default:
        return QStringLiteral("bank");
    }
}

std::optional<ORVAccountSetupSite> ORVManualAccountCreation::catalogueSiteForId(const QString& siteId)
{
    if (siteId.isEmpty())
        return std::nullopt;
    // A catalogue context is made for each lookup. A catalogue that cannot be made and an id it
    // does not know both end as nullopt, so the caller cannot tell them apart.
    const auto catalogue = ORVOnlineBankingModule::makeCatalogueContext();
    const auto site = catalogue ? catalogue->siteForId(siteId) : std::nullopt;
    if (!site)
        return std::nullopt;
    // A site of no organization is named by itself.
    return ORVAccountSetupSite{site->organizationName.isEmpty() ? site->name : site->organizationName, site->homeURL};
}

QString ORVManualAccountCreation::transitionForSite(const std::optional<ORVAccountSetupSite>& site, ORVAccountConfiguration& configuration)
{
    // An unknown site, or one without an organization, leaves what was typed before.
    if (site && !site->organizationName.isEmpty()) {
        configuration.setOrganizationName(site->organizationName);
        configuration.setSiteURL(site->url);
    }
    // Decided by the configuration's address after the update, not by the site. An address typed
    // earlier leads to "web" even for an unknown site, while a known site with an empty address
    // replaces the typed one and leads to "manual".
    return configuration.siteURL().isEmpty() ? QStringLiteral("manual") : QStringLiteral("web");
}
