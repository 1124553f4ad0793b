/*
 * Turns an XML process description into a tree of steps in two phases. While the XML is streamed,
 * the start and end handlers collect plain step data, with the current step data as a cursor that
 * moves down on a start tag and back to the parent on an end tag. Only at the end of the document
 * are real steps built from that data, so a reference may name a top-level step that appears
 * later. A delegate supplies the represented objects during this second phase. The first error
 * recorded stops the reading and makes the read return null.
 */
#include "Foundation/Process/ORVFProcessStepBuilder.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/XML/ORVFXMLParser.h"
#include "platform/Decimal.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Logs a failed check in the soft-check format with the condition as the system words it.
void softCheck(bool condition, const char* conditionText, const char* message)
{
    // A failed check is only logged; callers that cannot go on have to test the condition again
    // themselves.
    if (!condition)
        ORVFLogLine(QStringLiteral("Condition Failed: %1 %2").arg(QString::fromLatin1(conditionText), QString::fromLatin1(message)));
}

// Keeps an absent attribute (no value) apart from one that is present but empty.
std::optional<QString> attribute(const QXmlStreamAttributes& attributes, const QString& name)
{
    if (!attributes.hasAttribute(name))
        return std::nullopt;
    return attributes.value(name).toString();
}

// A plain C-locale number: a whole number when it has no fraction or exponent and fits.
QVariant parsePlainNumber(const QString& text)
{
    // The pattern is checked first because the conversions below accept more than plain numerals,
    // such as surrounding spaces or "inf".
    static const QRegularExpression numeral(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!numeral.match(text).hasMatch())
        return {};
    bool ok = false;
    // "12" becomes the whole number 12. "1.5" and "1e3" fail this conversion and become the
    // doubles 1.5 and 1000, as does a whole number too large for 64 bits.
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? QVariant(value) : QVariant();
}

// Text that gives no decimal comes back as a null value, which lets the caller fall back to the
// string attribute.
QVariant parseDecimal(const QString& text)
{
    const orv::Decimal value = orv::Decimal::fromString(text);
    return value.isNaN() ? QVariant() : QVariant::fromValue(value);
}

} // namespace

ORVFProcessStepRef ORVFProcessStepBuilder::readStepFromURL(const QUrl& fileUrl, orv::Error* error)
{
    // A URL that is not a local file gives an empty path and so takes the error branch below.
    const QString path = fileUrl.toLocalFile();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        // Tells a file that is there but cannot be opened from one that does not exist.
        const qint64 code = file.exists() ? orv::NSFileReadUnknownError : orv::NSFileNoSuchFileError;
        orv::Error failure = orv::Error::make(
            orv::NSCocoaErrorDomain, code,
            QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened: %2").arg(fileUrl.toDisplayString(), file.errorString()));
        failure.setUserInfoValue(orv::NSFilePathErrorKey, path);
        orv::setError(error, failure);
        return nullptr;
    }
    return readStepFromData(file.readAll(), error);
}

ORVFProcessStepRef ORVFProcessStepBuilder::readStepFromData(const QByteArray& data, orv::Error* error)
{
    // Only the error is reset here; step data and built steps from an earlier read stay in the
    // maps.
    m_error = orv::Error();
    QXmlStreamReader reader(data);
    // Without namespace processing, names are compared as written, so a prefixed "x:step" is not
    // taken for a "step".
    reader.setNamespaceProcessing(false);
    // The reader is a local object, lent to the error helper for line numbers. The pointer is
    // cleared right after the read, before the reader goes out of scope.
    m_reader = &reader;
    const bool read = readDocument(reader);
    m_reader = nullptr;
    if (!read) {
        orv::setError(error, m_error);
        return nullptr;
    }
    // No error is set here: the document was read, but it has no root identifier or no top-level
    // step.
    if (!m_rootStepId || !m_rootStepInstances)
        return nullptr;
    return m_rootStepInstances->value(*m_rootStepId);
}

bool ORVFProcessStepBuilder::readDocument(QXmlStreamReader& reader)
{
    // Testing the error on each pass means that no handler runs after a failure. The start
    // handlers rely on this when they return early without moving the cursor, since the matching
    // end tag is then not processed.
    while (!m_error && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            parserDidStartElement(reader.qualifiedName().toString(), reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            parserDidEndElement(reader.qualifiedName().toString());
            break;
        case QXmlStreamReader::DTD:
            // Declarations could define entities; a process description never needs them.
            fail(orv::Error::make(NSXMLParserErrorDomain, ORVFXMLParserInternalError,
                                  QStringLiteral("Document type declarations are not accepted (line %1).").arg(reader.lineNumber())));
            break;
        // This token arrives only for a well-formed document, so no steps are built from broken
        // XML.
        case QXmlStreamReader::EndDocument:
            parserDidEndDocument();
            break;
        default:
            break;
        }
    }
    // An error recorded by a handler takes precedence over one from the XML reader.
    if (!m_error && reader.hasError()) {
        m_error = orv::Error::make(NSXMLParserErrorDomain, ORVFXMLParserInternalError,
                                   QStringLiteral("The process description is not well-formed XML: %1 (line %2, column %3).")
                                       .arg(reader.errorString())
                                       .arg(reader.lineNumber())
                                       .arg(reader.columnNumber()));
    }
    return !m_error;
}

