#pragma once
// The first screen of the file-import assistant. A session handed its files passes on at once
// ("continue"); otherwise the screen's button opens a file panel as a sheet on the assistant (the
// importable kinds only, several files at once), and the files chosen become the session's list.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QList>
#include <QStringList>
#include <QUrl>

class QFileDialog;
class QWidget;

class ORVFileImportChooseFileStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVFileImportChooseFileStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVFileImportChooseFileStep"); }

    void advanceIntoStepWithData(const QVariant& data) override;

    // QIF, QMTF, OFX and CSV, in that order.
    static QStringList importableUTIs();
    // The panel's filters, each named: every importable kind first, then one a kind
    // ("QIF files (*.qif *.QIF)").
    static QStringList importableNameFilters();
    // The open panel the screen's button shows.
    static QFileDialog* makeOpenPanel(QWidget* parent);

    // The screen's button: the panel as a sheet; its files on OK, nothing on Cancel.
    void chooseFile();
    // A non-empty list becomes the session's files and the step goes on; an empty one does nothing.
    void importFiles(const QList<QUrl>& urls);
};
