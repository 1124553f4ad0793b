#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include "Foundation/Diagnostics/ORVFLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {

// The application's layouts are read from its resources, which never change while it runs: the
// reader's events of each are recorded at their first read and replayed at every later one, so a
// window's layout is built without reading its XML again. A recording is used only for the very
// bytes it was made of.
struct ORVCLayoutXMLRecording {
    QByteArray data;
    std::shared_ptr<const ORVCLayoutXMLEvents> events;
};

bool isApplicationResource(const QString& path)
{
    return path.startsWith(QLatin1String(":/")) || path.startsWith(QLatin1String("qrc:"));
}

// The events of a whole document; none when the reader meets an error or a document type
// declaration (the live read reports those, at their line).
std::optional<ORVCLayoutXMLEvents> recordLayoutEvents(const QByteArray& data)
{
    ORVCLayoutXMLEvents events;
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        ORVCLayoutXMLEvent event;
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            event.kind = ORVCLayoutXMLEvent::Start;
            event.name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                event.attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            break;
        case QXmlStreamReader::EndElement:
            event.kind = ORVCLayoutXMLEvent::End;
            event.name = reader.qualifiedName().toString();
            break;
        case QXmlStreamReader::Characters:
            event.kind = ORVCLayoutXMLEvent::Characters;
            event.text = reader.text().toString();
            break;
        case QXmlStreamReader::DTD:
            return std::nullopt;
        default:
            continue;
        }
        event.line = reader.lineNumber();
        events.append(std::move(event));
    }
    if (reader.hasError())
        return std::nullopt;
    return events;
}

} // namespace

std::shared_ptr<const ORVCLayoutXMLEvents> ORVCLayoutXMLBuilder::recordedLayoutEvents(const QByteArray& data, const QString& path)
{
    if (!isApplicationResource(path))
        return nullptr;
    static std::mutex lock;
    static QHash<QString, ORVCLayoutXMLRecording> recordings;
    std::lock_guard guard(lock);
    const auto kept = recordings.constFind(path);
    if (kept != recordings.cend() && kept->data == data)
        return kept->events;
    std::optional<ORVCLayoutXMLEvents> events = recordLayoutEvents(data);
    if (!events)
        return nullptr;
    auto shared = std::make_shared<const ORVCLayoutXMLEvents>(std::move(*events));
    recordings.insert(path, {data, shared});
    return shared;
}

ORVCLayoutXMLBuilder::ORVCLayoutXMLBuilder() = default;
ORVCLayoutXMLBuilder::~ORVCLayoutXMLBuilder() = default;

std::optional<QHash<QString, QVariant>> ORVCLayoutXMLBuilder::parseContentsOfFile(const QString& path, orv::Error* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = orv::Error(
                ORVCLayoutXMLErrorDomain, ORVCLayoutXMLReadError,
                {{QStringLiteral("NSLocalizedDescription"), QStringLiteral("Could not read %1: %2").arg(path, file.errorString())}});
        return std::nullopt;
    }
    return parseData(file.readAll(), path, error);
}

std::optional<QHash<QString, QVariant>> ORVCLayoutXMLBuilder::parseData(const QByteArray& data, const QString& path, orv::Error* error)
{
    m_keyedObjects.clear();
    m_helpManager.reset();
    m_error.reset();
    m_path = path;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (m_importChain.isEmpty() && !canonical.isEmpty())
        m_importChain.append(canonical);
    if (m_resourceRoot.isEmpty())
        m_resourceRoot = QFileInfo(path).absolutePath();

    if (const std::shared_ptr<const ORVCLayoutXMLEvents> recorded = recordedLayoutEvents(data, path))
        replayEvents(*recorded);
    else
        readEvents(data, path);
    m_reader = nullptr;
    m_builders.clear();
    if (m_error && error)
        *error = *m_error;
    // No result when nothing carries an id, failed or not; a failure is told by the error alone.
    if (m_keyedObjects.isEmpty())
        return std::nullopt;
    return m_keyedObjects;
}

