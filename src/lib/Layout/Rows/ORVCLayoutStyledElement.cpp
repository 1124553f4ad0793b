#include "Layout/Rows/ORVCLayoutStyledElement.h"

#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"

QVariant ORVCLayoutStyledElement::valueForUndefinedKey(const QString& key) const
{
    return m_style ? m_style->valueForKey(key) : QVariant();
}

bool ORVCLayoutStyledElement::setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (!m_style || !m_style->isMutable()) {
        willChangeValueForKey(QStringLiteral("style"));
        m_style = m_style ? ORVCLayoutXMLStylePtr(m_style->mutableCopy()) : ORVCLayoutXMLStylePtr(ORVCLayoutXMLMutableStyle::layoutStyle());
        didChangeValueForKey(QStringLiteral("style"));
    }
    return m_style->setValueForKey(value, key, error);
}
