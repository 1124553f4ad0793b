/*
 * Carries a loan's settings from the assistant's session map to a committed loan. The session
 * holds the configuration editor and an advanced flag; the terms functions keep that flag and the
 * editor's two frequencies in agreement, using -1 for compounding that follows the payment.
 * Account lists are filtered, wrapped as layout objects and then addressed by menu entry, where
 * entry 0 is "None" and list position n is entry n + 1. Up to then only the editor and the session
 * change. Storing comes last: it copies the editor into the loan's info, has the scheduled
 * transactions rebuilt, adjusts them and commits the context.
 */
#include "Settings/Presenters/ORVLoanDetailsPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanConfigurationEditor.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Settings/Public/ORVCAccountingAccountBase_Display.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"
#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "platform/Error.h"

#include <QCoreApplication>

namespace {

using Editor = ORVCAccountingLoanConfigurationEditor;

qint64 loanFrequencyCount()
{
    // The bound between real frequencies and the entries below them in the menu, taken from the
    // editor's own list so that the two cannot drift apart.
    return qint64(Editor::paymentFrequencies().size());
}

// Payment at `payment`, compounding at `compounding` (-1: no compounding periods of its own, the
// loan compounds once per payment).
void loanSetFrequencies(Editor& configuration, qint64 payment, qint64 compounding)
{
    configuration.setPaymentFrequency(payment);
    configuration.setCompoundingFrequency(compounding);
}

// A template because the context's source and destination lists may hold different account types,
// while the result holds the common base. Order is kept and null entries are dropped; with an
// empty loan id nothing else is left out.
template <typename Account>
QList<ORVLoanDetailsPresenter::AccountRef> loanWithoutOwnAccount(const QList<std::shared_ptr<Account>>& accounts, const QString& loanID)
{
    QList<ORVLoanDetailsPresenter::AccountRef> kept;
    for (const auto& account : accounts)
        if (account && (loanID.isEmpty() || account->uniqueId() != loanID))
            kept.append(account);
    return kept;
}

// The error of a store whose loan account is gone (deleted meanwhile, by a sync for one).
orv::Error loanAccountGoneError()
{
    return orv::Error(QStringLiteral("ORVLoanDetailsErrorDomain"), 1,
                      {{orv::NSLocalizedDescriptionKey, QCoreApplication::translate("", "The loan's account no longer exists.")}});
}

// Copies term by term and stops at the first setter that refuses, whose error is then the one
// reported. Terms before it are already written to the info by then, so a false result must keep
// the caller from committing.
bool loanCopyTerms(ORVCAccountingLoanAccountInfo& info, const Editor& configuration, orv::Error* error)
{
    const ORVCAccountingLoanSchedule& schedule = configuration.schedule();
    return info.setVariableRateLoan(configuration.variableRateLoan(), error) && info.setInterestOnlyLoan(schedule.interestOnlyLoan(), error)
        && info.setBalloonLoan(schedule.balloonLoan(), error) && info.setInterestRoundingMode(schedule.interestRoundingMode(), error)
        && info.setInterestRate(schedule.interestRate(), error)
        && info.setPrincipalAndInterestAmount(schedule.principalAndInterestAmount(), error)
        && info.setExtraPrincipalAmount(schedule.extraPrincipalAmount(), error)
        && info.setPaymentInterval(schedule.paymentInterval(), error)
        && info.setNumberOfPaymentsForPayoff(schedule.numberOfPaymentsForPayoff(), error)
        && info.setNumberOfCompoundingPeriodsPerYear(schedule.numberOfCompoundingPeriodsPerYear(), error)
        && info.setReferenceDate(schedule.referenceDate(), error) && info.setFeeDetails(schedule.fees(), error)
        && info.setInterestCategoryID(configuration.interestCategoryID(), error)
        && info.setPaymentRecurringTransactionID(configuration.paymentRecurringTransactionID(), error)
        && info.setInterestAndFeesRecurringTransactionID(configuration.interestAndFeesRecurringTransactionID(), error)
        && info.setPaymentAccountID(configuration.paymentAccountID(), error);
}

// The payee name, reminder and first due date of one of the loan's scheduled transactions; an id
// that no longer resolves is passed over.
bool loanUpdateScheduled(ORVCAccountingContext& context, const QString& recurringID, const QString& payeeName, const Editor& configuration,
                         orv::Error* error)
{
    const auto templates = templateContextExtension(context);
    const auto recurring = recurringID.isEmpty() || !templates ? nullptr : templates->recurringTransactionForId(recurringID);
    if (!recurring)
        return true;
    // Title changes go through the events object, because the payee name sits on the transaction
    // template in force at the schedule's reference date, not on the recurring transaction. An
    // empty name keeps the present title, and a date without an active template is no failure.
    ORVCAccountingRecurringEvents events(recurring);
    if (!payeeName.isEmpty())
        if (const auto active = events.activeTransactionTemplateForDate(configuration.schedule().referenceDate()))
            if (!active->setTitle(payeeName, error))
                return false;
    // The first unprocessed date becomes the next payment's date, and the list of unprocessed
    // events is emptied with it, so that no event from the former schedule stays listed beside the
    // new date.
    return recurring->setIncludeInReminders(configuration.scheduleReminder(), error)
        && recurring->setRemindDaysInAdvance(configuration.scheduledReminderNumberOfDays(), error)
        && recurring->setPFirstUnprocessedEventDate(configuration.nextPayment().paymentDate, error)
        && events.setUnprocessedEvents({}, error);
}

} // namespace

