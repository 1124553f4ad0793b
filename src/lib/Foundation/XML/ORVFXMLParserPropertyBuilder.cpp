/*
 * Turns an element with a key attribute into a value and sets that value on the parent handler
 * when the element ends. startElement() picks the kind of value from the other attributes and
 * calls a maker chosen from fixed name tables. While the element is open, children add to the
 * value by key or through setElement(). An invalid QVariant means that nothing could be made,
 * while nullValue() stands for a deliberate null.
 */
#include "Foundation/XML/ORVFXMLParserPropertyBuilder.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/XML/ORVFXMLParser.h"
#include "Foundation/XML/ORVFXMLParserObjectBuilder.h"

namespace {
const QString keyAttribute = QStringLiteral("key");

// What startElement() chose, kept apart from the members until the value is known to be usable.
struct Made {
    QVariant value;
    ORVFXMLParserPropertyKind kind;
    QString type;
};
} // namespace

orv::Error ORVFXMLParserPropertyBuilder::startElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    if (orv::Error error = ORVFXMLParserContentHandler::startElement(elementName, attributes))
        return error;
    std::optional<Made> made;
    if (attributes.contains(keyAttribute)) {
        const auto attribute = [&attributes](const char* name) {
            return ORVFXMLParser::stringValueNamed(QString::fromLatin1(name), attributes);
        };
        // Order matters: these four names win over the shorthand below, so key="a" text="b" asks
        // for a text of type b, not for a basic type called text.
        if (const auto type = attribute("type")) {
            made = Made{makeBasicType(*type, attribute("value")), ORVFXMLParserPropertyKindBasic, *type};
        } else if (const auto collection = attribute("collection")) {
            made = Made{makeCollectionOfType(*collection), ORVFXMLParserPropertyKindCollection, *collection};
        } else if (const auto text = attribute("text")) {
            made = Made{makeTextOfType(*text), ORVFXMLParserPropertyKindText, *text};
        } else if (const auto object = attribute("object")) {
            made = Made{makeObjectOfType(*object), ORVFXMLParserPropertyKindObject, *object};
        } else if (attributes.size() == 2) {
            // The one other attribute names the type and holds the value: key="count" integer="5".
            for (auto entry = attributes.cbegin(); entry != attributes.cend(); ++entry) {
                // The name is matched after its first letter is raised: integer becomes Integer,
                // and "5" becomes the 64-bit number 5.
                if (entry.key() != keyAttribute)
                    made = Made{makeBasicType(entry.key(), entry.value()), ORVFXMLParserPropertyKindBasic, entry.key()};
            }
        }
    }
    // Covers a missing key, an unknown type and an unusable value, such as bool="maybe". When this
    // is tolerated, no key is stored, so a fresh builder sets nothing on its parent.
    if (!made || !made->value.isValid()) {
        if (parser() && parser()->unhandledElementBehavior() == ORVFXMLParserUnhandledElementFail)
            return ORVFXMLParser::fragmentError();
        return {};
    }
    m_kind = made->kind;
    m_type = made->type;
    m_key = attributes.value(keyAttribute);
    // nullValue() is a valid QVariant, so it passes the check above; here it becomes an invalid
    // one. A parent that stores into a QVariantMap then removes the key.
    m_value = made->value.metaType() == nullValue().metaType() ? QVariant() : made->value;
    return {};
}

orv::Error ORVFXMLParserPropertyBuilder::endElement(const QString& elementName)
{
    orv::Error result = ORVFXMLParserContentHandler::endElement(elementName);
    // The hand-over waits for the end because lists and maps are copied as values: elements added
    // later would not reach the parent's copy.
    const ORVFXMLParserFragmentHandlerRef target = parent();
    if (m_key.isEmpty() || !target)
        return result;
    orv::Error error;
    // A parent builder without such a key of its own passes the value on to the object or
    // collection it holds.
    if (!target->setValueForKey(m_value, m_key, &error)) {
        ORVFLog("property tag exception:%1", error.debugDescription());
        return ORVFXMLParser::fragmentError();
    }
    return result;
}

