/*
 * Turns the parser's start and end events into a tree of tracks, activities and recommendations.
 * The parser forwards the elements to one builder, which keeps the objects now open and collects
 * finished children until their parent's end tag takes them over. An activity or recommendation
 * that cannot be resolved starts a depth counter, and events are ignored until its own end tag
 * brings the counter back to zero. The builder is reset at the start of each read, so one object
 * can read several files in turn.
 */
#include "Dashboards/Presenters/ORVAdvisorTrackBuilder.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/XML/ORVFXMLParser.h"
#include "Foundation/XML/ORVFXMLParserFragmentHandlerBase.h"

#include <QFile>
#include <QLocale>

namespace {

const QString trackElement = QStringLiteral("track");
const QString activityElement = QStringLiteral("activity");
const QString recommendationElement = QStringLiteral("recommendation");
const QString propertyElement = QStringLiteral("property");

// Every element goes to the builder, as a delegate of the reader would hear it.
class AdvisorTracksElementHandler : public ORVFXMLParserFragmentHandlerBase {
public:
    explicit AdvisorTracksElementHandler(ORVAdvisorTrackBuilder& builder) : m_builder(builder) {}
    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString&) override
    {
        // Handlers hold nothing but the builder reference, so a new one for each nested element
        // loses no state: the nesting is tracked in the builder alone.
        return std::make_shared<AdvisorTracksElementHandler>(m_builder);
    }
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override
    {
        m_builder.didStartElement(elementName, attributes);
        // The builder logs and skips what it does not know, so no element ends the parse with an
        // error from here.
        return {};
    }
    orv::Error endElement(const QString& elementName) override
    {
        m_builder.didEndElement(elementName);
        return {};
    }
    QString className() const override { return QStringLiteral("AdvisorTracksElementHandler"); }

private:
    ORVAdvisorTrackBuilder& m_builder;
};

class AdvisorTracksParser : public ORVFXMLParser {
public:
    // The builder is held by reference here and in the handlers, so it must outlive the parse.
    explicit AdvisorTracksParser(ORVAdvisorTrackBuilder& builder) : m_builder(builder) {}

protected:
    ORVFXMLParserFragmentHandlerRef fragmentHandlerForElementName(const QString&) override
    {
        return std::make_shared<AdvisorTracksElementHandler>(m_builder);
    }

private:
    ORVAdvisorTrackBuilder& m_builder;
};

// A number in the C locale: a whole number when the text is one, else a real number.
QVariant advisorNumberValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The whole-number reading comes first so that "30" stays an integer, while "2.5" fails it and
    // becomes a real number. Digits beyond 64 bits also fall through to the real reading.
    const qlonglong whole = QLocale::c().toLongLong(trimmed, &ok);
    if (ok)
        return whole;
    const double real = QLocale::c().toDouble(trimmed, &ok);
    return ok ? QVariant(real) : QVariant();
}

QVariant advisorDecimalValue(const QString& text)
{
    const orv::Decimal value = orv::Decimal::fromString(text.trimmed());
    // NaN marks a text that is no number. The invalid value made of it sends
    // readPropertyValueFromAttributes() to the "string" attribute.
    return value.isNaN() ? QVariant() : QVariant::fromValue(value);
}

// Whole days from a property's value; none for a value that is no whole number.
std::optional<qint64> advisorDays(const QVariant& value)
{
    bool ok = false;
    const qlonglong days = value.toLongLong(&ok);
    // QVariant converts a numeric text as well, so the type is tested too: int="7" gives 7 days,
    // string="7" gives none.
    if (!ok || value.metaType().id() == QMetaType::QString)
        return std::nullopt;
    return days;
}

} // namespace

