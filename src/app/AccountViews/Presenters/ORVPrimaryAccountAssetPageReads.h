#pragma once
// What the asset and real-estate pages read of the model besides their register: the account as
// the page shows it (missing, of a kind that no longer belongs on the page, or its name, note,
// currency and what the month chart needs of the context), the remembered item of the page, the
// classes each page takes, and the value history run (made, started and cancelled as an operation
// of the calculation queue). Main thread; each read waits for the context's queue.
#include "SourceList/Public/ORVDisplayableItem.h"

#include "platform/Calendar.h"
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVDocument;
class ORVFNumberFormatter;
class ORVPrimaryAccountAssetOperationConsumer;
class ORVPrimaryAccountValueHistoryOperation;

namespace orv {
class Operation;
}

namespace ORVPrimaryAccountAssetPageReads {

// Whether an account of the subtype and class belongs on the asset page (other assets, neither
// plain assets nor real estate), and on the real-estate page (real estate only).
bool belongsOnAssetPage(quint64 subType, quint64 accountClass);
bool belongsOnRealEstatePage(quint64 accountClass);

enum class AccountState {
    Missing,
    WrongKind,
    Shown
};
struct Account {
    AccountState state = AccountState::Missing;
    QString name;
    QString note;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
    // What the month chart needs of the context.
    qint64 fiscalDay = 1;
    orv::Calendar calendar;
    std::shared_ptr<ORVFNumberFormatter> formatter;
};
// The account of the id as the page shows it; `belongs` tells whether its kind belongs on the
// page, and `readMore` (when given) reads what the page adds on the context's queue.
Account readAccount(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                    const std::function<bool(quint64 subType, quint64 accountClass)>& belongs,
                    const std::function<void(ORVCAccountingContext& context)>& readMore);
// The account's full name (empty when it is not there).
QString accountName(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID);

// The page's item as the source list remembers it (with the selected line items), read in the
// document's main-queue context, else in `fallback`; a null item when neither can read it.
ORVDisplayableItem rememberedItem(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& fallback, const QString& accountID,
                                  const std::optional<QStringList>& selection);

// The sum of the two values rounded as the currency rounds (plainly without a currency).
orv::Decimal sum(const orv::Decimal& value, const orv::Decimal& other, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
// The value less the other, rounded the same way.
orv::Decimal difference(const orv::Decimal& value, const orv::Decimal& other, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
// The currency's formatter (none without a currency).
std::shared_ptr<ORVFNumberFormatter> formatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);

// A value history run of the account for the asset page, on the clock; and the run as an operation
// of the calculation queue.
std::shared_ptr<ORVPrimaryAccountValueHistoryOperation>
makeAssetValueHistory(const QString& accountID, std::weak_ptr<ORVPrimaryAccountAssetOperationConsumer> consumer,
                      std::function<orv::Date()> clock);
std::shared_ptr<orv::Operation> asOperation(const std::shared_ptr<ORVPrimaryAccountValueHistoryOperation>& run);
// Cancels the run (nothing without one).
void cancel(const std::shared_ptr<ORVPrimaryAccountValueHistoryOperation>& run);

} // namespace ORVPrimaryAccountAssetPageReads
