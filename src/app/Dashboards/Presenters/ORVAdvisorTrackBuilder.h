#pragma once
// Reads the advisor's tracks file: "track" (id, name, default-recommendation), "activity" (id,
// class), "recommendation" (id, class, condition) and "property" (key and a value in one of
// "bool", "real", "int", "decimal", "string"); every other element is passed over.
//
// Every name the file gives resolves through a fixed table: "class" names one of the two classes
// ("ORVAdvisorActivity" for an activity, "ORVAdvisorRecommendation" for a recommendation),
// "condition" one of the tests, a property's "key" "eventFrequency" or "ignoreFrequency" (whole
// days). An element naming anything else is logged and skipped, with what it holds. Numbers are
// read in the C locale: the file is the program's own.
#include "Dashboards/Presenters/ORVAdvisor.h"

#include "Foundation/XML/ORVFXMLParserFragmentHandler.h"

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class ORVAdvisorTrackBuilder {
public:
    // The tracks in file order; none when the file cannot be read or parsed (the error passed out)
    // and none without an error when it holds no track.
    std::optional<QList<ORVAdvisorTrackRef>> readTracksAtPath(const QString& path, orv::Error* error);
    std::optional<QList<ORVAdvisorTrackRef>> readTracksFromData(const QByteArray& data, orv::Error* error);

    // The parser's element events.
    void didStartElement(const QString& elementName, const ORVFXMLAttributes& attributes);
    void didEndElement(const QString& elementName);

    // The value of a "property" element: "bool" YES or NO (any case) as a flag, else the first of
    // "real", "int", "bool" and "decimal" as a number, else (or when that is no number) "string";
    // an invalid value when none is there.
    static QVariant readPropertyValueFromAttributes(const ORVFXMLAttributes& attributes);

private:
    void startTrack(const ORVFXMLAttributes& attributes);
    void startActivity(const ORVFXMLAttributes& attributes);
    void startRecommendation(const ORVFXMLAttributes& attributes);
    void setProperty(const ORVFXMLAttributes& attributes);
    void endTrack();
    void skipElement(const QString& why);

    QList<ORVAdvisorTrackRef> m_tracks;
    QList<ORVAdvisorActivityRef> m_activities;
    QList<ORVAdvisorRecommendationRef> m_recommendations;
    ORVAdvisorTrackRef m_currentTrack;
    ORVAdvisorActivityRef m_currentActivity;
    ORVAdvisorRecommendationRef m_currentRecommendation;
    QString m_defaultRecommendationID;
    // Depth inside a skipped element (0: reading).
    int m_skipDepth = 0;
};
