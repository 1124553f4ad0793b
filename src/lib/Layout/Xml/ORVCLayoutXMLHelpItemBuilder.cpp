#include "Layout/Xml/ORVCLayoutXMLHelpItemBuilder.h"

#include "Layout/Help/ORVCLayoutHelpManager.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

void ORVCLayoutXMLHelpItemBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                                ORVCLayoutXMLObjectBuilder* parent)
{
    m_helpItemID = attributes.value(QStringLiteral("id"));
    ORVCLayoutXMLAttributes rest = attributes;
    rest.remove(QStringLiteral("id"));
    ORVCLayoutXMLObjectBuilder::startElement(element, rest, parent);
    m_item = std::make_shared<ORVCLayoutHelpItem>();
    m_item->setContentID(attributes.value(QStringLiteral("content-id")));
    m_item->setTitle(attributes.value(QStringLiteral("title")));
    m_item->setAnchorPosition(ORVCLayoutHelpItem::anchorForName(attributes.value(QStringLiteral("anchor"))));
    if (const auto offset = readSize(QStringLiteral("offset"), attributes))
        m_item->setAnchorOffset(QPointF(offset->width(), offset->height()));
    if (const auto degrees = readNumber(QStringLiteral("rotation"), attributes))
        m_item->setRotation(ORVCLayoutHelpItem::rotationFromDegrees(*degrees));
}

void ORVCLayoutXMLHelpItemBuilder::builtObjectFinishedForElement(const QString&)
{
    if (builder() && !m_helpItemID.isEmpty())
        builder()->helpManager().setHelpItem(m_item, m_helpItemID);
    m_item.reset();
}
