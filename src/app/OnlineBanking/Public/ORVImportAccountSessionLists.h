#pragma once
// The list of import accounts that assistants keep in their session data, and how the import-account
// selection step's lists are read and written (the step's own header names no model type).

#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"

#include <QList>
#include <QMetaType>

using ORVImportAccountSpecList = QList<ORVCAccountingImportAccountSpecRef>;
Q_DECLARE_METATYPE(ORVImportAccountSpecList)

class ORVAccountSpecSelectionStep;

// The import accounts the step lists, on its key (none without a session).
ORVImportAccountSpecList orvStepAccountSpecs(const ORVAccountSpecSelectionStep& step);
void orvSetStepAccountSpecs(const ORVAccountSpecSelectionStep& step, const ORVImportAccountSpecList& specs);
// The import accounts the step stored as ticked when it was left, on its key.
ORVImportAccountSpecList orvStepSelectedAccountSpecs(const ORVAccountSpecSelectionStep& step);
void orvSetStepSelectedAccountSpecs(const ORVAccountSpecSelectionStep& step, const ORVImportAccountSpecList& specs);
// The ticked rows' import accounts, in row order.
ORVImportAccountSpecList orvStepTickedAccountSpecs(ORVAccountSpecSelectionStep& step);
