#include "BankServices/OFX/ORVCOFXAccount.h"

ORVCOFXAccount::ORVCOFXAccount(const QString& name, qint32 status, const QString& currencyCode, const QString& accountNumber)
    : m_accountName(name), m_accountNumber(accountNumber), m_currencyCode(currencyCode), m_status(status)
{
}

ORVCOFXBankAccount::ORVCOFXBankAccount(const QString& name, qint32 status, const QString& currencyCode, qint32 type,
                                       const QString& accountNumber, const QString& routingNumber, const QString& branchId,
                                       const QString& accountKey)
    : ORVCOFXAccount(name, status, currencyCode, accountNumber), m_accountType(type), m_routingNumber(routingNumber), m_branchId(branchId),
      m_accountKey(accountKey)
{
}

QString ORVCOFXBankAccount::accountTypeString() const
{
    return m_accountTypeString.isNull() ? ORVCOFXCodes::bankAccountTypeString(m_accountType) : m_accountTypeString;
}

ORVCOFXBankAccountInfoRef ORVCOFXBankAccount::bankAccountInfo() const
{
    auto info = std::make_shared<ORVCOFXBankAccountInfo>();
    info->setAccountType(m_accountType);
    info->setAccountNumber(accountNumber());
    info->setRoutingNumber(m_routingNumber);
    info->setBranchId(m_branchId);
    info->setAccountKey(m_accountKey);
    return info;
}

ORVCOFXCreditCardAccount::ORVCOFXCreditCardAccount(const QString& name, qint32 status, const QString& currencyCode,
                                                   const QString& accountNumber, const QString& accountKey)
    : ORVCOFXAccount(name, status, currencyCode, accountNumber), m_accountKey(accountKey)
{
}

ORVCOFXInvestmentAccount::ORVCOFXInvestmentAccount(const QString& name, qint32 status, const QString& currencyCode, qint32 type,
                                                   qint32 holdingType, const QString& accountNumber, const QString& brokerId)
    : ORVCOFXAccount(name, status, currencyCode, accountNumber), m_investmentType(type), m_holdingType(holdingType), m_brokerId(brokerId)
{
}
