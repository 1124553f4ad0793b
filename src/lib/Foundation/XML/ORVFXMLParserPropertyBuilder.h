#pragma once
// The handler of a property element: its attributes say under which key, and as what kind of
// value, its result is set on the enclosing object.
//
//   <p key="count" type="integer" value="5"/>   a basic value made from attribute text
//   <p key="count" integer="5"/>                the same, the one other attribute naming the type
//   <p key="items" collection="array">          a collection; child elements add to it
//   <p key="body" text="html">                  a text, <p key="owner" object="person">  an object
//
// Type names choose makers from fixed tables: the built-in ones below, and those a subclass adds
// by overriding the make…Named operations. An unknown name is logged and makes nothing.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/XML/ORVFXMLElementContainer.h"
#include "Foundation/XML/ORVFXMLParserContentHandler.h"

#include <optional>

enum ORVFXMLParserPropertyKind : qint32 {
    ORVFXMLParserPropertyKindBasic = 1,
    ORVFXMLParserPropertyKindCollection = 2,
    ORVFXMLParserPropertyKindText = 3,
    ORVFXMLParserPropertyKindObject = 4,
};

class ORV_FOUNDATION_TESTS_EXPORT ORVFXMLParserPropertyBuilder : public ORVFXMLParserContentHandler, public ORVFXMLElementContainer {
public:
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    // Sets the value on the parent handler under the key; a refusal fails the parse.
    orv::Error endElement(const QString& elementName) override;

    // "integer" → "Integer", "mutableArray" → "MutableArray".
    static QString convertToCamelCase(const QString& text);
    // What a maker answers for a valid element that has no value: the value then stays nothing.
    static QVariant nullValue();

    // Each answers nothing (an invalid QVariant) when no maker has the type's name.
    QVariant makeBasicType(const QString& type, const std::optional<QString>& value);
    QVariant makeCollectionOfType(const QString& type);
    QVariant makeTextOfType(const QString& type);
    QVariant makeObjectOfType(const QString& type);

    // Adds a child's object: to the collection through its type's adder, otherwise to the value
    // itself when it is an ORVFXMLElementContainer. Anything else is logged and fails the parse.
    [[nodiscard]] bool setElement(const QVariant& element, orv::Error* error = nullptr) override;

    // The built-in makers and adders.
    static QVariant makeIntegerTypeWithValue(const std::optional<QString>& value);
    static QVariant makeIntTypeWithValue(const std::optional<QString>& value);
    static QVariant makeStringTypeWithValue(const std::optional<QString>& value);
    static QVariant makeBoolTypeWithValue(const std::optional<QString>& value);
    static QVariant makeCollectionOfTypeArray();
    // A set is a QVariantList that holds each element once.
    static QVariant makeCollectionOfTypeSet();
    static QVariant makeCollectionOfTypeDictionary();
    static void addElementToArray(const QVariant& element, QVariant& array);
    static void addElementToSet(const QVariant& element, QVariant& set);

    ORVFXMLParserPropertyKind kind() const { return m_kind; }
    void setKind(ORVFXMLParserPropertyKind kind) { m_kind = kind; }
    const QVariant& value() const { return m_value; }
    void setValue(const QVariant& value) { m_value = value; }
    const QString& key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }
    const QString& type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }

    // Keys the builder does not have itself go to its value.
    QVariant valueForUndefinedKey(const QString& key) const override;
    [[nodiscard]] bool setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error* error) override;

    QString className() const override { return QStringLiteral("ORVFXMLParserPropertyBuilder"); }

protected:
    // The tables, keyed by camel-cased type name; nothing when the name has no entry. A subclass
    // answers its own names and passes the others on to the base.
    virtual std::optional<QVariant> makeBasicTypeNamed(const QString& camelCaseType, const std::optional<QString>& value);
    virtual std::optional<QVariant> makeCollectionNamed(const QString& camelCaseType);
    virtual std::optional<QVariant> makeTextNamed(const QString& camelCaseType);
    virtual std::optional<QVariant> makeObjectNamed(const QString& camelCaseType);
    // False when the collection type has no adder.
    virtual bool addElementNamed(const QString& camelCaseType, const QVariant& element, QVariant& collection);

private:
    [[nodiscard]] bool failSetElement(const QString& reason, orv::Error* error);

    ORVFXMLParserPropertyKind m_kind = ORVFXMLParserPropertyKind(0);
    QVariant m_value;
    QString m_key;
    QString m_type;
};
