#pragma once
// The list of import account specs that assistants keep in their session data.

#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"

#include <QList>
#include <QMetaType>

using ORVImportAccountSpecList = QList<ORVCAccountingImportAccountSpecRef>;
Q_DECLARE_METATYPE(ORVImportAccountSpecList)
