#pragma once
// Posting: a template becomes one new transaction in an account on a date, and a scheduled event
// becomes the transaction of its schedule. Every context extension may claim a template post
// (loans make their payments that way), veto an event's post, or follow it; the event is
// recorded as processed with its recurring transaction only when the post made a transaction,
// so a failed or vetoed post stays due. Also the events still due across every recurring
// transaction, and updating a template from an edited transaction through a versioned check-out.
//
// Nothing here commits the context; the caller does. All on the extension's context queue.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"
#include "platform/Decimal.h"

#include <memory>
#include <optional>

class ORVCAccountingLineItem;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingTemplateContextExtension;
class ORVCAccountingTransactionTemplate;

// What a context extension may do around posts; add it beside ORVCAccountingContextExtension.
// Every operation is optional: the defaults claim nothing, allow every post and ignore the rest.
class ORVCAccountingSchedulePostingEvents {
public:
    virtual ~ORVCAccountingSchedulePostingEvents() = default;
    // True when the extension made the transaction itself (handing out its line item).
    virtual bool attemptInsertNewTransactionFromTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>&,
                                                         const std::shared_ptr<ORVCAccountingPrimaryAccount>&, orv::Date,
                                                         const std::optional<orv::Decimal>&, std::shared_ptr<ORVCAccountingLineItem>*)
    {
        return false;
    }
    // False cancels the post of the event.
    virtual bool shouldInsertNewTransactionIntoAccountWithID(const QString&, const ORVCAccountingScheduledEvent&) { return true; }
    virtual void willInsertNewTransactionIntoAccountWithID(const QString&, const ORVCAccountingScheduledEvent&) {}
    virtual void didInsertNewTransactionWithID(const QString&, const ORVCAccountingScheduledEvent&) {}
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingSchedulePosting {
public:
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    using TemplateRef = std::shared_ptr<ORVCAccountingTransactionTemplate>;

    explicit ORVCAccountingSchedulePosting(ORVCAccountingTemplateContextExtension& extension);

    // The new transaction's line item in the account: claimed by an extension, or made by the
    // account's quick insertion with the template's fields and the amount (the template's when
    // absent). Null with an error when nothing was made.
    LineItemRef insertNewTransactionFromTemplate(const TemplateRef& transactionTemplate,
                                                 const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, orv::Date date,
                                                 const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr);
    // Posts the event's schedule on the event's date between the should/will/did notices and
    // records the event as processed. Null with an error when vetoed (nothing sent after the
    // veto) or when no transaction could be made (the event stays due).
    LineItemRef insertNewTransactionFromScheduledEvent(const ORVCAccountingScheduledEvent& event, orv::Error* error = nullptr);
    // Records a posted event with its recurring transaction.
    [[nodiscard]] bool recordPostedEvent(const ORVCAccountingScheduledEvent& event, orv::Error* error = nullptr);
    // The events still due from `from` (two years before `to` when absent) to before `to`, over
    // every recurring transaction, by date then higher priority. A recurring transaction whose
    // archive cannot be read contributes its regular events only and the error is handed out.
    ORVCAccountingScheduledEvents unprocessedScheduledEventsFromDate(const std::optional<orv::Date>& from,
                                                                     const std::optional<orv::Date>& to, orv::Error* error = nullptr);

    // Rewrites the template from the line item's transaction (amount, type, title, optionally the
    // note, splits) through a check-out on the date, so schedules change from that date on only.
    // The template that now holds the update; null for a security transaction or when the
    // update was absorbed by an equal neighbouring version.
    TemplateRef updateTransactionTemplate(const TemplateRef& transactionTemplate, const std::optional<orv::Date>& effectiveDate,
                                          const ORVCAccountingLineItem& lineItem, bool includeNote, orv::Error* error = nullptr);

private:
    ORVCAccountingTemplateContextExtension& m_extension;
};
