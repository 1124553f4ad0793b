#pragma once
// The date-format screen of the file-import assistant: when a file's dates fit several orders,
// one row per candidate ("inferredDateFormats"), titled with the file's sample date
// ("ambiguousDateString") read in that order. The first row is the default; the chosen order is
// stored as "chosenDateFormat" at once. The screen's forward button goes on by its transition.
// The rows sit in the screen's placeholder "date-format-matrix".

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

class ORVDateFormatChoiceView;

class ORVFileImportDateFormatSelectionStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("date-format-matrix");

    explicit ORVFileImportDateFormatSelectionStep(const QVariantMap& params);
    ~ORVFileImportDateFormatSelectionStep() override;
    QString className() const override { return QStringLiteral("ORVFileImportDateFormatSelectionStep"); }

    void didLoadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    // The rows, made on first use.
    ORVDateFormatChoiceView* matrix();
    // Fills the rows from the session and chooses the first (what the loaded screen does).
    void loadChoices();
    // A row was chosen: enables the forward button and stores the row's order.
    void didChooseDate(int row);

private:
    QPointer<ORVDateFormatChoiceView> m_matrix;
    bool m_matrixPlaced = false;
    QList<int> m_codes;
};
