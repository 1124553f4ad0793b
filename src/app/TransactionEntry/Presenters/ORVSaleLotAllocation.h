#pragma once
// The sale lot allocation behind the cost-basis popover: in a private main-queue child of the
// editor's context it lists the lots a sale can draw from (those it already draws from and those
// open on its date), with the shares each lot had and has left for this sale, takes the shares
// the user gives each lot (specific lots) or shows how the automatic methods allocate, says how
// the allocation compares with the sale's share count, and on OK writes the method and the chosen
// lots and commits the child into the editor's context. Dropping the allocation without OK leaves
// the transaction as it was.
//
// Share counts of a sale are negative in the model; this allocation shows and takes positive ones.

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCAccountingPortfolioSecurityLot;
class ORVCAccountingSecurityLineItem;

struct ORVSaleLotAllocationRow {
    orv::Date date; // the lot's purchase date
    orv::Decimal originalShares; // bought, adjusted for splits up to the sale date
    std::optional<orv::Decimal> remainingShares; // what this sale can take from the lot
    std::optional<orv::Decimal> allocatedShares; // what it takes (positive), none when none
    std::shared_ptr<ORVCAccountingPortfolioSecurityLot> sourceLot;
};

class ORVSaleLotAllocation {
public:
    using Amount = std::optional<orv::Decimal>;
    static constexpr qint64 specificLotsMethod = 3;

    // `saleLineItem`: the edited line item of the sale, in the editor's context.
    explicit ORVSaleLotAllocation(const std::shared_ptr<ORVCAccountingLineItem>& saleLineItem);
    ~ORVSaleLotAllocation();
    ORVSaleLotAllocation(const ORVSaleLotAllocation&) = delete;
    ORVSaleLotAllocation& operator=(const ORVSaleLotAllocation&) = delete;

    // Makes the child context and takes the sale's method and lots; false with the reason when
    // there is no sale to allocate.
    [[nodiscard]] bool begin(QString* message);
    bool hasBegun() const { return m_editingContext != nullptr; }

    qint64 costBasisMethod() const { return m_costBasisMethod; }
    // The automatic methods are written at once and show their allocation; specific lots keep the
    // table (built only when it is empty). Answers whether the lots became editable or read-only.
    bool setCostBasisMethod(qint64 method);
    bool canEditLots() const { return m_costBasisMethod == specificLotsMethod; }

    const QList<ORVSaleLotAllocationRow>& rows() const { return m_rows; }
    // A typed allocation as it is kept: none for a lot without available shares or a negative
    // count, at most the lot's available shares.
    Amount validatedAllocation(int row, const Amount& typed) const;
    void setAllocatedShares(int row, const Amount& typed);
    // The sum of the allocations; none when no row has one.
    Amount totalSharesAllocated() const;
    // The sale's share count as a positive number (the child context's, so a count OK filled in
    // shows); none without one.
    Amount specifiedShares() const;

    // The message under the table and whether it warns (the allocation is over the share count).
    QString message() const;
    bool messageIsWarning() const;

    // Writes the method and, for specific lots, the allocation (an empty share count takes the
    // allocated total), then commits into the editor's context. Refused while the allocation is
    // over a given share count (nothing is written); a failed commit keeps the input.
    [[nodiscard]] bool commit(orv::Error* error);

private:
    void updateCostBasisTable();

    std::shared_ptr<ORVCAccountingLineItem> m_saleLineItem;
    std::shared_ptr<ORVCAccountingContext> m_parentContext;
    std::shared_ptr<ORVCAccountingContext> m_editingContext;
    std::shared_ptr<ORVCAccountingSecurityLineItem> m_editingSecurityLineItem;
    qint64 m_costBasisMethod = 0;
    QList<ORVSaleLotAllocationRow> m_rows;
};
