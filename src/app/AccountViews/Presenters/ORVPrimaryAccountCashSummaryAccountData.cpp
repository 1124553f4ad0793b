/*
 * Turns the latest summary figures of an account into display texts that are looked up by key. The
 * setters store their input and announce all keys as changed; the texts are built anew at each
 * read and never stored. Inputs may arrive in any order: titles, periods and reminders can be read
 * before any totals, while the amounts, the rate and the payment date stay empty until totals are
 * set. Bank and credit card totals share one store, so the later call replaces the earlier one
 * whole.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryAccountData.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryChartAnswers.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>

namespace {

// The formatter is set up once, on the first call, and shared by all later ones; the lambda allows
// it to be configured and still be const.
QString cashSummaryDataDate(const orv::Date& date)
{
    static const orv::DateFormatter formatter = [] {
        orv::DateFormatter made;
        made.setDateStyle(orv::DateFormatter::Style::Medium);
        return made;
    }();
    return formatter.stringFromDate(date);
}

} // namespace

// This list decides three things: which keys valueForKey answers from the totals, which keys are
// announced, and the order of the snapshot. A new key needs an entry here and a branch in
// valueForKey.
const QStringList& ORVPrimaryAccountCashSummaryAccountData::keys()
{
    static const QStringList all{
        QStringLiteral("balance"),          QStringLiteral("todaysBalance"),      QStringLiteral("clearedBalance"),
        QStringLiteral("unclearedBalance"), QStringLiteral("futureTransactions"), QStringLiteral("goalReserve"),
        QStringLiteral("threshold"),        QStringLiteral("interestRate"),       QStringLiteral("paymentDate"),
        QStringLiteral("minimumPayment"),   QStringLiteral("creditLimit"),        QStringLiteral("availableCredit"),
        QStringLiteral("reminders"),        QStringLiteral("remindersTitle"),     QStringLiteral("spendingTitle"),
        QStringLiteral("tagsTitle"),        QStringLiteral("spendingPeriod"),     QStringLiteral("remindersPeriod"),
        QStringLiteral("tagsPeriod")};
    return all;
}

// Asks the currency at each call, so a new currency changes every amount, those in the reminder
// lines included.
QString ORVPrimaryAccountCashSummaryAccountData::amountText(const std::optional<orv::Decimal>& amount) const
{
    return orvAccountAmountText(m_currency ? m_currency->formatter() : nullptr, amount);
}

// The order of the checks matters: keys that need no totals come first, then unknown keys go to
// the base class, and only then does the lack of totals give an empty text.
QVariant ORVPrimaryAccountCashSummaryAccountData::valueForKey(const QString& key) const
{
    if (key == QLatin1String("remindersTitle"))
        return QCoreApplication::translate("ORVPrimaryAccountSummary", "Upcoming");
    if (key == QLatin1String("spendingTitle"))
        return QCoreApplication::translate("ORVPrimaryAccountSummary", "Top Spending");
    if (key == QLatin1String("tagsTitle"))
        return QCoreApplication::translate("ORVPrimaryAccountSummary", "Top Tags");
    if (key == QLatin1String("spendingPeriod"))
        return m_spendingPeriod;
    if (key == QLatin1String("remindersPeriod"))
        return m_remindersPeriod;
    if (key == QLatin1String("tagsPeriod"))
        return m_tagsPeriod;
    if (key == QLatin1String("reminders")) {
        QStringList lines;
        // The three texts go into one arg() call, which fills all places in a single pass, so a
        // title containing "%3" is not taken for a place to fill.
        for (const auto& reminder : m_reminders)
            lines.append(QStringLiteral("%1  %2  %3").arg(cashSummaryDataDate(reminder.date), reminder.title, amountText(reminder.amount)));
        if (lines.isEmpty())
            return QCoreApplication::translate("ORVPrimaryAccountSummary", "Nothing scheduled");
        // A line separator instead of a newline; snapshotLines looks for this same character to
        // put the reminders on one line.
        return lines.join(QChar(QChar::LineSeparator));
    }
    if (!keys().contains(key))
        return orv::KeyValueCoding::valueForKey(key);
    if (!m_totals)
        return QString();
    const ORVPrimaryAccountBankSummaryTotals& bank = m_totals->balances;
    if (key == QLatin1String("balance"))
        return amountText(bank.finalBalance);
    if (key == QLatin1String("todaysBalance"))
        return amountText(bank.todaysBalance);
    if (key == QLatin1String("clearedBalance"))
        return amountText(bank.clearedBalance);
    if (key == QLatin1String("unclearedBalance")) {
        // Returns early so that a missing amount doesn't leave a bare item count behind.
        if (!bank.unclearedBalance)
            return QString();
        const QString amount = amountText(bank.unclearedBalance);
        // The singular has its own translatable text: 1 gives "(1 item)", while 0 and 3 give "(0
        // items)" and "(3 items)".
        if (bank.numberOfUnclearedLineItems == 1)
            return QCoreApplication::translate("ORVPrimaryAccountSummary", "%1 (1 item)").arg(amount);
        return QCoreApplication::translate("ORVPrimaryAccountSummary", "%1 (%2 items)").arg(amount).arg(bank.numberOfUnclearedLineItems);
    }
    if (key == QLatin1String("futureTransactions"))
        return amountText(bank.futureTransactionAmount);
    if (key == QLatin1String("goalReserve"))
        return amountText(bank.goalReserve);
    if (key == QLatin1String("threshold"))
        return amountText(bank.thresholdBalance);
    if (key == QLatin1String("interestRate")) {
        // A rate is read to the digits it was given ("4.125%"), a share to one decimal.
        static const ORVFPercentNumberFormatter rateFormatter;
        return m_totals->interestRate ? rateFormatter.stringFromNumber(*m_totals->interestRate) : QString();
    }
    if (key == QLatin1String("paymentDate"))
        return m_totals->nextPaymentDate ? cashSummaryDataDate(*m_totals->nextPaymentDate) : QString();
    if (key == QLatin1String("minimumPayment"))
        return amountText(m_totals->minimumPaymentAmount);
    if (key == QLatin1String("creditLimit"))
        return amountText(m_totals->creditLimit);
    // Worked out at each read from the final balance and the limit. Without a limit, as after
    // setBankTotals, there is no figure to show.
    if (key == QLatin1String("availableCredit"))
        return amountText(m_totals->creditLimit ? std::optional<orv::Decimal>(bank.finalBalance.subtracting(*m_totals->creditLimit))
                                                : std::nullopt);
    // Each key in the list has its branch above; this line catches one that was added to the list
    // only.
    return QString();
}

// Announces all keys rather than the touched ones, because one input can feed many texts: a
// currency alters each amount and the reminders too. Every change is opened before the first is
// closed, so they form one batch.
void ORVPrimaryAccountCashSummaryAccountData::announce()
{
    for (const QString& key : keys())
        willChangeValueForKey(key);
    for (const QString& key : keys())
        didChangeValueForKey(key);
}

void ORVPrimaryAccountCashSummaryAccountData::setCurrency(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    m_currency = currency;
    announce();
}

// Wraps the bank figures in the credit card structure, so valueForKey has one source to read.
// Starting from a fresh structure clears any rate, limit or payment figures of earlier card
// totals.
void ORVPrimaryAccountCashSummaryAccountData::setBankTotals(const ORVPrimaryAccountBankSummaryTotals& totals)
{
    ORVPrimaryAccountCreditCardSummaryTotals all;
    all.balances = totals;
    m_totals = all;
    announce();
}

// Replaces the balances along with the card figures, so nothing from an earlier setBankTotals
// remains.
void ORVPrimaryAccountCashSummaryAccountData::setCreditCardTotals(const ORVPrimaryAccountCreditCardSummaryTotals& totals)
{
    m_totals = totals;
    announce();
}

void ORVPrimaryAccountCashSummaryAccountData::setPeriodDescriptions(const QString& spending, const QString& reminders, const QString& tags)
{
    // The only setter that compares first: the same three texts again announce nothing and spare
    // observers a reread of every key.
    if (spending == m_spendingPeriod && reminders == m_remindersPeriod && tags == m_tagsPeriod)
        return;
    m_spendingPeriod = spending;
    m_remindersPeriod = reminders;
    m_tagsPeriod = tags;
    announce();
}

// Replaces the whole list; an empty one brings back the "Nothing scheduled" text.
void ORVPrimaryAccountCashSummaryAccountData::setUpcomingReminders(const QList<ORVPrimaryAccountAspectUpcomingReminderSummary>& reminders)
{
    m_reminders = reminders;
    announce();
}

// Goes through valueForKey, so it shows just what an observer would read, in the order of the
// keys. Empty texts are left out; the three titles and the reminders appear even before any totals
// are set.
QStringList ORVPrimaryAccountCashSummaryAccountData::snapshotLines() const
{
    QStringList lines;
    for (const QString& key : keys()) {
        const QString text = valueForKey(key).toString();
        // Replaces in a copy, as replace() changes the string it is called on. Two reminders A and
        // B come out as "reminders: A | B".
        if (!text.isEmpty())
            lines.append(QStringLiteral("%1: %2").arg(key, QString(text).replace(QChar(QChar::LineSeparator), QStringLiteral(" | "))));
    }
    return lines;
}
