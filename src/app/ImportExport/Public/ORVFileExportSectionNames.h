#pragma once
// What an exporting view answers besides ORVFileExportControllerDelegate: the display name of a
// section, shown on its check box in the save panel. A delegate without it shows the section
// identifiers' text.
#include <QVariant>

class QObject;

class ORVFileExportSectionNames {
public:
    virtual ~ORVFileExportSectionNames() = default;
    virtual QString fileExportControllerNameForSectionID(QObject* controller, const QVariant& sectionID) const = 0;
};
