#pragma once
// What a new document's accounts still lack once they are there (set up, imported or upgraded):
// the address of each property, the property that secures each mortgage and home-equity line, and
// whether a property in the United States has an address, whose value can then be estimated on
// its page. Called on the context's queue.
#include "platform/Error.h"

#include <QString>
#include <QStringList>

#include <optional>

class ORVCAccountingContext;

namespace ORVDocumentAccountFollowUps {

// Real-estate accounts without an address, hidden ones included, by name.
QStringList accountIDsMissingAddresses(ORVCAccountingContext& context);
// Mortgages and home-equity lines of credit without the property that secures them, hidden ones
// included, by name.
QStringList unlinkedLoanAccountIDs(ORVCAccountingContext& context);
// The name of the first active (not hidden) account, by name, whose address lies in the United
// States; none when there is none.
std::optional<QString> firstPropertyInTheUnitedStates(ORVCAccountingContext& context);
// Links the loan to the property that secures it (a link the loan has to another property is
// kept), takes the loan out of every group of the user and commits the context; no with the
// error in words.
[[nodiscard]] bool linkLoanToProperty(ORVCAccountingContext& context, const QString& loanID, const QString& propertyID,
                                      orv::Error* error = nullptr);

} // namespace ORVDocumentAccountFollowUps
