#pragma once
// The file-import assistant's last screen, shown once the session imported a file: how many
// transactions were added, matched and skipped ("importCounts"), each statement whose balance
// differs from its account's ("balanceDifferences"), and the transactions not imported
// ("unreadableTransactions"), each one's row and reason (the first ten, then "and N more"). The
// view sits in the screen's placeholder "not-imported-list".

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

class ORVImportSummaryView;

class ORVFileImportSummaryStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("not-imported-list");

    explicit ORVFileImportSummaryStep(const QVariantMap& params);
    ~ORVFileImportSummaryStep() override;
    QString className() const override { return QStringLiteral("ORVFileImportSummaryStep"); }

    void didLoadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    // The view, made on first use.
    ORVImportSummaryView* summaryView();
    // Fills the view from the session (what the loaded screen does).
    void loadSummary();

private:
    QPointer<ORVImportSummaryView> m_view;
    bool m_viewPlaced = false;
};