QString ORVFXMLParserPropertyBuilder::convertToCamelCase(const QString& text)
{
    // Raises the first letter and keeps the rest: "array" and "Array" both match, "ARRAY" does
    // not.
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

QVariant ORVFXMLParserPropertyBuilder::nullValue()
{
    return QVariant::fromValue(nullptr);
}

QVariant ORVFXMLParserPropertyBuilder::makeBasicType(const QString& type, const std::optional<QString>& value)
{
    // An empty optional means the type name is unknown and is logged. A known type with an
    // unusable value answers an invalid QVariant without a log entry here.
    if (std::optional<QVariant> made = makeBasicTypeNamed(convertToCamelCase(type), value))
        return *made;
    ORVFLog("Could not find a selector for basic type %1", type);
    return {};
}

QVariant ORVFXMLParserPropertyBuilder::makeCollectionOfType(const QString& type)
{
    if (std::optional<QVariant> made = makeCollectionNamed(convertToCamelCase(type)))
        return *made;
    ORVFLog("Could not find a selector for collection of type %1", type);
    return {};
}

QVariant ORVFXMLParserPropertyBuilder::makeTextOfType(const QString& type)
{
    if (std::optional<QVariant> made = makeTextNamed(convertToCamelCase(type)))
        return *made;
    ORVFLog("Could not find a selector for text of type %1", type);
    return {};
}

QVariant ORVFXMLParserPropertyBuilder::makeObjectOfType(const QString& type)
{
    if (std::optional<QVariant> made = makeObjectNamed(convertToCamelCase(type)))
        return *made;
    ORVFLog("Could not find a selector for object of type %1", type);
    return {};
}

bool ORVFXMLParserPropertyBuilder::setElement(const QVariant& element, orv::Error* error)
{
    if (m_kind == ORVFXMLParserPropertyKindCollection && addElementNamed(convertToCamelCase(m_type), element, m_value))
        return true;
    if (const orv::ObjectRef object = orv::objectFromVariant(m_value)) {
        if (auto* container = dynamic_cast<ORVFXMLElementContainer*>(object.get())) {
            orv::Error refusal;
            if (container->setElement(element, &refusal))
                return true;
            return failSetElement(refusal.debugDescription(), error);
        }
    }
    return failSetElement(
        QStringLiteral("a value of type %1 takes no elements").arg(QString::fromUtf8(m_value.isValid() ? m_value.typeName() : "nil")),
        error);
}

bool ORVFXMLParserPropertyBuilder::failSetElement(const QString& reason, orv::Error* error)
{
    ORVFLog("property tag exception:%1", reason);
    // Recording the error on the parser stops the parse even if the caller drops the returned
    // error.
    if (parser())
        parser()->fragementErrorOccurred(ORVFXMLParser::fragmentError());
    return orv::setError(error, ORVFXMLParser::fragmentError());
}

QVariant ORVFXMLParserPropertyBuilder::makeIntegerTypeWithValue(const std::optional<QString>& value)
{
    const std::optional<qint64> number = ORVFXMLParser::integerValueForString(value);
    return number ? QVariant(*number) : QVariant();
}

QVariant ORVFXMLParserPropertyBuilder::makeIntTypeWithValue(const std::optional<QString>& value)
{
    return makeIntegerTypeWithValue(value);
}

QVariant ORVFXMLParserPropertyBuilder::makeStringTypeWithValue(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant ORVFXMLParserPropertyBuilder::makeBoolTypeWithValue(const std::optional<QString>& value)
{
    // Text other than YES or NO gives an invalid value, so "true" is refused by startElement()
    // under the Fail behaviour.
    const std::optional<bool> flag = ORVFXMLParser::boolValueForString(value);
    return flag ? QVariant(*flag) : QVariant();
}

QVariant ORVFXMLParserPropertyBuilder::makeCollectionOfTypeArray()
{
    return QVariantList();
}

QVariant ORVFXMLParserPropertyBuilder::makeCollectionOfTypeSet()
{
    // A set is kept as a list; m_type still says which it is, so addElementNamed() can drop
    // duplicates.
    return QVariantList();
}

QVariant ORVFXMLParserPropertyBuilder::makeCollectionOfTypeDictionary()
{
    return QVariantMap();
}

void ORVFXMLParserPropertyBuilder::addElementToArray(const QVariant& element, QVariant& array)
{
    QVariantList list = array.toList();
    list.append(element);
    array = list;
}

void ORVFXMLParserPropertyBuilder::addElementToSet(const QVariant& element, QVariant& set)
{
    QVariantList list = set.toList();
    // Compares with the stored elements and keeps the first order: a, b, a gives a, b.
    if (!list.contains(element))
        list.append(element);
    set = list;
}

QVariant ORVFXMLParserPropertyBuilder::valueForUndefinedKey(const QString& key) const
{
    if (!m_value.isValid())
        return ORVFXMLParserContentHandler::valueForUndefinedKey(key);
    return orv::valueForKey(m_value, key);
}

bool ORVFXMLParserPropertyBuilder::setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (!m_value.isValid())
        return ORVFXMLParserContentHandler::setValueForUndefinedKey(value, key, error);
    // This lets properties nest: inside a dictionary property, a child with key="count"
    // integer="5" arrives here at its end, and the map holds count = 5 before it goes to the
    // parent in turn.
    return ORVFXMLSetValueOnTarget(m_value, value, key, error);
}

std::optional<QVariant> ORVFXMLParserPropertyBuilder::makeBasicTypeNamed(const QString& camelCaseType, const std::optional<QString>& value)
{
    if (camelCaseType == QLatin1String("Integer"))
        return makeIntegerTypeWithValue(value);
    if (camelCaseType == QLatin1String("Int"))
        return makeIntTypeWithValue(value);
    if (camelCaseType == QLatin1String("String"))
        return makeStringTypeWithValue(value);
    if (camelCaseType == QLatin1String("Bool"))
        return makeBoolTypeWithValue(value);
    return std::nullopt;
}

std::optional<QVariant> ORVFXMLParserPropertyBuilder::makeCollectionNamed(const QString& camelCaseType)
{
    if (camelCaseType == QLatin1String("Array"))
        return makeCollectionOfTypeArray();
    if (camelCaseType == QLatin1String("Set"))
        return makeCollectionOfTypeSet();
    if (camelCaseType == QLatin1String("Dictionary"))
        return makeCollectionOfTypeDictionary();
    return std::nullopt;
}

std::optional<QVariant> ORVFXMLParserPropertyBuilder::makeTextNamed(const QString&)
{
    // No text types are known to this table, so the text attribute gives an invalid value.
    return std::nullopt;
}

std::optional<QVariant> ORVFXMLParserPropertyBuilder::makeObjectNamed(const QString&)
{
    return std::nullopt;
}

bool ORVFXMLParserPropertyBuilder::addElementNamed(const QString& camelCaseType, const QVariant& element, QVariant& collection)
{
    if (camelCaseType == QLatin1String("Array")) {
        addElementToArray(element, collection);
        return true;
    }
    if (camelCaseType == QLatin1String("Set")) {
        addElementToSet(element, collection);
        return true;
    }
    // Dictionary ends up here, as its entries come by key and not as elements.
    return false;
}
