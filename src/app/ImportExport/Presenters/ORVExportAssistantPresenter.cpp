/*
 * Answers the export assistant's questions about the accounting data: what can be chosen, which
 * dates and tax years it covers and how many currencies are involved. Reads of the context run
 * inside performBlockAndWait, where the block fills a local variable that the method returns once
 * the block has finished. Without a context the lookups fall back to empty lists, zero or the date
 * passed in.
 */
#include "ImportExport/Presenters/ORVExportAssistantPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Foundation/Collections/NSArray_Utils.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"

#include <QSet>

QList<ORVExportAccountInfo> ORVExportAssistantPresenter::availableAccounts(bool selectsCategories) const
{
    QList<ORVExportAccountInfo> rows;
    if (!m_context)
        return rows;
    m_context->performBlockAndWait([&] {
        if (selectsCategories) {
            for (const auto& category : m_context->orderedActiveCategories())
                if (category && !category->taxCode().isNull())
                    rows.append({false, category->fullName(), category->uniqueId()});
            // Leaves only the block; the method itself goes on to return the category rows.
            return;
        }
        for (const auto& account : m_context->orderedAllSourceAccounts())
            if (account)
                rows.append({false, account->name(), account->uniqueId()});
    });
    return rows;
}

// Both ends start at now, so the range contains now whatever the accounts hold. If now is 10 May
// 2024 and the transactions run from 2021 to 2023, the end stays 10 May 2024; a transaction dated
// in June 2024 would move it there.
std::pair<orv::Date, orv::Date> ORVExportAssistantPresenter::transactionDateRange(orv::Date now) const
{
    orv::Date start = now;
    orv::Date end = now;
    if (!m_context)
        return {start, end};
    m_context->performBlockAndWait([&] {
        for (const auto& account : m_context->orderedAllSourceAccounts()) {
            if (!account)
                continue;
            if (const auto oldest = oldestTransactionDate(*account); oldest && *oldest < start)
                start = *oldest;
            if (const auto newest = newestTransactionDate(*account); newest && *newest > end)
                end = *newest;
        }
    });
    return {start, end};
}

QList<orv::Date> ORVExportAssistantPresenter::orderedTaxYears(orv::Date now) const
{
    if (!m_context)
        return {};
    QList<orv::Date> years;
    m_context->performBlockAndWait([&] {
        orv::Date earliest = now;
        // Only active accounts count here, whereas transactionDateRange() goes through all of
        // them, so an inactive account can widen that range without adding a tax year.
        for (const auto& account : m_context->orderedActiveSourceAccounts())
            if (const auto oldest = account ? oldestTransactionDate(*account) : std::nullopt; oldest && *oldest < earliest)
                earliest = *oldest;
        years = orvfDatesAtInterval(m_context->contextCalendar(), 1, true, orv::CalendarUnitYear, earliest, now, true, false);
        // The series runs to the first start of a year that is not before now: next year's.
        if (!years.isEmpty())
            years = orvfArrayByRemovingObject(years, std::optional<orv::Date>(years.first()));
    });
    return years;
}

// Titles match the dates index for index. Each one is worked out by yearOfDate(), so without a
// context every title reads "0".
QStringList ORVExportAssistantPresenter::taxYearTitles(const QList<orv::Date>& taxYears) const
{
    QStringList titles;
    for (const orv::Date& date : taxYears)
        titles.append(QString::number(yearOfDate(date)));
    return titles;
}

qint64 ORVExportAssistantPresenter::yearOfDate(orv::Date date) const
{
    qint64 year = 0;
    if (m_context)
        m_context->performBlockAndWait([&] { year = m_context->contextCalendar().component(orv::CalendarUnitYear, date); });
    return year;
}

// Any date in 2023, its first day included, gives 1 January 2024 in the context's calendar. The
// date comes back unchanged when there is no context or the calendar cannot build the new one, so
// a caller cannot count on a later date.
orv::Date ORVExportAssistantPresenter::startOfFollowingYear(orv::Date date) const
{
    orv::Date next = date;
    if (!m_context)
        return next;
    m_context->performBlockAndWait([&] {
        const orv::Calendar calendar = m_context->contextCalendar();
        orv::DateComponents components;
        components.year = calendar.component(orv::CalendarUnitYear, date) + 1;
        components.month = 1;
        components.day = 1;
        if (const auto start = calendar.dateFromComponents(components))
            next = *start;
    });
    return next;
}

// Counts distinct currency ids: three accounts, two of them sharing a currency, give 2. Repeated
// account ids add nothing, and ids that find no account or an account without a currency are
// skipped.
int ORVExportAssistantPresenter::numberOfCurrencies(const QStringList& accountIDs) const
{
    QSet<QString> currencies;
    if (m_context)
        m_context->performBlockAndWait([&] {
            for (const QString& identifier : accountIDs)
                if (const auto account = m_context->primaryAccountForId(identifier))
                    if (const auto currency = account->currency())
                        currencies.insert(currency->uniqueId());
        });
    return int(currencies.size());
}

// Takes categories with or without a tax code and does not stop at the active ones, so the list
// can hold more than availableAccounts() offers for selection.
QStringList ORVExportAssistantPresenter::allCategoryIDs() const
{
    QStringList identifiers;
    if (m_context)
        m_context->performBlockAndWait([&] {
            for (const auto& category : m_context->orderedAllCategories())
                if (category)
                    identifiers.append(category->uniqueId());
        });
    return identifiers;
}
