// Memorizing a committed edit as the payee's template, with the import rules of its sources.

#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Posting/ORVCAccountingSchedulePosting.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"

namespace {

// A template counts as scheduled as soon as it has one scheduled selector. The candidate search
// ranks such templates lower, and the update step leaves their contents alone.
bool transactionEditorMemorizeHasSchedules(const ORVCAccountingTransactionEditor::TemplateRef& candidate)
{
    return !candidate->orderedScheduledTemplateSelectors().isEmpty();
}

// Compares account references, not ids or names. A null account matches nothing, so an edit
// without an account rules out no template here.
bool transactionEditorMemorizePostsTo(const ORVCAccountingTransactionEditor::TemplateRef& candidate,
                                      const ORVCAccountingTransactionEditor::AccountRef& account)
{
    for (const auto& line : candidate->orderedLineItems())
        if (account && line->account() == account)
            return true;
    return false;
}

} // namespace

// A missing transaction type does not forbid a rule. A type that requires a security does, even
// when import sources are present.
bool ORVCAccountingTransactionEditor::canCreateImportRule() const
{
    const auto type = transactionType();
    if (type && type->securityRequired())
        return false;
    return hasImportSources();
}

// A memorized template wins over a scheduled one, one of the new title over one of the old
// title, and a template posting to the edited account itself is never used.
ORVCAccountingTransactionEditor::TemplateRef ORVCAccountingTransactionEditor::memorizedTemplateCandidate() const
{
    const auto extension = templateContextExtension(*m_accountingContext);
    const QString title = this->title();
    QList<TemplateRef> candidates;
    // Templates of the current title are listed before those of the initial title, and the loop
    // below relies on that order, since it returns the first full match. With an unchanged title
    // the same templates can be listed twice, which does not alter the result.
    if (!title.isNull())
        candidates += extension->transactionTemplatesForPayee(title, true);
    if (!m_initialTitle.isNull())
        candidates += extension->transactionTemplatesForPayee(m_initialTitle, true);
    // Titles that differ only in case count as unchanged. A null initial title with a title now
    // set counts as changed.
    const bool titleUnchanged = (m_initialTitle.isNull() && title.isNull())
        || (!m_initialTitle.isNull() && m_initialTitle.compare(title, Qt::CaseInsensitive) == 0);
    const AccountRef account = m_primaryAccountLineItem->account();
    TemplateRef fallback;
    for (const auto& candidate : std::as_const(candidates)) {
        const bool schedules = transactionEditorMemorizeHasSchedules(candidate);
        const bool ofInitialTitle = !m_initialTitle.isNull() && candidate->title().compare(m_initialTitle, Qt::CaseInsensitive) == 0;
        // After a change from "Gym" to "Pool", a template still titled "Gym" that has schedules is
        // passed over entirely and cannot even become the fallback.
        if (!titleUnchanged && ofInitialTitle && schedules)
            continue;
        if (transactionEditorMemorizePostsTo(candidate, account))
            continue;
        // A scheduled template is held back as the fallback and the search goes on, because a
        // later candidate without schedules is preferred. The first scheduled one found is kept.
        if (schedules) {
            if (!fallback)
                fallback = candidate;
            continue;
        }
        // From here on the candidate has no schedules. It is returned at once unless the title
        // changed and the candidate still carries the old one.
        if (titleUnchanged || m_initialTitle.isNull() || !ofInitialTitle)
            return candidate;
        // An unscheduled template of the old title replaces a scheduled fallback but not an
        // earlier unscheduled one. If "Pool" has just a scheduled template and "Gym" a plain one,
        // the "Gym" template is the result.
        if (!fallback || transactionEditorMemorizeHasSchedules(fallback))
            fallback = candidate;
    }
    return fallback;
}

