#pragma once
// The vocabulary of the bank-services catalogue: providers and source types.

#include <QString>
#include <QStringList>

inline const QString ORVCBankServicesOFXProvider = QStringLiteral("OFX");
inline const QString ORVCBankServicesDirectAccessProvider = QStringLiteral("DIRECTACCESS");
inline const QString ORVCBankServicesWebDownloadProvider = QStringLiteral("WEBDOWNLOAD");

inline const QString ORVCBankServicesBankSourceType = QStringLiteral("BANK");
inline const QString ORVCBankServicesCreditCardSourceType = QStringLiteral("CREDITCARD");
inline const QString ORVCBankServicesLoanSourceType = QStringLiteral("LOAN");
inline const QString ORVCBankServicesMortgageSourceType = QStringLiteral("MORTGAGE");
inline const QString ORVCBankServicesInvestmentSourceType = QStringLiteral("INVESTMENT");

// The source types in the order they are matched.
inline QStringList ORVCBankServicesSourceTypes()
{
    return {ORVCBankServicesBankSourceType, ORVCBankServicesCreditCardSourceType, ORVCBankServicesLoanSourceType,
            ORVCBankServicesMortgageSourceType, ORVCBankServicesInvestmentSourceType};
}
