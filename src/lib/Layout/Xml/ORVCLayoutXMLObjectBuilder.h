#pragma once
// The builder of one element of a layout file. The builders of the open elements form a chain
// that mirrors the nesting; each makes at most one object for its element, applies the element's
// style and attributes to it and, when the element ends, hands it to the enclosing element's
// builder through one of the hand-over operations (which answer whether they took it).
//
// Element names map to builders through a fixed registry filled in code; an element without a
// registration gets this plain builder, which makes nothing.

#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/ORVLayoutExport.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "Layout/Rows/ORVCLayoutRowCell.h"
#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class ORVCLayoutXMLBuilder;
class ORVCLayoutXMLObjectBuilder;
using ORVCLayoutXMLAttributes = QHash<QString, QString>;
using ORVCLayoutXMLBuilderFactory = std::function<std::unique_ptr<ORVCLayoutXMLObjectBuilder>()>;

// A run of styled text: the attributes a style gives it.
using ORVCLayoutAttributedText = QList<ORVCLayoutAttributedString>;
Q_DECLARE_METATYPE(ORVCLayoutAttributedText)
Q_DECLARE_METATYPE(ORVCLayoutColumnGroupPtr)
Q_DECLARE_METATYPE(ORVCLayoutColumnPtr)

class ORV_LAYOUT_EXPORT ORVCLayoutXMLObjectBuilder {
public:
    ORVCLayoutXMLObjectBuilder();
    virtual ~ORVCLayoutXMLObjectBuilder();

    // ---- Registry ----
    static void addBuilderForElement(const QString& element, ORVCLayoutXMLBuilderFactory factory);
    // The registered builder, or a plain one for an element without a registration.
    static std::unique_ptr<ORVCLayoutXMLObjectBuilder> newBuilderForElement(const QString& element);
    // Whether a builder is registered for the element (else it gets the plain one, which makes nothing).
    static bool hasBuilderForElement(const QString& element);
    // A builder may give chosen child elements builders of its own; the rest go to the registry.
    virtual std::unique_ptr<ORVCLayoutXMLObjectBuilder> newChildBuilderForElement(const QString& element)
    {
        return newBuilderForElement(element);
    }

    // ---- Life cycle ----
    virtual void startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes, ORVCLayoutXMLObjectBuilder* parent);
    virtual ORVCLayoutXMLStylePtr styleForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes);
    virtual QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes);
    virtual void applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style);
    virtual void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes&) {}
    virtual void endElement(const QString& element);
    virtual void builtObjectFinishedForElement(const QString&) {}
    virtual void childBuilderWillStartElement(ORVCLayoutXMLObjectBuilder*, const QString&, const ORVCLayoutXMLAttributes&) {}
    virtual void childBuilderDidFinishElement(ORVCLayoutXMLObjectBuilder*, const QString&) {}
    // After the element ended and its object was keyed (help registration).
    virtual void elementDidEnd() {}

    // ---- Text ----
    // Chunks lose line breaks at both ends; spaces and tabs stay.
    virtual void foundCharacters(const QString& text);
    virtual void addCharacters(const QString& text);
    std::optional<QString> characters() const { return m_characters; }
    void clearCharacters() { m_characters.reset(); }
    virtual void checkPointCharactersForStartElement(const QString&) {}
    // The text in the reader's current style, as one run.
    ORVCLayoutAttributedText attributedStringFromString(const QString& text) const;

    // ---- Hand-over operations: true when the builder took the object ----
    virtual bool addLayoutPrimitive(const ORVCLayoutPrimitivePtr&) { return false; }
    virtual bool addTemplatePrimitive(const ORVCLayoutPrimitivePtr&) { return false; }
    virtual bool addHeaderPrimitive(const ORVCLayoutPrimitivePtr&) { return false; }
    virtual bool addFooterPrimitive(const ORVCLayoutPrimitivePtr&) { return false; }
    virtual bool addSeparatorPrimitive(const ORVCLayoutPrimitivePtr&) { return false; }
    virtual bool addLayoutColumn(const ORVCLayoutColumnPtr&) { return false; }
    virtual bool addLayoutColumnGroup(const ORVCLayoutColumnGroupPtr&) { return false; }
    virtual bool addRowCell(const ORVCLayoutRowCellPtr&) { return false; }
    virtual bool addRowCellSeparator(const ORVCLayoutRowCellSeparatorPtr&) { return false; }
    virtual bool addAttributedString(const ORVCLayoutAttributedText&) { return false; }
    virtual bool bindObjectValue(const QString&, const QString&, const QString&) { return false; }
    virtual bool bindTextObjectValue(const QString&, const QString&, const QString&) { return false; }
    // Sets a key on what the builder builds (the builder's own keys first); an unknown key is
    // logged once and ignored.
    virtual void setValueForKey(const QVariant& value, const QString& key);

    // ---- Accessors ----
    QString identifier() const { return m_identifier; }
    ORVCLayoutXMLObjectBuilder* parent() const { return m_parent; }
    const QVariant& builtObject() const { return m_builtObject; }
    void setBuiltObject(const QVariant& object) { m_builtObject = object; }
    ORVCLayoutXMLBuilder* builder() const;
    void setBuilder(ORVCLayoutXMLBuilder* reader) { m_builder = reader; }
    // The built object as a primitive / key-value object, when it is one.
    ORVCLayoutPrimitivePtr builtPrimitive() const;
    orv::ObjectRef builtKeyValueObject() const;

    // ---- Attribute readers (numbers in the C locale; a malformed number fails the parse) ----
    std::optional<double> readNumber(const QString& name, const ORVCLayoutXMLAttributes& attributes);
    // "YES"/"NO" in any case; empty for anything else.
    static std::optional<bool> readBool(const QString& name, const ORVCLayoutXMLAttributes& attributes);
    // Two parts separated by ":", each the leading number of its text (0 when none).
    static std::optional<QSizeF> readSize(const QString& name, const ORVCLayoutXMLAttributes& attributes);
    static double leadingNumber(const QString& text);
    static qint32 horizontalAlignmentForName(const QString& name);
    static qint32 verticalAlignmentForName(const QString& name);

protected:
    // The file's name for log lines.
    QString fileName() const;

private:
    QString m_identifier;
    ORVCLayoutXMLObjectBuilder* m_parent = nullptr;
    QVariant m_builtObject;
    ORVCLayoutXMLBuilder* m_builder = nullptr;
    std::optional<QString> m_characters;
};
