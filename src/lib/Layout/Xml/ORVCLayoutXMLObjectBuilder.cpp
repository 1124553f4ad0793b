#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLElementBuilders.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStringList>

namespace {

QHash<QString, ORVCLayoutXMLBuilderFactory>& elementRegistry()
{
    static QHash<QString, ORVCLayoutXMLBuilderFactory> registry = ORVCLayoutXMLElementBuilders::libraryElements();
    return registry;
}

// Each unknown key is reported once per process.
void logUnknownKeyOnce(const QString& key, const QString& where)
{
    static QSet<QString> logged;
    const QString entry = where + QLatin1Char('.') + key;
    if (logged.contains(entry))
        return;
    logged.insert(entry);
    ORVFLog(QStringLiteral("Layout: ignoring the unknown key \"%1\" on %2"), key, where);
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

ORVCLayoutXMLObjectBuilder::ORVCLayoutXMLObjectBuilder() = default;
ORVCLayoutXMLObjectBuilder::~ORVCLayoutXMLObjectBuilder() = default;

void ORVCLayoutXMLObjectBuilder::addBuilderForElement(const QString& element, ORVCLayoutXMLBuilderFactory factory)
{
    elementRegistry().insert(element, std::move(factory));
}

std::unique_ptr<ORVCLayoutXMLObjectBuilder> ORVCLayoutXMLObjectBuilder::newBuilderForElement(const QString& element)
{
    const auto found = elementRegistry().constFind(element);
    if (found != elementRegistry().constEnd() && *found)
        if (auto made = (*found)())
            return made;
    return std::make_unique<ORVCLayoutXMLObjectBuilder>();
}

bool ORVCLayoutXMLObjectBuilder::hasBuilderForElement(const QString& element)
{
    const auto found = elementRegistry().constFind(element);
    return found != elementRegistry().constEnd() && *found;
}

ORVCLayoutXMLBuilder* ORVCLayoutXMLObjectBuilder::builder() const
{
    if (m_builder)
        return m_builder;
    return m_parent ? m_parent->builder() : nullptr;
}

QString ORVCLayoutXMLObjectBuilder::fileName() const
{
    return builder() ? QFileInfo(builder()->currentPath()).fileName() : QString();
}

ORVCLayoutPrimitivePtr ORVCLayoutXMLObjectBuilder::builtPrimitive() const
{
    return std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(m_builtObject));
}

orv::ObjectRef ORVCLayoutXMLObjectBuilder::builtKeyValueObject() const
{
    return orv::objectFromVariant(m_builtObject);
}

void ORVCLayoutXMLObjectBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                              ORVCLayoutXMLObjectBuilder* parent)
{
    m_parent = parent;
    if (parent)
        parent->childBuilderWillStartElement(this, element, attributes);
    m_identifier = attributes.value(QStringLiteral("id"));
    if (builder())
        builder()->pushStyle(styleForElement(element, attributes));
    m_builtObject = makeBuiltObjectForElement(element, attributes);
    applyStyleToBuiltObject(builder() ? builder()->currentStyle() : nullptr);
    applyAttributesToBuiltObject(attributes);
}

ORVCLayoutXMLStylePtr ORVCLayoutXMLObjectBuilder::styleForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes)
{
    const QString name = attributes.value(QStringLiteral("style"));
    if (name.isEmpty() || !builder())
        return nullptr;
    const auto style = std::dynamic_pointer_cast<ORVCLayoutXMLStyle>(orv::objectFromVariant(builder()->valueForKey(name)));
    if (!style)
        _ORVFDebugLog(QStringLiteral("Couldn't find style %1 for element %2"), name, element);
    return style;
}

QVariant ORVCLayoutXMLObjectBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return {};
}

