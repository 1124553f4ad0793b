#pragma once
// What a page that can export its tables answers: the export types it offers, the sections of
// each type in order, and the text of one section written cell by cell. Item drags read it to put
// the page's tables on the pasteboard as comma- or tab-separated text; the export controller
// argument may be null (a drag has no controller).
#include <QList>
#include <QVariant>

class ORVFTabularDataWriter;
class QObject;

enum ORVFileExportType : qint64 {
    ORVFileExportTypeCommaSeparated = 0,
    ORVFileExportTypeTabDelimited = 1,
};

class ORVFileExportControllerDelegate {
public:
    virtual ~ORVFileExportControllerDelegate() = default;

    virtual QList<qint64> fileExportControllerSupportedExportTypes(QObject* controller) const = 0;
    virtual QVariantList fileExportControllerSectionIDsForType(QObject* controller, qint64 exportType) const = 0;
    virtual void fileExportControllerWriteSection(QObject* controller, const QVariant& sectionID, qint64 exportType,
                                                  ORVFTabularDataWriter& writer) const = 0;
};