void ORVCLayoutXMLBuilder::readEvents(const QByteArray& data, const QString& path)
{
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    m_reader = &reader;
    while (!reader.atEnd() && !m_error) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            ORVCLayoutXMLAttributes attributes;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            startElement(reader.qualifiedName().toString(), attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            endElement(reader.qualifiedName().toString());
            break;
        case QXmlStreamReader::Characters:
            foundCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::DTD:
            // Declarations could expand without bound; no layout needs them.
            failParse(QStringLiteral("Document type declarations are not read in layout files"));
            break;
        default:
            break;
        }
    }
    if (!m_error && reader.hasError()) {
        ORVFLog(QStringLiteral("parseErrorOccurred: %1"), reader.errorString());
        m_error = orv::Error(
            ORVCLayoutXMLErrorDomain, ORVCLayoutXMLMalformedError,
            {{QStringLiteral("NSLocalizedDescription"),
              QStringLiteral("%1, line %2: %3").arg(QFileInfo(path).fileName()).arg(reader.lineNumber()).arg(reader.errorString())},
             {QStringLiteral("line"), reader.lineNumber()}});
    }
    m_reader = nullptr;
}

void ORVCLayoutXMLBuilder::replayEvents(const ORVCLayoutXMLEvents& events)
{
    for (const ORVCLayoutXMLEvent& event : events) {
        if (m_error)
            break;
        m_replayedLine = event.line;
        switch (event.kind) {
        case ORVCLayoutXMLEvent::Start:
            startElement(event.name, event.attributes);
            break;
        case ORVCLayoutXMLEvent::End:
            endElement(event.name);
            break;
        case ORVCLayoutXMLEvent::Characters:
            foundCharacters(event.text);
            break;
        }
    }
    m_replayedLine = 0;
}

void ORVCLayoutXMLBuilder::foundCharacters(const QString& text)
{
    if (ORVCLayoutXMLObjectBuilder* current = currentBuilder())
        current->foundCharacters(text);
}

void ORVCLayoutXMLBuilder::failParse(const QString& message, qint64 code)
{
    if (m_error)
        return;
    const qint64 line = currentLine();
    m_error = orv::Error(ORVCLayoutXMLErrorDomain, code,
                         {{QStringLiteral("NSLocalizedDescription"),
                           QStringLiteral("%1, line %2: %3").arg(QFileInfo(m_path).fileName()).arg(line).arg(message)},
                          {QStringLiteral("line"), line}});
    if (m_reader)
        m_reader->raiseError(message);
}

void ORVCLayoutXMLBuilder::startElement(const QString& name, const ORVCLayoutXMLAttributes& attributes)
{
    ORVCLayoutXMLObjectBuilder* current = currentBuilder();
    if (current)
        current->checkPointCharactersForStartElement(name);
    std::shared_ptr<ORVCLayoutXMLObjectBuilder> made(current ? current->newChildBuilderForElement(name)
                                                             : ORVCLayoutXMLObjectBuilder::newBuilderForElement(name));
    made->setBuilder(this);
    m_builders.append(made);
    made->startElement(name, attributes, current);
}

void ORVCLayoutXMLBuilder::endElement(const QString& name)
{
    if (m_builders.isEmpty())
        return;
    // While a builder ends, the current builder is already its parent.
    const std::shared_ptr<ORVCLayoutXMLObjectBuilder> ended = m_builders.takeLast();
    ended->endElement(name);
    ended->elementDidEnd();
}

void ORVCLayoutXMLBuilder::setValueForKey(const QVariant& value, const QString& key)
{
    if (value.isValid())
        m_keyedObjects.insert(key, value);
    else
        m_keyedObjects.remove(key);
}

ORVCLayoutPrimitivePtr ORVCLayoutXMLBuilder::primitiveForKey(const QString& key) const
{
    return std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(m_keyedObjects.value(key)));
}

