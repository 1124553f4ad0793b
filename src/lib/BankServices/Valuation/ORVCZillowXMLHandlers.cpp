#include "BankServices/Valuation/ORVCZillowXMLHandlers.h"

#include "BankServices/Valuation/ORVCZillowXMLParser.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

namespace {

template <typename T>
std::shared_ptr<T> zillowObjectOf(const QVariant& value)
{
    return std::dynamic_pointer_cast<T>(orv::objectFromVariant(value));
}

// A text child that writes one field of the enclosing estimate, address or message handler.
class ZillowTextFieldHandler : public ORVFXMLParserContentHandler {
public:
    explicit ZillowTextFieldHandler(QString field) : m_field(std::move(field)) {}
    QString className() const override { return QStringLiteral("ZillowTextFieldHandler"); }

protected:
    bool finalizeContent(const QString& content, const QString&) override
    {
        const QString text = content.trimmed();
        if (auto* message = dynamic_cast<ORVCZillowResponseMessageHandler*>(parent().get())) {
            if (m_field == QLatin1String("text"))
                message->setText(text);
            else
                message->setCode(text);
        } else if (auto estimate = zillowObjectOf<ORVCZillowPropertyEstimate>(parentObject())) {
            estimate->setZpid(text);
        } else if (auto address = zillowObjectOf<ORVCZillowPropertyAddress>(parentObject())) {
            if (m_field == QLatin1String("street"))
                address->setStreet(text);
            else if (m_field == QLatin1String("city"))
                address->setCity(text);
            else if (m_field == QLatin1String("state"))
                address->setState(text);
            else
                address->setPostalCode(text);
        }
        return true;
    }

private:
    QString m_field;
};

} // namespace

ORVFXMLParserFragmentHandlerRef ORVCZillowResponseMessageHandler::subFragmentHandlerForElementName(const QString& elementName)
{
    if (elementName == QLatin1String("text") || elementName == QLatin1String("code"))
        return std::make_shared<ZillowTextFieldHandler>(elementName);
    return nullptr;
}

bool ORVCZillowResponseMessageHandler::finalizeContent(const QString&, const QString&)
{
    if (auto* zillow = dynamic_cast<ORVCZillowXMLParser*>(parser())) {
        zillow->setMessage(m_text);
        zillow->setErrorCode(m_code.isNull() ? 0 : ORVFXMLParser::integerValueForString(m_code).value_or(0));
    }
    return true;
}

ORVFXMLParserFragmentHandlerRef ORVCZillowPropertyInfoBuilder::subFragmentHandlerForElementName(const QString& elementName)
{
    if (elementName == QLatin1String("zpid"))
        return std::make_shared<ZillowTextFieldHandler>(elementName);
    if (elementName == QLatin1String("address"))
        return std::make_shared<ORVCZillowPropertyAddressBuilder>();
    if (elementName == QLatin1String("amount"))
        return std::make_shared<ORVCZillowAmountHandler>();
    if (elementName == QLatin1String("last-updated"))
        return std::make_shared<ORVCZillowLastUpdatedDateHandler>();
    if (elementName == QLatin1String("homedetails"))
        return std::make_shared<ORVCZillowPropertyDetailsHandler>();
    return nullptr;
}

QVariant ORVCZillowPropertyInfoBuilder::makeBuiltObjectForElement(const QString&, const ORVFXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVCZillowPropertyEstimate>());
}

bool ORVCZillowPropertyInfoBuilder::finalizeBuiltObject(const QVariant& builtObject, const QString&)
{
    auto* zillow = dynamic_cast<ORVCZillowXMLParser*>(parser());
    if (auto estimate = zillowObjectOf<ORVCZillowPropertyEstimate>(builtObject); estimate && zillow)
        zillow->consumeResult(estimate);
    return true;
}

ORVFXMLParserFragmentHandlerRef ORVCZillowPropertyAddressBuilder::subFragmentHandlerForElementName(const QString& elementName)
{
    if (elementName == QLatin1String("street") || elementName == QLatin1String("city") || elementName == QLatin1String("state")
        || elementName == QLatin1String("zipcode"))
        return std::make_shared<ZillowTextFieldHandler>(elementName);
    return nullptr;
}

QVariant ORVCZillowPropertyAddressBuilder::makeBuiltObjectForElement(const QString&, const ORVFXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVCZillowPropertyAddress>());
}

bool ORVCZillowPropertyAddressBuilder::finalizeBuiltObject(const QVariant& builtObject, const QString&)
{
    if (auto estimate = zillowObjectOf<ORVCZillowPropertyEstimate>(parentObject()))
        estimate->setAddress(zillowObjectOf<ORVCZillowPropertyAddress>(builtObject));
    return true;
}

orv::Error ORVCZillowAmountHandler::startElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    if (auto estimate = zillowObjectOf<ORVCZillowPropertyEstimate>(parentObject()))
        estimate->setCurrency(attributes.value(QStringLiteral("currency")));
    return ORVFXMLParserContentHandler::startElement(elementName, attributes);
}

bool ORVCZillowAmountHandler::finalizeContent(const QString& content, const QString&)
{
    if (auto estimate = zillowObjectOf<ORVCZillowPropertyEstimate>(parentObject()))
        estimate->setValue(orvfDecimalNumberWithString(content.trimmed()));
    return true;
}

const orv::DateFormatter& ORVCZillowLastUpdatedDateHandler::dateFormatter()
{
    if (!m_dateFormatter) {
        m_dateFormatter.emplace();
        m_dateFormatter->setLocaleId(QStringLiteral("en_US_POSIX"));
        (void)m_dateFormatter->setTimeZoneId(QStringLiteral("UTC")); // a zone every ICU knows
        m_dateFormatter->setDateFormat(QStringLiteral("MM/dd/yyyy"));
        m_dateFormatter->setLenient(false);
    }
    return *m_dateFormatter;
}

bool ORVCZillowLastUpdatedDateHandler::finalizeContent(const QString& content, const QString&)
{
    if (auto estimate = zillowObjectOf<ORVCZillowPropertyEstimate>(parentObject()))
        estimate->setLastUpdateDate(dateFormatter().dateFromString(content.trimmed()));
    return true;
}

bool ORVCZillowPropertyDetailsHandler::finalizeContent(const QString& content, const QString&)
{
    if (auto estimate = zillowObjectOf<ORVCZillowPropertyEstimate>(parentObject())) {
        const QUrl url(content.trimmed(), QUrl::StrictMode);
        estimate->setPropertyDetails(url.isValid() ? url : QUrl());
    }
    return true;
}
