#pragma once
// The base of the builders that make primitives: the common attributes (id, inset, halign,
// valign, help-id) are applied after the element's own; at the end the primitive goes to the
// parent with addLayoutPrimitive and, after it is keyed, into the help manager.

#include "Layout/ORVLayoutExport.h"
#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORV_LAYOUT_EXPORT ORVCLayoutXMLPrimitiveBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    void startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes, ORVCLayoutXMLObjectBuilder* parent) override;
    void builtObjectFinishedForElement(const QString& element) override;
    void elementDidEnd() override;
    bool bindObjectValue(const QString& field, const QString& keyPath, const QString& transformer) override;

protected:
    virtual void applyCommonAttributes(const ORVCLayoutXMLAttributes& attributes);
    // The four parts l:t:r:b of an inset; empty unless there are exactly four.
    static std::optional<ORVCLayoutInsetMetrics> readInset(const ORVCLayoutXMLAttributes& attributes);
    QString m_helpIdentifier;
};
