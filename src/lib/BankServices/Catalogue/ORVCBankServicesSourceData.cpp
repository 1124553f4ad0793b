#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/ContentService/ORVCDirectAccessValues.h"

QString ORVCBankServicesSourceData::type() const
{
    const QString text = data().value(QStringLiteral("type")).toString();
    for (const QString& type : ORVCBankServicesSourceTypes())
        if (text.compare(type, Qt::CaseInsensitive) == 0)
            return type;
    return {};
}

bool ORVCBankServicesSourceData::beta() const
{
    return orvc_direct_access::flag(data(), QStringLiteral("beta"));
}

std::optional<orv::Decimal> ORVCBankServicesSourceData::price() const
{
    if (!data().contains(QStringLiteral("price")))
        return std::nullopt;
    return orv::Decimal::fromString(data().value(QStringLiteral("price")).toString().trimmed());
}

std::shared_ptr<ORVFSerializableObject> ORVCBankServicesSourceData::makeInstance() const
{
    return std::make_shared<ORVCBankServicesSourceData>();
}
