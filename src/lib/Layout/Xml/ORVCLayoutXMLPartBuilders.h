#pragma once
// Builders of the elements that make parts of primitives or of the document: the template,
// header, footer and separator holders, cells and cell separators, columns and column groups,
// imports, bindings, styles and help items.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

// template, separator, header, footer: keep one primitive and hand it on.
class ORVCLayoutXMLPrimitiveHolderBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    enum class Part { Template, Separator, Header, Footer };
    explicit ORVCLayoutXMLPrimitiveHolderBuilder(Part part) : m_part(part) {}
    void startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes, ORVCLayoutXMLObjectBuilder* parent) override;
    bool addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    void builtObjectFinishedForElement(const QString& element) override;

private:
    Part m_part;
    ORVCLayoutPrimitivePtr m_primitive;
};

class ORVCLayoutXMLRowCellBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    bool addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    void builtObjectFinishedForElement(const QString& element) override;
};

class ORVCLayoutXMLRowCellSeparatorBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
};

class ORVCLayoutXMLColumnBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
};

class ORVCLayoutXMLColumnGroupBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    bool addLayoutColumn(const ORVCLayoutColumnPtr& column) override;
    void builtObjectFinishedForElement(const QString& element) override;

private:
    QList<ORVCLayoutColumnPtr> m_columns;
};

class ORVCLayoutXMLImportFileBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    void startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes, ORVCLayoutXMLObjectBuilder* parent) override;
};

// bind (a layout property to a key path) and bind-text (a text field to a key path).
class ORVCLayoutXMLBinderBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    explicit ORVCLayoutXMLBinderBuilder(bool text) : m_text(text) {}
    void startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes, ORVCLayoutXMLObjectBuilder* parent) override;

private:
    bool m_text;
};

// style: includes laid over one another, then its own properties; keyed immutable.
class ORVCLayoutXMLStyleBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr&) override {}
    void builtObjectFinishedForElement(const QString& element) override;
};

class ORVCLayoutXMLHelpItemBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    void startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes, ORVCLayoutXMLObjectBuilder* parent) override;
    void builtObjectFinishedForElement(const QString& element) override;

private:
    QString m_helpItemID;
    std::shared_ptr<class ORVCLayoutHelpItem> m_item;
};
