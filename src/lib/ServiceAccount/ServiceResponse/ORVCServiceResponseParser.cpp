#include "ServiceAccount/ServiceResponse/ORVCServiceResponseParser.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseClassRegistry.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"
#include "ServiceAccount/ServiceResponse/ORVCXMLEventParser.h"

namespace {

bool isText(const QVariant& state)
{
    return state.typeId() == QMetaType::QString;
}

bool isObject(const QVariant& state)
{
    return state.isValid() && !isText(state);
}

// The mutable list or dictionary inside a value, or null.
QVariantList* listIn(QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList ? static_cast<QVariantList*>(value.data()) : nullptr;
}

QVariantMap* dictionaryIn(QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap ? static_cast<QVariantMap*>(value.data()) : nullptr;
}

// A free key takes the value; a list entry gathers it; any other entry becomes a list of both.
void storeUnderKey(QVariantMap& dictionary, const QString& key, const QVariant& value)
{
    const auto entry = dictionary.find(key);
    if (entry == dictionary.end()) {
        dictionary.insert(key, value);
        return;
    }
    if (QVariantList* list = listIn(*entry)) {
        list->append(value);
        return;
    }
    *entry = QVariantList{*entry, value};
}

} // namespace

ORVCServiceResponseParser::ORVCServiceResponseParser(const ORVCServiceResponseSchema& schema) : m_schema(schema) {}

ORVCServiceResponseParser::~ORVCServiceResponseParser() = default;

void ORVCServiceResponseParser::addResponseSchema(const ORVCServiceResponseSchema& schema)
{
    for (auto it = schema.cbegin(); it != schema.cend(); ++it)
        m_schema.insert(it.key(), it.value());
}

void ORVCServiceResponseParser::removeResponseSchema(const ORVCServiceResponseSchema& schema)
{
    for (auto it = schema.cbegin(); it != schema.cend(); ++it)
        m_schema.remove(it.key());
}

QVariant ORVCServiceResponseParser::processXML(const QByteArray& data, orv::Error* error)
{
    ORVCXMLEventParser parser(data);
    beginParsing(parser, QString(), QVariant());
    parser.setDelegate(this);
    orv::Error parseError;
    const bool parsed = parser.parse(&parseError);
    // A nested handler left open by a failed parse must not call back into this parser later.
    if (const auto& open = subHandler())
        open->setDelegate(nullptr);
    setSubHandler(nullptr);
    m_finishedHandler.reset();
    endParsing(parser, QString());
    if (!parsed)
        orv::setError(error, parseError);
    else if (error)
        *error = orv::Error();
    return result();
}

QString ORVCServiceResponseParser::keyForIdentifier(const QString& elementName)
{
    const QStringList pieces = elementName.split(QLatin1Char('-'));
    QString key = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        if (!piece.isEmpty())
            key += piece.left(1).toUpper() + piece.mid(1).toLower();
    }
    return key;
}

QVariant ORVCServiceResponseParser::lastElementWithValue() const
{
    for (qsizetype i = elements().size() - 1; i >= 0; --i) {
        if (isObject(elements()[i].state))
            return elements()[i].state;
    }
    return {};
}

ORVCXMLFragmentHandlerNode* ORVCServiceResponseParser::lastNodeWithValue()
{
    for (qsizetype i = elements().size() - 1; i >= 0; --i) {
        if (isObject(elements()[i].state))
            return &elements()[i];
    }
    return nullptr;
}

void ORVCServiceResponseParser::parserDidStartElement(ORVCXMLEventParser& parser, const QString& elementName,
                                                      const ORVFXMLAttributes& attributes)
{
    m_finishedHandler.reset();
    pushElement(ORVCXMLFragmentHandlerNode(elementName, QVariant()));
    const QString className = m_schema.value(currentElementPath());
    if (className.isEmpty())
        return;
    std::optional<ORVCServiceResponseInstance> instance = ORVCServiceResponseClassRegistry::makeInstance(className);
    if (!instance) {
        ORVFLog("Error loading class: %1", className);
        return;
    }
    if (instance->handler) {
        const std::shared_ptr<ORVCXMLFragmentHandler> handler = instance->handler;
        setSubHandler(handler);
        parser.setDelegate(handler.get());
        handler->setDelegate(this);
        handler->beginParsing(parser, elementName, QVariant());
        return;
    }
    QVariant& object = instance->value;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        const QString key = keyForIdentifier(it.key());
        if (QVariantMap* dictionary = dictionaryIn(object)) {
            dictionary->insert(key, it.value());
        } else if (const orv::ObjectRef target = orv::objectFromVariant(object)) {
            if (!target->setValueForKey(it.value(), key, nullptr))
                ORVFLog("%1 does not handle attribute: %2", target->className(), key);
        }
    }
    ORVCXMLFragmentHandlerNode* node = currentElement();
    node->state = object;
    node->uniqueMembers = instance->uniqueMembers;
}

void ORVCServiceResponseParser::parserFoundCharacters(ORVCXMLEventParser&, const QString& text)
{
    ORVCXMLFragmentHandlerNode* node = currentElement();
    if (!node)
        return;
    if (!node->state.isValid())
        node->state = text;
    else if (isText(node->state))
        node->state = QString(node->state.toString() + text);
}

void ORVCServiceResponseParser::parserDidEndElement(ORVCXMLEventParser& parser, const QString& elementName)
{
    m_finishedHandler.reset();
    finishElement(parser, elementName);
}

void ORVCServiceResponseParser::handlerDidFinishWithParser(ORVCXMLFragmentHandler& handler, ORVCXMLEventParser& parser,
                                                           const QString& elementName)
{
    if (ORVCXMLFragmentHandlerNode* node = currentElement())
        node->state = handler.result();
    parser.setDelegate(this);
    // The handler is still running (it called us): release it once it has returned.
    m_finishedHandler = subHandler();
    setSubHandler(nullptr);
    finishElement(parser, elementName);
}

void ORVCServiceResponseParser::finishElement(ORVCXMLEventParser& parser, const QString& elementName)
{
    std::optional<ORVCXMLFragmentHandlerNode> node = popElement();
    if (!node)
        return;
    QVariant value = node->state;
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        value = text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (value.isValid()) {
        if (elements().isEmpty()) {
            setResult(value);
        } else if (m_generatesFullResponseTree) {
            ORVCXMLFragmentHandlerNode* parent = currentElement();
            if (!isObject(parent->state))
                parent->state = QVariantMap();
            storeValue(value, elementName, parent);
        } else {
            storeValue(value, elementName, lastNodeWithValue());
        }
    }
    if (elements().isEmpty())
        endParsing(parser, elementName);
}

void ORVCServiceResponseParser::storeValue(const QVariant& value, const QString& elementName, ORVCXMLFragmentHandlerNode* target)
{
    if (!target)
        return;
    if (QVariantList* list = listIn(target->state)) {
        if (!target->uniqueMembers || !list->contains(value))
            list->append(value);
        return;
    }
    const QString key = keyForIdentifier(elementName);
    if (QVariantMap* dictionary = dictionaryIn(target->state)) {
        storeUnderKey(*dictionary, key, value);
        return;
    }
    const orv::ObjectRef object = orv::objectFromVariant(target->state);
    if (!object)
        return;
    if (auto* responseObject = dynamic_cast<ORVCServiceResponseObject*>(object.get())) {
        storeUnderKey(responseObject->data(), key, value);
        return;
    }
    if (!object->setValueForKey(value, key, nullptr))
        ORVFLog("%1 does not handle property: %2", object->className(), key);
}
