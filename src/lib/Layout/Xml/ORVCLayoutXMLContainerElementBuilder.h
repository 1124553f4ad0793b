#pragma once
// stack, foreach, foreach-stack, foreach-span, span, dynamic-row, spacer and page-break.

#include "Layout/ORVLayoutExport.h"
#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

#include <QColor>
#include <QList>

class ORV_LAYOUT_EXPORT ORVCLayoutXMLContainerElementBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    enum class Kind {
        Stack,
        StackMap,
        SpanMap,
        Span,
        DynamicRow,
        Spacer,
        PageBreak
    };
    explicit ORVCLayoutXMLContainerElementBuilder(Kind kind) : m_kind(kind) {}
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    bool addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addTemplatePrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addHeaderPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addFooterPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addSeparatorPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    // The two row colours of "use-alternating-colors" (other libraries' containers use them too).
    static QList<QColor> alternatingRowColors();

private:
    Kind m_kind;
};