std::shared_ptr<ORVCAccountingLoanConfigurationEditor> orvLoanConfiguration(const QVariantMap& data)
{
    // The cast gives null both for a missing entry and for an object of another type, so callers
    // have one case to test.
    return std::dynamic_pointer_cast<Editor>(orv::objectFromVariant(data.value(ORVLoanDetailsSessionKeys::loanConfiguration)));
}

void orvSetLoanConfiguration(QVariantMap& data, const std::shared_ptr<ORVCAccountingLoanConfigurationEditor>& configuration)
{
    data.insert(ORVLoanDetailsSessionKeys::loanConfiguration, orv::variantFromObject(configuration));
}

bool orvUseAdvancedConfiguration(const QVariantMap& data)
{
    return data.value(ORVLoanDetailsSessionKeys::useAdvancedConfiguration).toBool();
}

void orvSetUseAdvancedConfiguration(QVariantMap& data, bool advanced)
{
    data.insert(ORVLoanDetailsSessionKeys::useAdvancedConfiguration, advanced);
}

QStringList ORVLoanDetailsPresenter::frequencyMenuTitles()
{
    QStringList titles = Editor::frequencyMenuTitles();
    // These two entries take positions 7 and 8 after the editor's seven frequencies.
    // `advancedMenuIndex` is the fixed number 8, so a change in the number of frequencies or in
    // the entries added here must change it too.
    titles << QStringLiteral("-") << QCoreApplication::translate("", "Advanced");
    return titles;
}

qint64 ORVLoanDetailsPresenter::normaliseTerms(ORVCAccountingLoanConfigurationEditor& configuration, QVariantMap& data)
{
    const qint64 payment = configuration.paymentFrequency();
    const qint64 compounding = configuration.compoundingFrequency();
    // Any negative payment frequency counts as not set and becomes monthly; this base also stands
    // in for a missing compounding frequency below.
    const qint64 base = payment < 0 ? Editor::MonthlyFrequencyIndex : payment;
    bool advanced = orvUseAdvancedConfiguration(data);
    // Compounding that is set and differs from the payment cannot be shown by a simple entry.
    // Payment 2 with compounding 3 turns the flag on, keeps both values and answers 8; payment 2
    // with compounding 2 stays simple, becomes 2 and -1, and answers 2. The test uses the raw
    // payment value, so an unset payment with any set compounding also counts as apart.
    if (!advanced && compounding != -1 && compounding != payment) {
        advanced = true;
        orvSetUseAdvancedConfiguration(data, true);
    }
    if (advanced) {
        // The advanced configuration needs two explicit values, so -1 is replaced by the
        // payment's: payment 2 with compounding -1 becomes 2 and 2.
        loanSetFrequencies(configuration, base, compounding < 0 ? base : compounding);
        return advancedMenuIndex;
    }
    // Writing -1 even when compounding equalled the payment lets it follow a payment frequency
    // chosen later.
    loanSetFrequencies(configuration, base, -1);
    return base;
}

