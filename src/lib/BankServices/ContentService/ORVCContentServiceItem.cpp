#include "BankServices/ContentService/ORVCContentServiceItem.h"

#include "BankServices/ContentService/ORVCDirectAccessValues.h"

using namespace orvc_direct_access;

qint64 ORVCContentServiceRefreshInfo::statusCode() const { return number(data(), QStringLiteral("statusCode")); }

qint64 ORVCContentServiceRefreshInfo::contentServiceItemId() const { return number(data(), QStringLiteral("contentServiceItemId")); }

std::shared_ptr<ORVFSerializableObject> ORVCContentServiceRefreshInfo::makeInstance() const
{
    return std::make_shared<ORVCContentServiceRefreshInfo>();
}

qint64 ORVCContentServiceItem::identifier() const { return number(data(), QStringLiteral("identifier")); }

qint64 ORVCContentServiceItem::contentServiceId() const { return number(data(), QStringLiteral("contentServiceId")); }

qint64 ORVCContentServiceItem::status() const { return number(data(), QStringLiteral("status")); }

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

QVariantList ORVCTransactionSearchResult::transactions() const
{
    const QVariant entry = data().value(QStringLiteral("transactions"));
    return entry.typeId() == QMetaType::QVariantList ? entry.toList() : (entry.isValid() ? QVariantList{entry} : QVariantList{});
}

std::shared_ptr<ORVFSerializableObject> ORVCTransactionSearchResult::makeInstance() const
{
    return std::make_shared<ORVCTransactionSearchResult>();
}

std::shared_ptr<ORVFSerializableObject> ORVCInvestmentHolding::makeInstance() const
{
    return std::make_shared<ORVCInvestmentHolding>();
}

std::shared_ptr<ORVFSerializableObject> ORVCInvestmentTaxLot::makeInstance() const
{
    return std::make_shared<ORVCInvestmentTaxLot>();
}
