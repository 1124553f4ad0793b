#pragma once
// The twelve enumeration maps of the accounting records. Their names and member names are part
// of the record format and are spelt exactly as other devices write them ("Distrbution",
// "slpit-shares" and "intrest-income" included). All are registered when the library is loaded.

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Records/ORVCSyncEnumerationMap.h"

#include <QStringList>

namespace ORVCSyncBuiltInEnumerationMaps {
inline const QString SecurityLineItemDistributionType = QStringLiteral("ORVCSyncAccountingSecurityLineItemDistrbutionType");
inline const QString SecurityCostBasisMethod = QStringLiteral("ORVCSyncAccountingSecurityCostBasisMethod");
inline const QString RoundingMode = QStringLiteral("NSRoundingMode");
inline const QString ExchangeRateDataSource = QStringLiteral("ORVCSyncAccountingDataSource");
inline const QString AccountType = QStringLiteral("ORVCSyncAccountingAccountType");
inline const QString AccountSubtype = QStringLiteral("ORVCSyncAccountingAccountSubtype");
inline const QString AccountClass = QStringLiteral("ORVCSyncAccountingAccountClass");
inline const QString TransactionBaseType = QStringLiteral("ORVCSyncAccountingTransactionBaseType");
inline const QString SecurityPriceDataSourceType = QStringLiteral("ORVCSyncAccountingSecurityPriceDataSourceType");
inline const QString SecurityType = QStringLiteral("ORVCSyncAccountingSecurityType");
inline const QString SecurityRiskType = QStringLiteral("ORVCSyncAccountingSecurityRiskType");
inline const QString AccountConnectionType = QStringLiteral("ORVCSyncAccountingAccountConnectionInfoConnectionType");

// Every built-in name, in the order above.
ORV_SYNC_SERVICES_TESTS_EXPORT QStringList names();
// The members of a built-in map as given to its registration (empty for another name).
ORVCSyncEnumerationMap::NameToValueMap members(const QString& name);
// Registers every built-in map that is not registered yet; runs once, at load.
void registerAll();
} // namespace ORVCSyncBuiltInEnumerationMaps