bool ORVLoanDetailsPresenter::chooseFrequency(ORVCAccountingLoanConfigurationEditor& configuration, QVariantMap& data, qint64 index,
                                              qint64 current)
{
    // Choosing the selected entry again must not reset anything: without this return, picking
    // "Advanced" while it is selected would put both frequencies back to monthly.
    if (index == current)
        return false;
    // With seven frequencies, entries 0 to 6 land here; 7, 8 and negative values take the other
    // branch.
    if (index >= 0 && index < loanFrequencyCount()) {
        loanSetFrequencies(configuration, index, -1);
        orvSetUseAdvancedConfiguration(data, false);
    } else {
        // Compounding gets a real index here, not -1, because the two frequencies are edited
        // separately from now on. The earlier choice is not carried over.
        loanSetFrequencies(configuration, Editor::MonthlyFrequencyIndex, Editor::MonthlyFrequencyIndex);
        orvSetUseAdvancedConfiguration(data, true);
    }
    return true;
}

QString ORVLoanDetailsPresenter::termsTransition(const QVariantMap& data)
{
    return orvUseAdvancedConfiguration(data) ? QStringLiteral("advanced") : QStringLiteral("next");
}

QString ORVLoanDetailsPresenter::paymentFrequencyTransition(const ORVCAccountingLoanConfigurationEditor& configuration)
{
    // Compares with the header's fixed index 2, so this test depends on the order of the editor's
    // frequency list.
    return configuration.paymentFrequency() == semiMonthlyFrequencyIndex ? QStringLiteral("yes") : QStringLiteral("no");
}

QString ORVLoanDetailsPresenter::balloonLoanTransition(const ORVCAccountingLoanConfigurationEditor& configuration)
{
    const auto& schedule = configuration.schedule();
    // An interest-only loan takes the same branch as a balloon loan, even when its balloon flag is
    // off.
    return schedule.balloonLoan() || schedule.interestOnlyLoan() ? QStringLiteral("yes") : QStringLiteral("no");
}

QString ORVLoanDetailsPresenter::amortizableTransition(const ORVCAccountingLoanConfigurationEditor& configuration)
{
    return configuration.schedule().isLoanScheduleAmortizable() ? QStringLiteral("yes") : QStringLiteral("no");
}

QList<ORVLoanDetailsPresenter::AccountRef>
ORVLoanDetailsPresenter::paymentAccounts(ORVCAccountingContext& context, const ORVCAccountingLoanConfigurationEditor& configuration)
{
    return loanWithoutOwnAccount(context.orderedActiveSourceAccounts(), configuration.primaryAccountID());
}

QList<ORVLoanDetailsPresenter::AccountRef> ORVLoanDetailsPresenter::categories(ORVCAccountingContext& context,
                                                                               const ORVCAccountingLoanConfigurationEditor& configuration)
{
    return loanWithoutOwnAccount(context.orderedActiveDestinationAccounts(), configuration.primaryAccountID());
}

bool ORVLoanDetailsPresenter::storeLoan(ORVCAccountingContext& context, const ORVCAccountingLoanConfigurationEditor& configuration,
                                        orv::Error* error)
{
    // The account is looked up anew by id, since it may have been deleted while the assistant was
    // open.
    const auto account = context.primaryAccountForId(configuration.primaryAccountID());
    if (!account) {
        if (error)
            *error = loanAccountGoneError();
        return false;
    }
    const auto loans = loanContextExtension(context);
    // `true` asks for the info to be made when the loan has none. Without the loan extension the
    // info stays null and the store ends here.
    const auto info = loans ? loans->findLoanAccountInfo(account->uniqueId(), QString(), true, error) : nullptr;
    if (!info || !loanCopyTerms(*info, configuration, error))
        return false;
    // This call gets the account and two flags but not the configuration, so changed terms can
    // reach it only through the info written above. That is why the copy has to come first.
    if (!loans->updateRecurringTransactionsForLoan(account, configuration.schedulePayment(),
                                                   configuration.scheduleInterestAndFeesSeparately(), error))
        return false;
    // The ids are read from the info after the rebuild, not from the configuration, so an id the
    // rebuild has replaced there is the one followed. A loan without separate interest and fees
    // may have an empty second id, which passes as success.
    if (!loanUpdateScheduled(context, info->paymentRecurringTransactionID(), configuration.scheduledPrincipalPayeeName(), configuration,
                             error)
        || !loanUpdateScheduled(context, info->interestAndFeesRecurringTransactionID(), configuration.scheduledInterestAndFeesPayeeName(),
                                configuration, error))
        return false;
    // The commit is the last step, so each failure above returns before it.
    return context.commitChanges(error);
}

