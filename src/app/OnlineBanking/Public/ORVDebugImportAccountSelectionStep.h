#pragma once
// The import-account selection step of the debug assistant that adds direct-access items for a
// chosen site: the same step on "debugAccountSpecs" and "debugSelectedAccountSpecs", so that it
// never touches the import accounts of a real setup.
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"

class ORVDebugSpecSelectionStep : public ORVAccountSpecSelectionStep {
    Q_OBJECT
public:
    static inline const QString debugAccountSpecsKey = QStringLiteral("debugAccountSpecs");
    static inline const QString debugSelectedAccountSpecsKey = QStringLiteral("debugSelectedAccountSpecs");

    using ORVAccountSpecSelectionStep::ORVAccountSpecSelectionStep;
    QString className() const override { return QStringLiteral("ORVDebugSpecSelectionStep"); }

    QString accountSpecsKey() const override { return debugAccountSpecsKey; }
    QString selectedAccountSpecsKey() const override { return debugSelectedAccountSpecsKey; }
};
