/*
 * Keeps a sorted list of transaction templates and, beside it, a list of their folded titles, and
 * answers title lookups from the two. The setters store a setting and mark the list stale; nothing
 * is read until a lookup goes through orderedTransactionTemplates, which runs load when needed.
 * load filters, sorts and then folds, so an index in one list belongs to the same index in the
 * other, and both lookups rely on that. Typed text goes through the same foldedTitle as the stored
 * titles before the two are compared.
 */
#include "TransactionEntry/Presenters/ORVTransactionTemplateCompletion.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledTemplateQueries.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/StringFolding.h"

#include <algorithm>

void ORVTransactionTemplateCompletion::setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (context == m_context)
        return;
    m_context = context;
    invalidate();
}

void ORVTransactionTemplateCompletion::setIgnoredAccounts(const QStringList& accountIDs)
{
    // The comparison heeds order, so the same ids in another order count as a change and cause one
    // more load.
    if (accountIDs == m_ignoredAccounts)
        return;
    m_ignoredAccounts = accountIDs;
    invalidate();
}

void ORVTransactionTemplateCompletion::setIgnoreScheduledTransactionTemplates(bool ignore)
{
    if (ignore == m_ignoreScheduled)
        return;
    m_ignoreScheduled = ignore;
    invalidate();
}

void ORVTransactionTemplateCompletion::setClock(std::function<orv::Date()> clock)
{
    // Function objects can't be compared, so unlike the other setters this one marks the list
    // stale on each call.
    m_clock = std::move(clock);
    invalidate();
}

QString ORVTransactionTemplateCompletion::foldedTitle(const QString& title)
{
    // Width first: full-width and half-width forms become their ordinary characters.
    QString narrowed;
    narrowed.reserve(title.size());
    for (qsizetype index = 0; index < title.size(); ++index) {
        const QChar character = title.at(index);
        const auto tag = character.decompositionTag();
        // Other compatibility forms, such as a superscript two, carry different tags and pass this
        // step unchanged.
        if (tag == QChar::Wide || tag == QChar::Narrow)
            narrowed.append(character.decomposition());
        else
            narrowed.append(character);
    }
    return orv::foldedString(narrowed, orv::CaseInsensitivePredicateOption | orv::DiacriticInsensitivePredicateOption);
}

void ORVTransactionTemplateCompletion::load()
{
    // Set before the early returns, so a null context or extension counts as loaded with no
    // templates, and is not asked again until invalidate.
    m_loaded = true;
    m_templates.clear();
    m_foldedTitles.clear();
    if (!m_context)
        return;
    const auto extension = templateContextExtension(*m_context);
    if (!extension)
        return;
    const orv::Date now = m_clock ? m_clock() : orv::Date::now();
    const orv::Calendar calendar = m_context->contextCalendar();
    // A clock at 17 March gives 1 March, so all days of a month ask for the same templates.
    const auto effective = orvfDateByRoundingDateDownToCalendarUnit(calendar, now, orv::CalendarUnitMonth);
    for (const auto& candidate : orvcOrderedActiveTransactionTemplatesForEffectiveDate(*extension, effective)) {
        if (!candidate)
            continue;
        if (m_ignoreScheduled && !candidate->orderedScheduledTemplateSelectors().isEmpty())
            continue;
        if (!m_ignoredAccounts.isEmpty()) {
            const auto lines = candidate->orderedLineItems();
            const bool touchesIgnored = std::any_of(lines.begin(), lines.end(), [this](const auto& line) {
                const auto account = line ? line->account() : nullptr;
                return account && m_ignoredAccounts.contains(account->uniqueId());
            });
            if (touchesIgnored)
                continue;
        }
        m_templates.append(candidate);
    }
    // Stable, so titles that compare equal keep the order of the query. Null candidates were
    // dropped above, which lets the comparison dereference both sides.
    std::stable_sort(m_templates.begin(), m_templates.end(), [](const TemplateRef& left, const TemplateRef& right) {
        return orvfCaseInsensitiveSortCompare(left->title(), right->title()) < 0;
    });
    for (const auto& candidate : m_templates)
        m_foldedTitles.append(foldedTitle(candidate->title()));
}

const QList<ORVTransactionTemplateCompletion::TemplateRef>& ORVTransactionTemplateCompletion::orderedTransactionTemplates()
{
    if (!m_loaded)
        load();
    return m_templates;
}

namespace {
bool ORVTransactionTemplateCompletionIsBlank(QChar character)
{
    return character.isSpace();
}
} // namespace

ORVTransactionTemplateCompletion::TemplateRef ORVTransactionTemplateCompletion::transactionTemplateForTitle(const QString& title,
                                                                                                            bool partialMatch)
{
    // Called for its loading alone; the loop below reads the two member lists directly.
    orderedTransactionTemplates();
    QString partial = title;
    if (!partial.isEmpty() && ORVTransactionTemplateCompletionIsBlank(partial.front()))
        partial.remove(0, 1);
    QString trimmed = partial;
    if (!trimmed.isEmpty() && ORVTransactionTemplateCompletionIsBlank(trimmed.back()))
        trimmed.chop(1);
    // Typed "Rent " is tested for equality as "rent" but as a prefix with its blank, so it
    // completes to "Rent March" and not to "Rental".
    const QString foldedTrimmed = foldedTitle(trimmed);
    const QString foldedPartial = foldedTitle(partial);
    TemplateRef firstPartial;
    for (qsizetype index = 0; index < m_templates.size(); ++index) {
        const QString& folded = m_foldedTitles.at(index);
        if (folded == foldedTrimmed)
            return m_templates.at(index);
        // A prefix match is just remembered, since a later title may still equal the text. Empty
        // text is excluded because it would be a prefix of any title.
        if (partialMatch && !firstPartial && !foldedPartial.isEmpty() && folded.startsWith(foldedPartial))
            firstPartial = m_templates.at(index);
    }
    return firstPartial;
}

QStringList ORVTransactionTemplateCompletion::transactionTemplateTitlesForPartialString(const QString& partial)
{
    orderedTransactionTemplates();
    const QString foldedPartial = foldedTitle(partial);
    QStringList titles;
    for (qsizetype index = 0; index < m_templates.size(); ++index) {
        const QString title = m_templates.at(index)->title();
        // Blanks in the partial text count here, unlike in transactionTemplateForTitle. The
        // lengths compared are those before folding. Two templates with the same title give it
        // twice.
        if (partial.isEmpty() || (title.size() >= partial.size() && m_foldedTitles.at(index).startsWith(foldedPartial)))
            titles.append(title);
    }
    return titles;
}