QVariantList ORVLoanDetailsPresenter::layoutObjects(const QList<AccountRef>& accounts)
{
    return orv::variantListFromObjects(accounts);
}

namespace {

// Turns a list position back into an account. A position outside the list, or an entry that is not
// an account, gives null, which lets callers pass unchecked menu arithmetic.
ORVLoanDetailsPresenter::AccountRef loanMenuAccount(const QVariantList& accounts, qsizetype index)
{
    if (index < 0 || index >= accounts.size())
        return nullptr;
    return std::dynamic_pointer_cast<ORVCAccountingAccountBase>(orv::objectFromVariant(accounts.at(index)));
}

} // namespace

QStringList ORVLoanDetailsPresenter::accountMenuTitles(const QVariantList& accounts, bool amongCategories)
{
    QStringList titles{QCoreApplication::translate("", "None")};
    for (qsizetype index = 0; index < accounts.size(); ++index) {
        const auto account = loanMenuAccount(accounts, index);
        // An entry that is no account still gets an empty title; skipping it would shift the later
        // titles away from their list positions.
        titles.append(!account ? QString() : amongCategories ? fullyQualifiedDisplayName(*account) : account->name());
    }
    return titles;
}

qint64 ORVLoanDetailsPresenter::accountMenuIndex(const QVariantList& accounts, const QString& accountID)
{
    if (accountID.isEmpty())
        return 0;
    for (qsizetype index = 0; index < accounts.size(); ++index)
        if (const auto account = loanMenuAccount(accounts, index); account && account->uniqueId() == accountID)
            return index + 1;
    return 0;
}

QString ORVLoanDetailsPresenter::accountIDAtMenuIndex(const QVariantList& accounts, qint64 index)
{
    // The inverse of `accountMenuIndex`: entry 3 reads list position 2, while entry 0 becomes
    // position -1, finds no account and yields the empty id.
    const auto account = loanMenuAccount(accounts, qsizetype(index - 1));
    return account ? account->uniqueId() : QString();
}

qint64 ORVLoanDetailsPresenter::paymentAccountMenuIndex(const ORVCAccountingLoanConfigurationEditor& configuration,
                                                        const QVariantList& accounts)
{
    return accountMenuIndex(accounts, configuration.paymentAccountID());
}

void ORVLoanDetailsPresenter::choosePaymentAccount(ORVCAccountingLoanConfigurationEditor& configuration, const QVariantList& accounts,
                                                   qint64 index)
{
    // Choosing "None" stores an empty id, which clears the paying account. The list must be the
    // one the menu was built from, or the entry names another account.
    configuration.setPaymentAccountID(accountIDAtMenuIndex(accounts, index));
}

qint64 ORVLoanDetailsPresenter::interestCategoryMenuIndex(const ORVCAccountingLoanConfigurationEditor& configuration,
                                                          const QVariantList& categories)
{
    return accountMenuIndex(categories, configuration.interestCategoryID());
}

void ORVLoanDetailsPresenter::chooseInterestCategory(ORVCAccountingLoanConfigurationEditor& configuration, const QVariantList& categories,
                                                     qint64 index)
{
    configuration.setInterestCategoryID(accountIDAtMenuIndex(categories, index));
}

std::shared_ptr<orv::NumberFormatter> ORVLoanDetailsPresenter::currencyFormatter(const ORVCAccountingLoanConfigurationEditor& configuration)
{
    return configuration.currencyFormatter();
}

std::shared_ptr<ORVCLayoutFormatter> ORVLoanDetailsPresenter::fieldFormatter(const ORVCAccountingLoanConfigurationEditor& configuration,
                                                                             const QString& fieldIdentifier)
{
    // Only the start of the identifier counts, so several fields of a screen can share a
    // formatter. The result is wrapped for the layout only when there is one; an amount field
    // without a currency formatter gets null, just like an unknown field.
    std::shared_ptr<orv::NumberFormatter> formatter;
    if (fieldIdentifier.startsWith(QLatin1String("loan-amount")))
        formatter = configuration.currencyFormatter();
    else if (fieldIdentifier.startsWith(QLatin1String("loan-rate")))
        formatter = configuration.percentFormatter();
    else if (fieldIdentifier.startsWith(QLatin1String("loan-count")))
        formatter = configuration.countFormatter();
    return formatter ? std::make_shared<ORVCLayoutNumberFormatter>(formatter) : nullptr;
}
