#include "BankServices/ContentService/ORVCContentServiceItem.h"

#include "BankServices/ContentService/ORVCDirectAccessValues.h"
#include "BankServices/Requests/ORVCServiceRequest_ORVCServiceResponseParser.h"

#include <QCoreApplication>

#include <iterator>

using namespace orvc_direct_access;

qint64 ORVCContentServiceRefreshInfo::statusCode() const
{
    return number(data(), QStringLiteral("statusCode"));
}

qint64 ORVCContentServiceRefreshInfo::contentServiceItemId() const
{
    return number(data(), QStringLiteral("contentServiceItemId"));
}

bool ORVCContentServiceRefreshInfo::neverRefreshed() const
{
    const qint64 code = statusCode();
    return code == 801 || code == 414 || code == 417;
}

bool ORVCContentServiceRefreshInfo::isCredentialStatusCode(qint64 code)
{
    return code == 402 || isMFACredentialStatusCode(code);
}

bool ORVCContentServiceRefreshInfo::isMFACredentialStatusCode(qint64 code)
{
    return code == 506 || code == 509 || (code >= 518 && code <= 524);
}

QString ORVCContentServiceRefreshInfo::statusTextForCode(qint64 code)
{
    switch (code) {
    case 0:
        return {};
    case 402:
        return QCoreApplication::translate("Localizable", "Incorrect login credentials");
    case 414:
        return QCoreApplication::translate("Localizable", "No accounts with the specified login credentials were found");
    case 801:
        return QCoreApplication::translate("Localizable", "The account needs to be refreshed after changing login credentials.");
    default:
        return errorDescriptionForBankServiceResponseCode(code, QString());
    }
}

std::shared_ptr<ORVFSerializableObject> ORVCContentServiceRefreshInfo::makeInstance() const
{
    return std::make_shared<ORVCContentServiceRefreshInfo>();
}

qint64 ORVCContentServiceItem::identifier() const
{
    return number(data(), QStringLiteral("identifier"));
}

qint64 ORVCContentServiceItem::contentServiceId() const
{
    return number(data(), QStringLiteral("contentServiceId"));
}

qint64 ORVCContentServiceItem::status() const
{
    return number(data(), QStringLiteral("status"));
}

std::shared_ptr<ORVCContentServiceRefreshInfo> ORVCContentServiceItem::refreshInfo() const
{
    return std::dynamic_pointer_cast<ORVCContentServiceRefreshInfo>(orv::objectFromVariant(data().value(QStringLiteral("refreshInfo"))));
}

QList<std::shared_ptr<ORVCContentServiceAccount>> ORVCContentServiceItem::accounts() const
{
    QList<std::shared_ptr<ORVCContentServiceAccount>> accounts;
    const QVariant entry = data().value(QStringLiteral("itemAccounts"));
    for (const QVariant& element : entry.typeId() == QMetaType::QVariantList ? entry.toList() : QVariantList{entry})
        if (auto account = std::dynamic_pointer_cast<ORVCContentServiceAccount>(orv::objectFromVariant(element)))
            accounts.append(account);
    return accounts;
}

std::shared_ptr<ORVFSerializableObject> ORVCContentServiceItem::makeInstance() const
{
    return std::make_shared<ORVCContentServiceItem>();
}

std::shared_ptr<ORVFSerializableObject> ORVCTransactionCategory::makeInstance() const
{
    return std::make_shared<ORVCTransactionCategory>();
}

QString ORVCTransactionSearchResult::identifier() const
{
    return string(data(), QStringLiteral("identifier"));
}

qint64 ORVCTransactionSearchResult::numberOfHits() const
{
    return number(data(), QStringLiteral("numberOfHits"));
}

qint64 ORVCTransactionSearchResult::totalTransactionCount() const
{
    return number(data(), QStringLiteral("totalTransactionCount"));
}

QVariantList ORVCTransactionSearchResult::transactions() const
{
    const QVariant entry = data().value(QStringLiteral("transactions"));
    return entry.typeId() == QMetaType::QVariantList ? entry.toList() : (entry.isValid() ? QVariantList{entry} : QVariantList{});
}

std::shared_ptr<ORVFSerializableObject> ORVCTransactionSearchResult::makeInstance() const
{
    return std::make_shared<ORVCTransactionSearchResult>();
}

ORVCInvestmentHoldingType ORVCInvestmentHolding::typeForString(const QString& text)
{
    static const char* const names[] = {"stock",
                                        "mutualFund",
                                        "bond",
                                        "CD",
                                        "option",
                                        "moneyMarketFund",
                                        "other",
                                        "remic",
                                        "future",
                                        "commodity",
                                        "currency",
                                        "unitInvestmentTrust",
                                        "employeeStockOption",
                                        "insuranceAnnuity"};
    for (qint32 index = 0; index < qint32(std::size(names)); ++index)
        if (text == QLatin1String(names[index]))
            return ORVCInvestmentHoldingType(index + 1);
    return ORVCInvestmentHoldingTypeUnknown;
}

ORVCInvestmentHoldingType ORVCInvestmentHolding::type() const
{
    const QString text = orvc_direct_access::string(data(), QStringLiteral("holdingType"));
    return typeForString(text.isEmpty() ? orvc_direct_access::string(data(), QStringLiteral("type")) : text);
}

QString ORVCInvestmentHolding::symbol() const
{
    return orvc_direct_access::string(data(), QStringLiteral("symbol"));
}

QString ORVCInvestmentHolding::detail() const
{
    const QString text = orvc_direct_access::string(data(), QStringLiteral("description"));
    return text.isEmpty() ? orvc_direct_access::string(data(), QStringLiteral("detail")) : text;
}

std::optional<orv::Decimal> ORVCInvestmentHolding::quantity() const
{
    return orvc_direct_access::decimal(data(), QStringLiteral("quantity"));
}

ORVCMoneyValueRef ORVCInvestmentHolding::price() const
{
    return orvc_direct_access::money(data(), QStringLiteral("price"));
}

ORVCMoneyValueRef ORVCInvestmentHolding::value() const
{
    return orvc_direct_access::money(data(), QStringLiteral("value"));
}

std::shared_ptr<ORVFSerializableObject> ORVCInvestmentHolding::makeInstance() const
{
    return std::make_shared<ORVCInvestmentHolding>();
}

std::shared_ptr<ORVFSerializableObject> ORVCInvestmentTaxLot::makeInstance() const
{
    return std::make_shared<ORVCInvestmentTaxLot>();
}
