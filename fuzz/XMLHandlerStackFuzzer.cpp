// Reads arbitrary documents with a stack of the framework's handlers: an object builder for the
// root, property builders with collections and nested objects, content and string-property
// handlers, and skipped elements under every unhandled-element behaviour. The first byte
// chooses the behaviour; the rest is the document.

#include "Foundation/XML/ORVFSerializableObject.h"
#include "Foundation/XML/ORVFXMLParser.h"
#include "Foundation/XML/ORVFXMLParserObjectBuilder.h"
#include "Foundation/XML/ORVFXMLParserPropertyBuilder.h"
#include "Foundation/XML/ORVFXMLParserStringPropertyHandler.h"
#include "Foundation/XML/ORVFXMLTextNormalisation.h"
#include "Foundation/XML/ORVFXMLWriter.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {

class ItemHandler : public ORVFXMLParserContentHandler {
protected:
    bool checkpointContent(const QString& content, const QString&) override { return content.size() > 8; }
    bool finalizeContent(const QString& content, const QString&) override
    {
        auto* container = dynamic_cast<ORVFXMLElementContainer*>(parent().get());
        return !container || container->setElement(content, nullptr);
    }
};

class FuzzPropertyBuilder : public ORVFXMLParserPropertyBuilder {
public:
    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& name) override
    {
        if (name == QLatin1String("p"))
            return std::make_shared<FuzzPropertyBuilder>();
        if (name == QLatin1String("item"))
            return std::make_shared<ItemHandler>();
        if (name == QLatin1String("s"))
            return std::make_shared<ORVFXMLParserStringPropertyHandler>(QStringLiteral("s"));
        return nullptr;
    }

protected:
    std::optional<QVariant> makeObjectNamed(const QString& type) override
    {
        if (type == QLatin1String("Bag"))
            return orv::variantFromObject(std::make_shared<ORVFSerializableObject>());
        return ORVFXMLParserPropertyBuilder::makeObjectNamed(type);
    }
};

class RootBuilder : public ORVFXMLParserObjectBuilder {
public:
    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& name) override
    {
        if (name == QLatin1String("p"))
            return std::make_shared<FuzzPropertyBuilder>();
        if (name == QLatin1String("s") || name == QLatin1String("t"))
            return std::make_shared<ORVFXMLParserStringPropertyHandler>(name);
        if (name == QLatin1String("r"))
            return std::make_shared<RootBuilder>();
        return nullptr;
    }

protected:
    QVariant makeBuiltObjectForElement(const QString&, const ORVFXMLAttributes& attributes) override
    {
        if (attributes.contains(QStringLiteral("none")))
            return {};
        return orv::variantFromObject(std::make_shared<ORVFSerializableObject>());
    }
};

class FuzzParser : public ORVFXMLParser {
public:
    QVariant result;

protected:
    ORVFXMLParserFragmentHandlerRef fragmentHandlerForElementName(const QString& name) override
    {
        if (name != QLatin1String("r"))
            return nullptr;
        m_root = std::make_shared<RootBuilder>();
        return m_root;
    }
    void didEndDocument() override
    {
        if (m_root)
            result = m_root->builtObject();
    }

private:
    std::shared_ptr<RootBuilder> m_root;
};

} // namespace

// Log lines of refused documents would only slow the run down.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return 0;
    FuzzParser parser;
    parser.setUnhandledElementBehavior(ORVFXMLParserUnhandledElementBehavior(bytes[0] % 3));
    orv::Error error;
    const bool parsed = parser.parseData(QByteArray(reinterpret_cast<const char*>(bytes + 1), qsizetype(size - 1)), &error);
    // Success leaves no handler open and no error; failure always says why.
    if (parsed && (!parser.fragmentHandlerStack().isEmpty() || error))
        abort();
    if (!parsed && !error)
        abort();
    if (parser.parser() != nullptr)
        abort();

    // Whatever was read writes out as XML that reads back.
    if (const orv::ObjectRef object = orv::objectFromVariant(parser.result)) {
        auto data = std::make_shared<QByteArray>();
        ORVFXMLWriter writer(data);
        bool written = writer.writeStartElementName(QStringLiteral("r"));
        const auto* bag = static_cast<const ORVFSerializableObject*>(object.get());
        for (auto entry = bag->data().cbegin(); entry != bag->data().cend(); ++entry) {
            written = writer.writeStartElementName(QStringLiteral("s")) && written;
            written = writer.writeAttribue(QStringLiteral("k"), entry.key()) && written;
            written = writer.writeCharacters(entry.value().toString()) && written;
            written = writer.writeEndElementForced(false) && written;
        }
        written = writer.writeEndElementForced(true) && written;
        // Text the writer refuses to write is not read back.
        if (!written)
            return 0;
        FuzzParser reread;
        reread.setUnhandledElementBehavior(ORVFXMLParserUnhandledElementIgnoreTree);
        if (!reread.parseData(*data))
            abort();
        // Each text reads back as written, less what XML cannot carry; the last one written is
        // the value that stays.
        if (!bag->data().isEmpty()) {
            const auto* again = static_cast<const ORVFSerializableObject*>(orv::objectFromVariant(reread.result).get());
            const QList<uint> written = std::prev(bag->data().cend()).value().toString().toUcs4();
            QString expected;
            for (const uint c : written) {
                if (!orvf_xml_detail::isDeletedCodePoint(c))
                    expected.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1));
            }
            if (!again || again->data().value(QStringLiteral("s")).toString() != expected)
                abort();
        }
    }
    return 0;
}
