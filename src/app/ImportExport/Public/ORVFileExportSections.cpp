/*
 * Answers the export controller's questions from one list of sections, which fileExportSections
 * supplies. The list is fetched anew for each question, so identifiers must stay the same between
 * offering, naming and writing a section.
 */
#include "ImportExport/Public/ORVFileExportSections.h"

#include <algorithm>

QList<qint64> ORVFileExportSections::fileExportControllerSupportedExportTypes(QObject*) const
{
    return {ORVFileExportTypeCommaSeparated, ORVFileExportTypeTabDelimited};
}

QVariantList ORVFileExportSections::fileExportControllerSectionIDsForType(QObject*, qint64) const
{
    QVariantList identifiers;
    // Keeps the list's order, which is also the order in which sections are offered.
    for (const Section& section : fileExportSections())
        if (section.offered)
            identifiers.append(section.identifier);
    return identifiers;
}

QString ORVFileExportSections::fileExportControllerNameForSectionID(QObject*, const QVariant& sectionID) const
{
    const QString identifier = sectionID.toString();
    const QList<Section> sections = fileExportSections();
    // Searches all sections, including those not offered.
    const auto found = std::find_if(sections.begin(), sections.end(), [&](const Section& s) { return s.identifier == identifier; });
    return found != sections.end() ? found->name : QString(QLatin1String(""));
}

void ORVFileExportSections::fileExportControllerWriteSection(QObject*, const QVariant& sectionID, qint64,
                                                             ORVFTabularDataWriter& writer) const
{
    const QString identifier = sectionID.toString();
    const QList<Section> sections = fileExportSections();
    // An identifier that matches no section writes nothing, so writeFileExportSection is called
    // from here only with identifiers from the list.
    if (std::any_of(sections.begin(), sections.end(), [&](const Section& s) { return s.identifier == identifier; }))
        writeFileExportSection(identifier, writer);
}