// Returns the template that now stands for the edit, or null. Null does not by itself mean
// failure: a security type, an empty title or create being false with no candidate also give null,
// with no error set here.
ORVCAccountingTransactionEditor::TemplateRef ORVCAccountingTransactionEditor::updateTransactionTemplateAndCreateIfNeeded(bool create,
                                                                                                                         orv::Error* error)
{
    // The selector of an earlier run is dropped before the early returns below, so a run that ends
    // there does not leave an old rule showing.
    if (m_editedImportTemplateSelector) {
        willChangeValueForKey(QStringLiteral("editedImportTemplateSelector"));
        m_editedImportTemplateSelector.reset();
        didChangeValueForKey(QStringLiteral("editedImportTemplateSelector"));
    }
    const auto transaction = this->transaction();
    const auto type = transactionType();
    const auto extension = m_accountingContext ? templateContextExtension(*m_accountingContext) : nullptr;
    // The context is checked by way of the extension, and this must come before the lines below,
    // which dereference the context without testing it.
    if (!transaction || !extension || (type && type->securityRequired()))
        return nullptr;
    // The update takes effect from the start of the current month: on 17 May the date passed on is
    // 1 May.
    const auto effectiveDate =
        orvfDateByRoundingDateDownToCalendarUnit(m_accountingContext->contextCalendar(), orv::Date::now(), orv::CalendarUnitMonth);
    TemplateRef memorized = memorizedTemplateCandidate();
    const QString title = this->title();
    // The create flag matters only when no candidate was found. An existing template is updated
    // even when the flag is false.
    if (create && !memorized) {
        if (title.isEmpty())
            return nullptr;
        // A new memorized template is an untitled withdrawal in the transaction's currency (the
        // update below gives it the edit's title and type); it has no selector.
        const auto withdrawal = transactionTypeForBaseType(*m_accountingContext, ORVCAccountingBaseTypeWithdrawal);
        memorized = extension->insertNewTransactionTemplateWithTitle(QStringLiteral(""), withdrawal, transaction->currency(),
                                                                     orvfGenerateUniqueId(), error);
    }
    if (!memorized)
        return nullptr;
    // A scheduled template, or an edit with an empty title, skips the update but still gets its
    // import rules below.
    if (!transactionEditorMemorizeHasSchedules(memorized) && !title.isEmpty()) {
        ORVCAccountingSchedulePosting posting(*extension);
        orv::Error failure;
        // A null result has two meanings, so the error goes into a local first. With an error set
        // it is a failure and is handed to the caller, without one the present template stays in
        // use.
        const auto updated = posting.updateTransactionTemplate(memorized, effectiveDate, *m_primaryAccountLineItem, false, &failure);
        if (!updated && !failure.isNull()) {
            orv::setError(error, failure);
            return nullptr;
        }
        // An update absorbed by an equal neighbouring version leaves the template as it was.
        if (updated)
            memorized = updated;
    }
    // The rules must be tied to the template the update returned, which is why this comes last.
    updateImportRulesForTemplate(memorized);
    return memorized;
}

// Brings the rules of the primary line item's imported sources into line with m_createImportRule:
// set, the sources point at the template, otherwise their rules are removed.
void ORVCAccountingTransactionEditor::updateImportRulesForTemplate(const TemplateRef& transactionTemplate)
{
    const auto extension = templateContextExtension(*m_accountingContext);
    const auto account = m_primaryAccountLineItem->account();
    for (const auto& source : m_primaryAccountLineItem->importedLineItemSources()) {
        const QString expression = importExpressionForSource(source);
        if (m_createImportRule) {
            extension->setImportSourceMatchExpression(expression, false);
            // The rule is assigned from the expression, the source's amount and the account's id,
            // with a null string standing for a missing account.
            const auto rule = extension->assignImportSourceTemplateSelectorExpression(
                expression, source->amount(), account ? account->uniqueId() : QString(), transactionTemplate);
            willChangeValueForKey(QStringLiteral("editedImportTemplateSelector"));
            // With several sources the property is replaced on each pass, so it ends up holding
            // the rule of the last one.
            m_editedImportTemplateSelector = rule;
            didChangeValueForKey(QStringLiteral("editedImportTemplateSelector"));
        } else {
            extension->setImportSourceMatchExpression(expression, true);
            // Deletion goes by expression alone, so rules for other amounts, accounts or templates
            // under the same expression go too. A refused deletion is ignored and the loop carries
            // on.
            for (const auto& rule : extension->importSourceTemplateSelectorsForExpression(expression))
                (void)extension->deleteTemplateSelector(rule, false, nullptr);
        }
    }
}
