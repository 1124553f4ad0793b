#include "Foundation/XML/ORVFXMLParserStringPropertyHandler.h"

#include "Foundation/Diagnostics/ORVFLog.h"

bool ORVFXMLParserStringPropertyHandler::finalizeContent(const QString& content, const QString& elementName)
{
    const ORVFXMLParserFragmentHandlerRef target = parent();
    if (m_propertyName.isEmpty() || !target)
        return true;
    orv::Error error;
    if (target->setValueForKey(content, m_propertyName, &error))
        return true;
    ORVFLog("Could not set the text of <%1> as \"%2\": %3", elementName, m_propertyName, error.debugDescription());
    return false;
}
