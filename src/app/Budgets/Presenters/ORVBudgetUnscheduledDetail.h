#pragma once
// What the unscheduled item's detail step reads and writes of the session's budget item editor
// (its category, amount, how often and twelve monthly amounts), the estimate of what actually went
// through the chosen category in the period before the effective date, and the checks before the
// item is written. All on the main thread except the estimate's operation, which works only on
// the values its request took on the main thread.
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingBudget;
class ORVCAccountingContext;
class ORVMAssistantSession;
namespace orv {
class Operation;
}

namespace ORVBudgetUnscheduledDetail {

using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;

// How often, as the frequency pop-up shows it: -1 twelve monthly amounts, 1 weekly, 2 monthly
// (and any interval not listed), 3 quarterly, 4 yearly.
inline constexpr int irregularMonthly = -1;
inline constexpr int weekly = 1;
inline constexpr int monthly = 2;
inline constexpr int quarterly = 3;
inline constexpr int yearly = 4;

// The session edits an expense (YES) or income (NO).
bool isExpenseSession(const ORVMAssistantSession& session);
// The editor's context, for the category field's controller.
std::shared_ptr<ORVCAccountingContext> accountingContext(const ORVMAssistantSession& session);

int frequency(const ORVMAssistantSession& session);
// Nothing for the current value or a value not listed above.
void setFrequency(ORVMAssistantSession& session, int frequency);
bool isIrregularMonthlyVisible(const ORVMAssistantSession& session);

AccountRef account(const ORVMAssistantSession& session);
void setAccount(ORVMAssistantSession& session, const AccountRef& account);
// The chosen account's full name; empty for none.
QString accountName(const ORVMAssistantSession& session);

// The amount in the sign the user expects.
orv::Decimal amount(const ORVMAssistantSession& session);
void setAmount(ORVMAssistantSession& session, const std::optional<orv::Decimal>& amount);
// The twelve monthly amounts (the single amount repeated while none are stored).
QList<orv::Decimal> irregularAmounts(const ORVMAssistantSession& session);
// Field `tag` (1 for January to 12 for December) now holds the value (none: an emptied field,
// stored as zero). Other tags change nothing and answer false.
bool setIrregularAmount(ORVMAssistantSession& session, int tag, const std::optional<orv::Decimal>& value);
// The calendar's short stand-alone month names, January first.
QStringList monthLabels(const ORVMAssistantSession& session);

// The budget's currency's way of showing and reading amounts.
QString formattedAmount(const ORVMAssistantSession& session, const orv::Decimal& amount);
// None for text that is not an amount; an empty text reads as none too.
std::optional<orv::Decimal> amountFromText(const ORVMAssistantSession& session, const QString& text);

// ---- The estimate ----
// What the estimate works from, taken on the main thread: none without a chosen account.
struct EstimateRequest {
    QStringList sourceAccountIDs;
    QString accountID;
    QString accountName; // full name
    QString currencyCode;
    orv::Date start;
    orv::Date end;
    QString periodWord; // "month", "year", "quarter", "week"
};
std::optional<EstimateRequest> estimateRequest(const ORVMAssistantSession& session);
// The operation that totals the account's actual amount over the period, for the session's queue.
std::shared_ptr<orv::Operation> estimateOperation(const EstimateRequest& request);
// The total the finished operation found; none when it found nothing.
std::optional<orv::Decimal> estimatedAmount(const std::shared_ptr<orv::Operation>& operation);
// "You spent $180.00 in Groceries previous month." or the sentence of no activity.
QString estimateSentence(const ORVMAssistantSession& session, const EstimateRequest& request, const std::optional<orv::Decimal>& total);

// ---- Done ----
enum class CommitCheck {
    Ready,
    NoAccount, // "Category or Account Required"
    IncomeCategoryChosen, // in an expense session
    ExpenseCategoryChosen // in an income session
};
// What Done must ask first. A real account in an expense session gets a positive amount negated.
CommitCheck prepareCommit(ORVMAssistantSession& session);
[[nodiscard]] bool commitEditing(ORVMAssistantSession& session, orv::Error* error);

// The categories a new unscheduled item could budget: the budget's destinations that are
// categories of the side without an item on the date, then the context's active source accounts
// that are not the budget's sources. Call on the budget's context.
QList<AccountRef> categoriesAvailableForBudget(const ORVCAccountingBudget& budget, orv::Date date, bool expenses,
                                               bool includeChildCategories);

} // namespace ORVBudgetUnscheduledDetail
