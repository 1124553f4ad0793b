#pragma once
// The destination screen of the file-import assistant when new accounts are made: the import-account
// selection over the file's import accounts ("fileImportAccountSpecs"); the ticked import accounts become
// "selectedFileImportAccountSpecs".

#include "ImportExport/Public/ORVFileImportSessionKeys.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"

class ORVFileImportSpecSelectionStep : public ORVAccountSpecSelectionStep {
    Q_OBJECT
public:
    explicit ORVFileImportSpecSelectionStep(const QVariantMap& params) : ORVAccountSpecSelectionStep(params) {}
    QString className() const override { return QStringLiteral("ORVFileImportSpecSelectionStep"); }

    QString accountSpecsKey() const override { return ORVFileImportSessionKey::fileImportAccountSpecs; }
    QString selectedAccountSpecsKey() const override { return ORVFileImportSessionKey::selectedFileImportAccountSpecs; }
};
