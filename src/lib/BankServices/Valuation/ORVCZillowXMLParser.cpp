#include "BankServices/Valuation/ORVCZillowXMLParser.h"

#include "BankServices/Valuation/ORVCZillowXMLHandlers.h"
#include "Foundation/Dates/NSDate_ORVFUtilityFunctions.h"

ORVCZillowXMLParser::ORVCZillowXMLParser()
{
    setUnhandledElementBehavior(ORVFXMLParserUnhandledElementIgnoreElementOnly);
}

void ORVCZillowXMLParser::didStartDocument()
{
    m_message.clear();
    m_errorCode = 0;
}

ORVFXMLParserFragmentHandlerRef ORVCZillowXMLParser::fragmentHandlerForElementName(const QString& elementName)
{
    if (elementName == QLatin1String("message"))
        return std::make_shared<ORVCZillowResponseMessageHandler>();
    if (elementName == QLatin1String("result"))
        return std::make_shared<ORVCZillowPropertyInfoBuilder>();
    return nullptr;
}

void ORVCZillowXMLParser::consumeResult(const ORVCZillowPropertyEstimateRef& estimate)
{
    if (!estimate)
        return;
    if (!m_result) {
        m_result = estimate;
        return;
    }
    const std::optional<orv::Date> kept = m_result->lastUpdateDate();
    const std::optional<orv::Date> offered = estimate->lastUpdateDate();
    if (offered && (!kept || orvfIsAfter(*offered, *kept)))
        m_result = estimate;
}
