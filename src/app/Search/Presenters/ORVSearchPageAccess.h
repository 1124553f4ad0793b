#pragma once
// What the search page reads and writes besides its results: the amount fields' numbers, the
// editing contexts of its rows and their commit (through the page's write access,
// ORVPageWriteAccess), and the unique ids of rows to delete. Errors come back in words. Main thread.
#include "Shell/Public/ORVPageWriteAccess.h"

#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCalculationEnvironment;
class ORVDocument;

namespace ORVSearchAmounts {
// The amount typed into an amount field: a decimal number in the user's locale (grouping allowed,
// at most 4 fraction digits, more are rounded); none for an empty or unreadable text.
std::optional<orv::Decimal> amountFromText(const QString& text);
// The field's text of an amount: the user's locale, up to 4 fraction digits; empty for none.
QString textForAmount(const std::optional<orv::Decimal>& amount);
} // namespace ORVSearchAmounts

class ORVSearchPageAccess {
public:
    ORVSearchPageAccess(ORVDocument* document, ORVCalculationEnvironment* environment);

    // A context for an edit committed later with `commit`; null (with the reason) when none.
    std::shared_ptr<ORVCAccountingContext> makeWritingContext(orv::Error* error = nullptr) const;
    [[nodiscard]] orv::Error commit(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) const;

    // The unique ids of the line items, read in their context.
    static QSet<QString> uniqueIDsOfLineItems(const std::shared_ptr<ORVCAccountingContext>& context,
                                              const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems);

private:
    ORVPageWriteAccess m_access;
};
