#pragma once
// The column-picker screen of the file-import assistant: the CSV file's rows ("tabularDataDocument")
// in the setup table, placed in the screen's placeholder "column-picker". Going forward hands the
// codes of every file position to the tabular document and goes on ("next"), once a column is the
// date; without one an alert says so and the screen stays. Each visit starts with the meanings
// chosen last for a file of the same shape, else those the file's headings suggest, else every
// column on "Don't Import" (ORVTabularColumnGuesses); going forward keeps them for the shape.

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <memory>

class ORVFileImportTabularDataSetupTableViewController;

class ORVFileImportTabularDataColumnPickerStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("column-picker");

    explicit ORVFileImportTabularDataColumnPickerStep(const QVariantMap& params);
    ~ORVFileImportTabularDataColumnPickerStep() override;
    QString className() const override { return QStringLiteral("ORVFileImportTabularDataColumnPickerStep"); }
    void didLoadScreen() override;

    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    // Made from the session's rows; what the placeholder shows.
    ORVFileImportTabularDataSetupTableViewController* makeTableViewController();
    ORVFileImportTabularDataSetupTableViewController* tableViewController() const { return m_tableViewController.get(); }
    // The forward button's action.
    void continueForward();

private:
    std::unique_ptr<ORVFileImportTabularDataSetupTableViewController> m_tableViewController;
};