void ORVFProcessStepBuilder::parserDidStartElement(const QString& elementName, const QXmlStreamAttributes& attributes)
{
    if (elementName == QLatin1String("process"))
        startProcess(attributes);
    else if (elementName == QLatin1String("step"))
        startStep(attributes);
    else if (elementName == QLatin1String("stepref"))
        startStepReference(attributes);
    else if (elementName == QLatin1String("transition"))
        startTransition(attributes);
    else if (elementName == QLatin1String("representedobject"))
        startRepresentedObject(attributes);
    else if (elementName == QLatin1String("property"))
        startProperty(attributes);
}

// Only these two elements move the cursor, so they alone need work at their end tag.
void ORVFProcessStepBuilder::parserDidEndElement(const QString& elementName)
{
    if (elementName == QLatin1String("step") || elementName == QLatin1String("stepref"))
        endStep(elementName);
}

// Builds every top-level step, not just the root, so a bad reference in a step that the root never
// reaches still fails the read.
void ORVFProcessStepBuilder::parserDidEndDocument()
{
    for (const QString& identifier : m_rootStepDatas.keys()) {
        if (m_error)
            return;
        rootStepInstanceWithIdentifier(identifier);
    }
}

void ORVFProcessStepBuilder::startProcess(const QXmlStreamAttributes& attributes)
{
    softCheck(!m_rootStepId, "rootStepId == nil",
              "We should only ever have on <process> element and it should have the rootstep attribute");
    // A further process element replaces the root identifier after the soft check has logged it.
    m_rootStepId = attribute(attributes, QStringLiteral("rootstep"));
    softCheck(m_rootStepId.has_value(), "rootStepId != nil", "The <process> element needs to have a rootstep attribute");
}

void ORVFProcessStepBuilder::startStep(const QXmlStreamAttributes& attributes)
{
    const std::optional<QString> identifier = attribute(attributes, QStringLiteral("id"));
    softCheck(identifier.has_value(), "identifier != nil", "All <steps> should have an id attribute");
    softCheck(!m_currentStepData || m_currentStepData->group(), "self.currentStepData == nil || self.currentStepData.group",
              "The <step> element should only occure in a step group or at the root");
    if (!identifier) {
        failWithInvalidDescription(QStringLiteral("A <step> element has no id attribute"));
        return;
    }
    auto data = std::make_shared<ORVFProcessStepBuilderStepData>();
    data->setIdentifier(*identifier);
    data->setFirstStep(attribute(attributes, QStringLiteral("firststep")));
    // Having a firststep attribute is what makes a step a group; having children does not.
    data->setGroup(data->firstStep().has_value());
    // A nested step is appended in document order, even under a step that is not a group, which
    // the check above merely logs. A top-level step goes into the map, where a later one with the
    // same identifier replaces the earlier.
    if (m_currentStepData) {
        data->setParentStep(m_currentStepData);
        m_currentStepData->childSteps().append(data);
    } else {
        m_rootStepDatas.insert(*identifier, data);
    }
    m_currentStepData = data;
}

void ORVFProcessStepBuilder::startStepReference(const QXmlStreamAttributes& attributes)
{
    softCheck(m_currentStepData != nullptr, "self.currentStepData != nil", "The <stepref> element should never be at the root");
    if (m_currentStepData)
        softCheck(m_currentStepData->group(), "self.currentStepData.group", "The <stepref> element should only occure in a step group");
    const std::optional<QString> identifier = attribute(attributes, QStringLiteral("id"));
    if (!identifier) {
        failWithInvalidDescription(QStringLiteral("A <stepref> element has no id attribute"));
        return;
    }
    auto data = std::make_shared<ORVFProcessStepBuilderStepData>();
    data->setIdentifier(*identifier);
    // The identifier names a top-level step that is looked up only when the tree is built, so it
    // need not have been read yet.
    data->setReference(true);
    // A reference at the root is stored nowhere but in the cursor, so it is dropped at its end
    // tag. It still becomes current, which keeps the tags inside it from being handled as
    // top-level ones.
    if (m_currentStepData) {
        data->setParentStep(m_currentStepData);
        m_currentStepData->childSteps().append(data);
    }
    m_currentStepData = data;
}

