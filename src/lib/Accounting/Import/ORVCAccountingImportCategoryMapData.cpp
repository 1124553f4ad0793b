/*
 * Reads the category resource in one pass and builds a hash for lookup by bank category number; a
 * missing list converts to an empty one and so gives an empty map.
 */
#include "Accounting/Import/ORVCAccountingImportCategoryMapData.h"

#include <QVariantList>
#include <QVariantMap>

ORVCAccountingImportCategoryMap orvcImportCategoryMapWithPropertyList(const QVariant& propertyList)
{
    ORVCAccountingImportCategoryMap map;
    for (const QVariant& item : propertyList.toMap().value(QStringLiteral("bankServiceCategories")).toList()) {
        const QVariantMap element = item.toMap();
        bool isNumber = false;
        // Going through text accepts a stored number as well as text; a missing value becomes
        // empty text, which does not parse.
        const qint64 number = element.value(QStringLiteral("categoryNumber")).toString().toLongLong(&isNumber);
        if (!isNumber)
            continue;
        ORVCAccountingImportCategoryMapData entry;
        entry.importCategoryIdentifier = number;
        entry.importCategoryName = element.value(QStringLiteral("name")).toString();
        entry.accountingCategoryDescriptors = element.value(QStringLiteral("categoryDescriptors")).toStringList();
        const QVariant income = element.value(QStringLiteral("categoryDescriptorsIncome"));
        // Presence is tested first, because an absent key would also convert to false and read as
        // 2.
        entry.accountingCategoryDescriptorRestriction = !income.isValid() ? 0 : (income.toBool() ? 1 : 2);
        entry.accountingCategoryDescriptorMatchAll = element.value(QStringLiteral("categoryDescriptorsMatchAll")).toBool();
        // A number listed twice keeps its later entry.
        map.insert(number, entry);
    }
    return map;
}