void ORVCLayoutXMLBuilder::pushStyle(const ORVCLayoutXMLStylePtr& style)
{
    const ORVCLayoutXMLStylePtr top = currentStyle();
    if (style && style->isMutable())
        ORVFLog(QStringLiteral("Condition Failed: %1 %2"), QStringLiteral("![style isKindOfClass:[ORVCLayoutXMLMutableStyle class]]"),
                QStringLiteral("We should not be putting mutable styles in the stack"));
    if (!style) {
        m_styles.append(top ? top : ORVCLayoutXMLStyle::layoutStyle());
        return;
    }
    const ORVCLayoutXMLStylePtr merged = style->styleWithInheritableAttributesFromStyle(top.get());
    m_styles.append(top && merged->data() == top->data() ? top : merged);
}

ORVCLayoutXMLStylePtr ORVCLayoutXMLBuilder::popStyle()
{
    return m_styles.isEmpty() ? nullptr : m_styles.takeLast();
}

ORVCLayoutHelpManager& ORVCLayoutXMLBuilder::helpManager()
{
    if (!m_helpManager)
        m_helpManager = std::make_shared<ORVCLayoutHelpManager>();
    return *m_helpManager;
}

QString ORVCLayoutXMLBuilder::resolveImport(const QString& name, QString* problem) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    const QString candidate = QDir(folder).absoluteFilePath(name);
    const QString canonical = QFileInfo(candidate).canonicalFilePath();
    const QString root = QFileInfo(m_resourceRoot).canonicalFilePath();
    if (canonical.isEmpty()) {
        *problem = QStringLiteral("no layout named %1").arg(name);
        return {};
    }
    if (root.isEmpty() || !QString(canonical + QLatin1Char('/')).startsWith(root + QLatin1Char('/'))) {
        *problem = QStringLiteral("%1 lies outside the application's layouts").arg(name);
        return {};
    }
    return canonical;
}

void ORVCLayoutXMLBuilder::importFile(const QString& name)
{
    QString problem;
    const QString path = resolveImport(name, &problem);
    if (path.isEmpty()) {
        // A layout that cannot be found or lies outside the layouts contributes nothing.
        ORVFLog(QStringLiteral("Layout import ignored (%1, line %2): %3"), QFileInfo(m_path).fileName(), QString::number(currentLine()),
                problem);
        return;
    }
    if (m_importChain.contains(path)) {
        failParse(QStringLiteral("the import of %1 is a cycle (%2)").arg(name, m_importChain.join(QStringLiteral(" > "))),
                  ORVCLayoutXMLImportError);
        return;
    }
    if (m_importChain.size() >= ORVCLayoutXMLMaximumImportDepth) {
        failParse(QStringLiteral("the import of %1 is nested deeper than %2 files").arg(name).arg(ORVCLayoutXMLMaximumImportDepth),
                  ORVCLayoutXMLImportError);
        return;
    }
    ORVCLayoutXMLBuilder imported;
    imported.m_resourceRoot = m_resourceRoot;
    imported.m_importChain = m_importChain;
    imported.m_importChain.append(path);
    orv::Error importError;
    const auto result = imported.parseContentsOfFile(path, &importError);
    if (imported.m_error && imported.m_error->code() == ORVCLayoutXMLImportError) {
        failParse(QStringLiteral("import of %1: %2").arg(name, importError.localizedDescription()), ORVCLayoutXMLImportError);
        return;
    }
    if (imported.m_error)
        ORVFLog(QStringLiteral("Layout import of %1 failed: %2"), name, importError.localizedDescription());
    if (result)
        for (auto it = result->cbegin(); it != result->cend(); ++it)
            if (!m_keyedObjects.contains(it.key()))
                m_keyedObjects.insert(it.key(), it.value());
    if (imported.m_helpManager)
        helpManager().importHelpManager(*imported.m_helpManager);
}