std::optional<QList<ORVAdvisorTrackRef>> ORVAdvisorTrackBuilder::readTracksAtPath(const QString& path, orv::Error* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that exists but cannot be opened is reported apart from one that is missing.
        const qint64 code = file.exists() ? orv::NSFileReadUnknownError : orv::NSFileNoSuchFileError;
        orv::setError(error, orv::Error::make(orv::NSCocoaErrorDomain, code, QStringLiteral("%1: %2").arg(path, file.errorString())));
        return std::nullopt;
    }
    return readTracksFromData(file.readAll(), error);
}

std::optional<QList<ORVAdvisorTrackRef>> ORVAdvisorTrackBuilder::readTracksFromData(const QByteArray& data, orv::Error* error)
{
    *this = ORVAdvisorTrackBuilder();
    AdvisorTracksParser parser(*this);
    if (!parser.parseData(data, error))
        return std::nullopt;
    // A well-formed file without a track leaves the error as it was, so a caller has to test the
    // result and not the error.
    if (m_tracks.isEmpty())
        return std::nullopt;
    return m_tracks;
}

void ORVAdvisorTrackBuilder::skipElement(const QString& why)
{
    ORVFLog(QStringLiteral("Advisor tracks: skipping an element: %1"), why);
    // The skipped element itself counts as 1. A child raises the depth to 2 and its end lowers it
    // to 1; the element's own end tag then gives 0 and reading goes on.
    m_skipDepth = 1;
}

void ORVAdvisorTrackBuilder::didStartElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    if (m_skipDepth > 0) {
        ++m_skipDepth;
        return;
    }
    if (elementName == trackElement)
        startTrack(attributes);
    else if (elementName == activityElement)
        startActivity(attributes);
    else if (elementName == recommendationElement)
        startRecommendation(attributes);
    else if (elementName == propertyElement)
        setProperty(attributes);
}

void ORVAdvisorTrackBuilder::startTrack(const ORVFXMLAttributes& attributes)
{
    m_currentTrack = std::make_shared<ORVAdvisorTrack>();
    m_currentTrack->identifier = attributes.value(QStringLiteral("id"));
    m_currentTrack->name = attributes.value(QStringLiteral("name"));
    // Only the id can be kept now: the recommendation it names is read after this start tag, so
    // endTrack() resolves it.
    m_defaultRecommendationID = attributes.value(QStringLiteral("default-recommendation"));
    m_activities.clear();
}

void ORVAdvisorTrackBuilder::startActivity(const ORVFXMLAttributes& attributes)
{
    const QString className = attributes.value(QStringLiteral("class"), QStringLiteral("ORVAdvisorActivity"));
    // A missing "class" counts as the known one. An activity outside a track is skipped too, as it
    // would have no track to be added to.
    if (className != QLatin1String("ORVAdvisorActivity") || !m_currentTrack) {
        skipElement(QStringLiteral("activity \"%1\" of class \"%2\"").arg(attributes.value(QStringLiteral("id")), className));
        return;
    }
    m_currentActivity = std::make_shared<ORVAdvisorActivity>();
    m_currentActivity->identifier = attributes.value(QStringLiteral("id"));
    m_currentActivity->track = m_currentTrack;
    // Recommendations are gathered per activity, so each one starts with an empty list.
    m_recommendations.clear();
}

void ORVAdvisorTrackBuilder::startRecommendation(const ORVFXMLAttributes& attributes)
{
    const QString identifier = attributes.value(QStringLiteral("id"));
    const QString className = attributes.value(QStringLiteral("class"), QStringLiteral("ORVAdvisorRecommendation"));
    if (className != QLatin1String("ORVAdvisorRecommendation") || !m_currentActivity) {
        skipElement(QStringLiteral("recommendation \"%1\" of class \"%2\"").arg(identifier, className));
        return;
    }
    const QString conditionName = attributes.value(QStringLiteral("condition"));
    const ORVAdvisorCondition condition = ORVAdvisorRecommendation::conditionNamed(conditionName);
    // Tested before the object is made: nothing with an unresolved condition gets into the
    // activity's list, and the properties inside it are skipped along with it.
    if (condition == ORVAdvisorCondition::None) {
        skipElement(QStringLiteral("recommendation \"%1\" with the unknown condition \"%2\"").arg(identifier, conditionName));
        return;
    }
    m_currentRecommendation = std::make_shared<ORVAdvisorRecommendation>();
    m_currentRecommendation->identifier = identifier;
    m_currentRecommendation->condition = condition;
    m_currentRecommendation->activity = m_currentActivity;
}

