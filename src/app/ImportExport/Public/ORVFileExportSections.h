#pragma once
// A page whose export is a list of named sections, the same for comma-separated and tab-delimited
// text: the page lists its sections in order and writes one when asked; a section it does not
// list has an empty name and writes nothing. A section may be written without being offered (in
// the save panel and to drags), for a caller that asks for it by name.
#include "ImportExport/Public/ORVFileExportSectionNames.h"
#include "SourceList/Public/ORVFileExportControllerDelegate.h"

#include <QList>
#include <QString>

class ORVFileExportSections : public ORVFileExportControllerDelegate, public ORVFileExportSectionNames {
public:
    struct Section {
        QString identifier;
        QString name;
        bool offered = true;
    };

    QList<qint64> fileExportControllerSupportedExportTypes(QObject* controller) const override;
    QVariantList fileExportControllerSectionIDsForType(QObject* controller, qint64 exportType) const override;
    QString fileExportControllerNameForSectionID(QObject* controller, const QVariant& sectionID) const override;
    void fileExportControllerWriteSection(QObject* controller, const QVariant& sectionID, qint64 exportType,
                                          ORVFTabularDataWriter& writer) const override;

protected:
    // The sections in the order they are offered.
    virtual QList<Section> fileExportSections() const = 0;
    // Writes one listed section.
    virtual void writeFileExportSection(const QString& identifier, ORVFTabularDataWriter& writer) const = 0;
};
