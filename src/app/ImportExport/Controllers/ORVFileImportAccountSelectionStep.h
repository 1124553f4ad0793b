#pragma once
// The destination screen of the file-import assistant when new accounts are made: the import-account
// selection over the file's import accounts ("fileImportAccountSpecs"); the ticked import accounts become
// "selectedFileImportAccountSpecs".

#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"

class ORVFileImportSpecSelectionStep : public ORVAccountSpecSelectionStep {
    Q_OBJECT
public:
    explicit ORVFileImportSpecSelectionStep(const QVariantMap& params) : ORVAccountSpecSelectionStep(params) {}
    QString className() const override { return QStringLiteral("ORVFileImportSpecSelectionStep"); }

    ORVImportAccountSpecList accountSpecs() const override;
    void setAccountSpecs(const ORVImportAccountSpecList& specs) override;
    ORVImportAccountSpecList selectedAccountSpecs() const override;
    void setSelectedAccountSpecs(const ORVImportAccountSpecList& specs) override;
};