void ORVAdvisorTrackBuilder::setProperty(const ORVFXMLAttributes& attributes)
{
    // A property outside a recommendation is passed over without a log entry.
    if (!m_currentRecommendation)
        return;
    const QString key = attributes.value(QStringLiteral("key"));
    // Stays null for an unknown key; the value is then dropped with the same log entry as one that
    // gives no days. Neither case starts a skip, since the end tag of a property matches no branch
    // of didEndElement().
    std::optional<qint64>* target = nullptr;
    if (key == QLatin1String("eventFrequency"))
        target = &m_currentRecommendation->eventFrequency;
    else if (key == QLatin1String("ignoreFrequency"))
        target = &m_currentRecommendation->ignoreFrequency;
    const std::optional<qint64> days = advisorDays(readPropertyValueFromAttributes(attributes));
    if (!target || !days) {
        ORVFLog(QStringLiteral("Advisor tracks: skipping the property \"%1\" of \"%2\""), key, m_currentRecommendation->identifier);
        return;
    }
    *target = days;
}

void ORVAdvisorTrackBuilder::didEndElement(const QString& elementName)
{
    // The end tag that takes the depth from 1 to 0 belongs to the skipped element and must not
    // close an open object, so it returns as well.
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return;
    }
    if (elementName == recommendationElement && m_currentRecommendation) {
        m_recommendations.append(m_currentRecommendation);
        m_currentRecommendation = nullptr;
    } else if (elementName == activityElement && m_currentActivity) {
        // The children are handed over only now, at the end tag, when the list is complete.
        m_currentActivity->recommendations = m_recommendations;
        m_activities.append(m_currentActivity);
        m_currentActivity = nullptr;
        m_recommendations.clear();
    } else if (elementName == trackElement && m_currentTrack) {
        endTrack();
    }
}

void ORVAdvisorTrackBuilder::endTrack()
{
    // The activities are set before the default is looked up, because the id can only name a
    // recommendation that has been read by now.
    m_currentTrack->activities = m_activities;
    if (!m_defaultRecommendationID.isEmpty())
        m_currentTrack->defaultRecommendation = m_currentTrack->recommendationForID(m_defaultRecommendationID);
    m_tracks.append(m_currentTrack);
    m_currentTrack = nullptr;
    m_activities.clear();
}

QVariant ORVAdvisorTrackBuilder::readPropertyValueFromAttributes(const ORVFXMLAttributes& attributes)
{
    // YES and NO are settled before anything else, so they win over a number or a text in the same
    // element. Any other "bool" text is read as a number below: bool="1" gives the whole number 1,
    // not a flag.
    const QString boolText = attributes.value(QStringLiteral("bool"));
    if (boolText.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0)
        return false;
    if (boolText.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0)
        return true;
    const std::optional<QString> string =
        attributes.contains(QStringLiteral("string")) ? std::optional<QString>(attributes.value(QStringLiteral("string"))) : std::nullopt;
    // Only the first of these attributes that is present is tried. With real="abc", int="5" and
    // string="x" the result is "x": the unreadable "real" ends the search and "int" is not looked
    // at.
    for (const QString& name : {QStringLiteral("real"), QStringLiteral("int"), QStringLiteral("bool"), QStringLiteral("decimal")}) {
        if (!attributes.contains(name))
            continue;
        const QVariant number =
            name == QLatin1String("decimal") ? advisorDecimalValue(attributes.value(name)) : advisorNumberValue(attributes.value(name));
        if (number.isValid())
            return number;
        return string ? QVariant(*string) : QVariant();
    }
    return string ? QVariant(*string) : QVariant();
}
