#include "BankServices/ContentService/ORVCContentService.h"

#include "BankServices/ContentService/ORVCDirectAccessValues.h"

#include <QCoreApplication>

using namespace orvc_direct_access;

namespace {

QUrl contentServiceURL(const QVariantMap& data, const QString& key)
{
    const QString text = data.value(key).toString();
    return text.isEmpty() ? QUrl() : QUrl(text);
}

} // namespace

qint64 ORVCContentService::identifier() const
{
    return number(data(), QStringLiteral("identifier"));
}

QString ORVCContentService::name() const
{
    return string(data(), QStringLiteral("name"));
}

QString ORVCContentService::containerType() const
{
    return string(data(), QStringLiteral("contentContainer"));
}

void ORVCContentService::setContentContainer(const QString& text)
{
    for (const QString& container : {ORVCBankContainerType, ORVCInvestmentContainerType, ORVCLoanContainerType, ORVCMortgageContainerType,
                                     ORVCCreditCardContainerType}) {
        if (text.compare(container, Qt::CaseInsensitive) == 0) {
            data().insert(QStringLiteral("contentContainer"), container);
            return;
        }
    }
}

QString ORVCContentService::containerName() const
{
    static const QList<QPair<QString, const char*>> names{{ORVCBankContainerType, "Bank"},
                                                          {ORVCCreditCardContainerType, "Credit Card"},
                                                          {ORVCInvestmentContainerType, "Investment"},
                                                          {ORVCLoanContainerType, "Loan"},
                                                          {ORVCMortgageContainerType, "Mortgage"}};
    const QString type = containerType();
    for (const auto& [container, name] : names)
        if (type.compare(container, Qt::CaseInsensitive) == 0)
            return QCoreApplication::translate("text", name);
    return {};
}

QUrl ORVCContentService::homeURL() const
{
    return contentServiceURL(data(), QStringLiteral("siteHomeUrl"));
}

QUrl ORVCContentService::helpURL() const
{
    return contentServiceURL(data(), QStringLiteral("siteHelpUrl"));
}

ORVCLoginFormRef ORVCContentService::loginForm() const
{
    return std::dynamic_pointer_cast<ORVCLoginForm>(orv::objectFromVariant(data().value(QStringLiteral("loginForm"))));
}

bool ORVCContentService::requiresMfa() const
{
    const QVariant type = data().value(QStringLiteral("mfaType"));
    return type.isValid() && !type.isNull();
}

bool ORVCContentService::beta() const
{
    return flag(data(), QStringLiteral("beta"));
}

qint64 ORVCContentService::organizationId() const
{
    return number(data(), QStringLiteral("organizationId"));
}

QString ORVCContentService::organizationName() const
{
    return string(data(), QStringLiteral("organizationName"));
}

qint64 ORVCContentService::siteId() const
{
    return number(data(), QStringLiteral("siteId"));
}

QString ORVCContentService::siteName() const
{
    return string(data(), QStringLiteral("siteName"));
}

QSet<QString> ORVCContentService::countryCodes() const
{
    const QVariant regions = data().value(QStringLiteral("geographicRegions"));
    QSet<QString> codes;
    for (const QVariant& region : regions.typeId() == QMetaType::QVariantList ? regions.toList() : QVariantList{regions})
        if (region.isValid())
            codes.insert(region.toString());
    return codes;
}

std::shared_ptr<ORVFSerializableObject> ORVCContentService::makeInstance() const
{
    return std::make_shared<ORVCContentService>();
}
