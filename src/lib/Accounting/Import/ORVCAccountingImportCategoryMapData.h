#pragma once
// One bank category the direct-access service reports by number, with the path of category
// descriptors (parent first) that names the user's category it stands for, which categories may
// answer (0 any, 1 income only, 2 expense only) and whether every descriptor of the path must
// match. The document builds the map (number → entry) once from the application's category
// resource and hands it to the import extension.

#include "Accounting/ORVAccountingExport.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

struct ORVCAccountingImportCategoryMapData {
    qint64 importCategoryIdentifier = 0;
    QString importCategoryName;
    QStringList accountingCategoryDescriptors;
    qint32 accountingCategoryDescriptorRestriction = 0;
    bool accountingCategoryDescriptorMatchAll = false;
};

// Keyed by the bank category number.
using ORVCAccountingImportCategoryMap = QHash<qint64, ORVCAccountingImportCategoryMapData>;

// The map of the application's category resource: every element of its list
// "bankServiceCategories" with a "categoryNumber" (a number, or text reading as one) becomes the
// entry of that number with its "name", "categoryDescriptors", "categoryDescriptorsMatchAll" and the
// restriction 1 when "categoryDescriptorsIncome" is YES, 2 when it is NO and 0 when it is absent.
// Other elements are skipped.
ORV_ACCOUNTING_EXPORT ORVCAccountingImportCategoryMap orvcImportCategoryMapWithPropertyList(const QVariant& propertyList);