void ORVFProcessStepBuilder::startTransition(const QXmlStreamAttributes& attributes)
{
    softCheck(m_currentStepData != nullptr, "self.currentStepData != nil",
              "We should only get a <transition> element inside a <step> or <stepref> tag.");
    if (!m_currentStepData)
        return;
    const std::optional<QString> value = attribute(attributes, QStringLiteral("value"));
    const std::optional<QString> stepId = attribute(attributes, QStringLiteral("stepid"));
    const std::optional<QString> end = attribute(attributes, QStringLiteral("end"));
    if (!value) {
        failWithInvalidDescription(QStringLiteral("A <transition> element has no value attribute"));
    } else if (stepId) {
        m_currentStepData->transitionMap().insert(*value, ORVFProcessTransitionTarget::sibling(*stepId));
    } else if (end) {
        // Leaving a group takes two entries under the same value. With value "done" and end
        // "finished", "done" maps to the leave-group target and also to the response "finished".
        m_currentStepData->transitionMap().insert(*value, ORVFProcessTransitionTarget::leaveGroup());
        m_currentStepData->responseMap().insert(*value, *end);
    } else {
        failWithInvalidDescription(
            QStringLiteral("The <transition> element \u201c%1\u201d has neither a stepid nor an end attribute").arg(*value));
    }
}

void ORVFProcessStepBuilder::startRepresentedObject(const QXmlStreamAttributes& attributes)
{
    if (m_currentStepData)
        m_currentStepData->setRepresentedObjectType(attribute(attributes, QStringLiteral("type")));
}

// Properties are stored on the current step, whether or not a representedobject element encloses
// them. A property without a usable value removes an earlier one with the same key.
void ORVFProcessStepBuilder::startProperty(const QXmlStreamAttributes& attributes)
{
    if (!m_currentStepData)
        return;
    const std::optional<QString> key = attribute(attributes, QStringLiteral("key"));
    if (!key) {
        failWithInvalidDescription(QStringLiteral("A <property> element has no key attribute"));
        return;
    }
    const QVariant value = readPropertyValueFromAttributes(attributes);
    if (value.isNull())
        m_currentStepData->representedObjectData().remove(*key);
    else
        m_currentStepData->representedObjectData().insert(*key, value);
}

void ORVFProcessStepBuilder::endStep(const QString& elementName)
{
    if (elementName == QLatin1String("step"))
        softCheck(m_currentStepData != nullptr, "self.currentStepData != nil",
                  "We should only get an end <step> element with a current stepdata");
    else
        softCheck(m_currentStepData != nullptr, "self.currentStepData != nil",
                  "We should only get an end <stepref> element with a current stepdata");
    // Returns to the enclosing step, or to the root level when there is none.
    m_currentStepData = m_currentStepData ? m_currentStepData->parentStep() : nullptr;
}

// Tries the attributes in a fixed order: a YES or NO in bool, then a number, then the string. For
// example, bool="yes" gives true, while bool="1" passes the first test and gives the whole number
// 1.
QVariant ORVFProcessStepBuilder::readPropertyValueFromAttributes(const QXmlStreamAttributes& attributes)
{
    const std::optional<QString> boolean = attribute(attributes, QStringLiteral("bool"));
    if (boolean) {
        if (boolean->compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0)
            return true;
        if (boolean->compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0)
            return false;
    }
    QVariant number;
    bool sawNumber = false;
    // The first of these attributes that is present decides, even if its text is no number. With
    // real="x", int="5" and string="y", the int is not tried and the result is "y".
    for (const char* name : {"real", "int", "bool"}) {
        if (const std::optional<QString> text = attribute(attributes, QString::fromLatin1(name))) {
            number = parsePlainNumber(*text);
            sawNumber = true;
            break;
        }
    }
    // The decimal attribute counts only when real, int and bool are all absent.
    if (!sawNumber) {
        if (const std::optional<QString> text = attribute(attributes, QStringLiteral("decimal")))
            number = parseDecimal(*text);
    }
    if (!number.isNull())
        return number;
    const std::optional<QString> text = attribute(attributes, QStringLiteral("string"));
    return text ? QVariant(*text) : QVariant();
}