void ORVCLayoutXMLObjectBuilder::applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style)
{
    if (const ORVCLayoutPrimitivePtr primitive = builtPrimitive())
        primitive->applyLayoutStyle(style);
    else if (const auto cell = std::dynamic_pointer_cast<ORVCLayoutRowCell>(builtKeyValueObject()))
        cell->applyLayoutStyle(style);
    else if (const auto separator = std::dynamic_pointer_cast<ORVCLayoutRowCellSeparator>(builtKeyValueObject()))
        separator->applyLayoutStyle(style);
}

void ORVCLayoutXMLObjectBuilder::endElement(const QString& element)
{
    builtObjectFinishedForElement(element);
    if (!m_identifier.isEmpty() && builder())
        builder()->setValueForKey(m_builtObject, m_identifier);
    if (builder())
        (void)builder()->popStyle(); // every element pushed exactly one
    if (m_parent)
        m_parent->childBuilderDidFinishElement(this, element);
    m_parent = nullptr;
}

void ORVCLayoutXMLObjectBuilder::foundCharacters(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isLineBreak(text.at(start)))
        ++start;
    while (end > start && isLineBreak(text.at(end - 1)))
        --end;
    if (end > start)
        addCharacters(text.mid(start, end - start));
}

void ORVCLayoutXMLObjectBuilder::addCharacters(const QString& text)
{
    m_characters = m_characters.value_or(QString()) + text;
}

ORVCLayoutAttributedText ORVCLayoutXMLObjectBuilder::attributedStringFromString(const QString& text) const
{
    const ORVCLayoutXMLStylePtr style = builder() ? builder()->currentStyle() : nullptr;
    if (style)
        return {*style->attributedStringFromString(text)};
    return {ORVCLayoutAttributedString{text, std::nullopt, std::nullopt}};
}

void ORVCLayoutXMLObjectBuilder::setValueForKey(const QVariant& value, const QString& key)
{
    const orv::ObjectRef object = builtKeyValueObject();
    if (!object) {
        logUnknownKeyOnce(key, QStringLiteral("an element without an object"));
        return;
    }
    orv::Error error;
    if (!object->setValueForKey(value, key, &error))
        logUnknownKeyOnce(key, object->className());
}

std::optional<double> ORVCLayoutXMLObjectBuilder::readNumber(const QString& name, const ORVCLayoutXMLAttributes& attributes)
{
    if (!attributes.contains(name))
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(attributes.value(name).trimmed(), &ok);
    if (!ok) {
        if (builder())
            builder()->failParse(QStringLiteral("The attribute %1=\"%2\" is not a number").arg(name, attributes.value(name)));
        return std::nullopt;
    }
    return value;
}

std::optional<bool> ORVCLayoutXMLObjectBuilder::readBool(const QString& name, const ORVCLayoutXMLAttributes& attributes)
{
    const QString text = attributes.value(name);
    if (text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

double ORVCLayoutXMLObjectBuilder::leadingNumber(const QString& text)
{
    // The leading number of the text, as the platform's plain conversion reads it.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && (trimmed.at(end).isDigit() || trimmed.at(end) == QLatin1Char('.')))
        ++end;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed.left(end), &ok);
    return ok ? value : 0;
}

std::optional<QSizeF> ORVCLayoutXMLObjectBuilder::readSize(const QString& name, const ORVCLayoutXMLAttributes& attributes)
{
    if (!attributes.contains(name))
        return std::nullopt;
    const QStringList parts = attributes.value(name).split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    return QSizeF(leadingNumber(parts[0]), leadingNumber(parts[1]));
}

qint32 ORVCLayoutXMLObjectBuilder::horizontalAlignmentForName(const QString& name)
{
    static const QStringList names{QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right"), QStringLiteral("weighted")};
    return qint32(names.indexOf(name) + 1);
}

qint32 ORVCLayoutXMLObjectBuilder::verticalAlignmentForName(const QString& name)
{
    static const QStringList names{QStringLiteral("top"),         QStringLiteral("center"),         QStringLiteral("bottom"),
                                   QStringLiteral("topbaseline"), QStringLiteral("bottombaseline"), QStringLiteral("weighted")};
    return qint32(names.indexOf(name) + 1);
}
