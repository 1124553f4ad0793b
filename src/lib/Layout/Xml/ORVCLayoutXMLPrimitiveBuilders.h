#pragma once
// Builders of the elements that make primitives. The common attributes (id, inset, halign,
// valign, help-id) are applied after the element's own; at the end the primitive goes to the
// parent with addLayoutPrimitive and, after it is keyed, into the help manager.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORVCLayoutXMLPrimitiveBuilder : public ORVCLayoutXMLObjectBuilder {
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

// stack, foreach, foreach-stack, foreach-span, span, dynamic-row, spacer, page-break.
class ORVCLayoutXMLContainerElementBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    enum class Kind { Stack, StackMap, SpanMap, Span, DynamicRow, Spacer, PageBreak };
    explicit ORVCLayoutXMLContainerElementBuilder(Kind kind) : m_kind(kind) {}
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    bool addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addTemplatePrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addHeaderPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addFooterPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addSeparatorPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;

private:
    Kind m_kind;
};

// switch, and if (behaviour 1, children in reverse order unless negated, an empty alternative).
class ORVCLayoutXMLSwitchBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    explicit ORVCLayoutXMLSwitchBuilder(bool isIf) : m_isIf(isIf) {}
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    bool addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    void builtObjectFinishedForElement(const QString& element) override;

private:
    bool m_isIf;
    bool m_negateCondition = false;
    bool m_endingBuild = false;
};

// row: cells placed column after column, separators at the next free column.
class ORVCLayoutXMLRowBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    bool addRowCell(const ORVCLayoutRowCellPtr& cell) override;
    bool addRowCellSeparator(const ORVCLayoutRowCellSeparatorPtr& separator) override;
    bool addLayoutColumnGroup(const ORVCLayoutColumnGroupPtr& group) override;

private:
    quint64 m_columnIndex = 0;
};

// primitiveref: a copy of a keyed primitive.
class ORVCLayoutXMLPrimitiveReferenceBuilder : public ORVCLayoutXMLPrimitiveBuilder {
protected:
    void applyCommonAttributes(const ORVCLayoutXMLAttributes& attributes) override;
};
