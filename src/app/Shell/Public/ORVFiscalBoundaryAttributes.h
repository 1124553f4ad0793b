#pragma once
// The fiscal year's start as a document's store attributes hold it, under "ORVFiscalBoundaryKey":
// the older keys ("yearStartMonth", "monthStartDay") are read in preference to the current form
// ("month", "day"). The per-document UI state reads it through here, and so does the upgrade of
// older documents, whose attributes are read before any context exists.
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"

#include <QVariantMap>

namespace ORVAccountingContextUIState {

// 1 January when the attributes hold none; `olderForm` tells whether the older keys were there.
ORVCAccountingFiscalBoundary fiscalBoundaryInAttributes(const QVariantMap& attributes, bool* olderForm = nullptr);

} // namespace ORVAccountingContextUIState