// Gives the one shared instance of a top-level step, building it on first request, or null for an
// unknown identifier. Steps reached through a stepref are separate copies and do not come from
// here.
ORVFProcessStepRef ORVFProcessStepBuilder::rootStepInstanceWithIdentifier(const QString& identifier)
{
    if (!m_rootStepInstances) {
        m_rootStepInstances.emplace();
        m_rootStepInstances->reserve(m_rootStepDatas.size());
    }
    if (const ORVFProcessStepRef built = m_rootStepInstances->value(identifier))
        return built;
    const ORVFProcessStepBuilderStepDataRef data = m_rootStepDatas.value(identifier);
    if (!data)
        return nullptr;
    const ORVFProcessStepRef step = ORVFProcessStep::initWithIdentifier(identifier);
    // The step is stored before it is filled, so a request for the same identifier made meanwhile
    // gets this step instead of building it again.
    m_rootStepInstances->insert(identifier, step);
    // Marks the step as being built, so that a reference to it from inside its own tree is
    // recognised as a cycle.
    m_expandingReferences.insert(identifier);
    fillStepWithData(step, data);
    m_expandingReferences.remove(identifier);
    return step;
}

// Fills one step and, recursively, its children. For a reference it runs twice on the same new
// step: first with the data of the top-level step, then with the reference's own data, whose
// transitions add to the first ones or replace those with the same value.
void ORVFProcessStepBuilder::fillStepWithData(const ORVFProcessStepRef& step, const ORVFProcessStepBuilderStepDataRef& data)
{
    fillStepWithTransitionsFromData(step, data);
    if (data->group())
        step->setIntialStepIdentifier(data->firstStep());
    for (const ORVFProcessStepBuilderStepDataRef& child : data->childSteps()) {
        if (m_error)
            return;
        const ORVFProcessStepBuilderStepDataRef source = child->reference() ? m_rootStepDatas.value(child->identifier()) : child;
        if (!source) {
            failWithInvalidDescription(QStringLiteral("The <stepref> \u201c%1\u201d names no top-level step").arg(child->identifier()));
            return;
        }
        // Without this test, circular references would recurse without end. If "main" refers to
        // "shared" and "shared" refers back to "main", the set holds both names when the second
        // reference is reached, and the read fails.
        if (child->reference() && m_expandingReferences.contains(child->identifier())) {
            failWithInvalidDescription(
                QStringLiteral("The <stepref> \u201c%1\u201d refers to a step that contains it").arg(child->identifier()));
            return;
        }
        if (child->reference())
            m_expandingReferences.insert(child->identifier());
        const ORVFProcessStepRef childStep = ORVFProcessStep::initWithIdentifier(source->identifier());
        fillStepWithData(childStep, source);
        if (child->reference()) {
            // Taking the name out again lets a later sibling refer to the same top-level step and
            // get a copy of its own.
            m_expandingReferences.remove(child->identifier());
            fillStepWithData(childStep, child);
        }
        // The child is attached only after it has been filled. The delegate therefore sees it
        // without a parent, and its full identifier is then just its own identifier.
        step->addChildStep(childStep);
    }
}

void ORVFProcessStepBuilder::fillStepWithTransitionsFromData(const ORVFProcessStepRef& step, const ORVFProcessStepBuilderStepDataRef& data)
{
    for (auto entry = data->transitionMap().cbegin(); entry != data->transitionMap().cend(); ++entry)
        step->setSiblingIdentifier(entry.value(), entry.key());
    for (auto entry = data->responseMap().cbegin(); entry != data->responseMap().cend(); ++entry)
        step->setResponse(entry.value(), entry.key());
    // A reference without a type keeps the represented object made from the top-level step's data.
    // One that names a type goes on and has it replaced.
    if (data->reference() && data->representedObjectType().value_or(QString()).isEmpty())
        return;
    // The builder holds the delegate weakly; this lock keeps it alive for the call. Without a
    // delegate, steps are built with no represented object.
    const std::shared_ptr<ORVFProcessStepBuilderDelegate> delegate = m_delegate.lock();
    if (!delegate) {
        step->setRepresentedObject(nullptr);
        return;
    }
    orv::Error delegateError;
    std::shared_ptr<QObject> object =
        delegate->processStepBuilder(*this, step, data->representedObjectType(), data->representedObjectData(), &delegateError);
    if (delegateError) {
        fail(delegateError);
        return;
    }
    step->setRepresentedObject(std::move(object));
}

void ORVFProcessStepBuilder::failWithInvalidDescription(const QString& description)
{
    // The line number can be added only while a read is running, since the reader exists only
    // then.
    const QString located =
        m_reader ? QStringLiteral("%1 (line %2).").arg(description).arg(m_reader->lineNumber()) : description + QLatin1Char('.');
    fail(orv::Error::make(ORVFProcessStepBuilderErrorDomain, ORVFProcessStepBuilderInvalidDescriptionError, located));
}

// Keeps the first error, so that later failures met while unwinding do not hide the cause.
void ORVFProcessStepBuilder::fail(const orv::Error& error)
{
    if (!m_error)
        m_error = error;
}
