#pragma once
// The check setup sheet, built in code: the editor (the selected style's page with a sample check,
// its fields moved and resized with the mouse), the style and payer popovers, the field pop-up with
// its nudging steppers, the font panel, the top margin and the check's size as steppers with inch
// fields, and Reset, Print Sample, Cancel and OK. Everything it changes goes through the check
// printing controller; its undo manager serves the sheet's edits.
#include <QDialog>
#include <QPointer>

#include <memory>

class ORVCheckPrintingController;
class ORVMLayoutRootView;
class ORVMPopover;
class ORVMViewController;
class QComboBox;
#include <QFontDialog>
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
namespace orv {
class UndoManager;
}

// Two arrow buttons that step a value: each click adds or takes the increment and tells the new
// value; the owner answers with the value now in force.
class ORVCheckPrintingStepper : public QWidget {
    Q_OBJECT
public:
    explicit ORVCheckPrintingStepper(QWidget* parent = nullptr);
    double value() const { return m_value; }
    void setValue(double value) { m_value = value; }
    double increment() const { return m_increment; }
    void setIncrement(double increment) { m_increment = increment; }
    // As one click up (positive) or down.
    void step(int direction);

signals:
    void valueStepped(double value);

private:
    double m_value = 0;
    double m_increment = 1;
};

class ORVCheckPrintingWindow : public QDialog {
    Q_OBJECT
public:
    ORVCheckPrintingWindow(ORVCheckPrintingController* controller, QWidget* parent);
    ~ORVCheckPrintingWindow() override;

    // The width of the editor's page (the top margin's spacer takes it).
    double editorWidth() const;
    orv::UndoManager* undoManager() const { return m_undo.get(); }

    // The sheet's actions, as its buttons and popovers call them.
    void showStylePopover();
    void takeSelectedConfigurationFromTag(int tag);
    void showPayerPopover();
    void showFontPanel();
    void resetConfiguration();
    void printSample();
    void commit();
    void cancel();
    void undo();
    void redo();

    // Releases the editor and closes the popovers and the font panel when the sheet has ended.
    void tearDown();

    // Parts a person uses, for tests and pictures.
    ORVMLayoutRootView* editorView() const { return m_editor; }
    QComboBox* cellPopup() const { return m_cellPopup; }
    QPushButton* styleButton() const { return m_styleButton; }
    QPushButton* payerButton() const { return m_payerButton; }
    QPushButton* okButton() const { return m_okButton; }
    ORVCheckPrintingStepper* topMarginStepper() const { return m_topMarginStepper; }
    ORVCheckPrintingStepper* checkWidthStepper() const { return m_checkWidthStepper; }
    ORVCheckPrintingStepper* checkHeightStepper() const { return m_checkHeightStepper; }
    ORVCheckPrintingStepper* nudgeStepper(char axis) const;
    QLineEdit* topMarginField() const { return m_topMarginField; }
    QLineEdit* checkWidthField() const { return m_checkWidthField; }
    QLineEdit* checkHeightField() const { return m_checkHeightField; }
    ORVMPopover* stylePopover() const { return m_stylePopover; }
    ORVMPopover* payerPopover() const { return m_payerPopover; }
    QPlainTextEdit* payerTextView() const { return m_payerText; }
    QFontDialog* fontPanel() const { return m_fontPanel; }
    QWidget* stylePopoverView() const { return m_styleView; }
    QFrame* styleSelectionIndicator() const { return m_styleIndicator; }

private:
    void buildEditor();
    QWidget* buildFieldRow();
    QWidget* buildLengthsRow();
    QWidget* buildStyleChooser();
    QWidget* buildPayerEditor();
    void configurationChanged();
    void lengthsChanged();
    void updateSelection();
    void updateFontPanel();
    void adjustLength(ORVCheckPrintingStepper* stepper, double value);
    void nudge(ORVCheckPrintingStepper* stepper, QPointF direction, bool resize, double value);
    static bool snapsNow();

    QPointer<ORVCheckPrintingController> m_controller;
    std::shared_ptr<orv::UndoManager> m_undo;
    ORVMLayoutRootView* m_editor = nullptr;
    QScrollArea* m_editorScroll = nullptr;
    QPushButton* m_styleButton = nullptr;
    QPushButton* m_payerButton = nullptr;
    QComboBox* m_cellPopup = nullptr;
    ORVCheckPrintingStepper* m_xStepper = nullptr;
    ORVCheckPrintingStepper* m_yStepper = nullptr;
    ORVCheckPrintingStepper* m_wStepper = nullptr;
    ORVCheckPrintingStepper* m_hStepper = nullptr;
    ORVCheckPrintingStepper* m_topMarginStepper = nullptr;
    ORVCheckPrintingStepper* m_checkWidthStepper = nullptr;
    ORVCheckPrintingStepper* m_checkHeightStepper = nullptr;
    QLineEdit* m_topMarginField = nullptr;
    QLineEdit* m_checkWidthField = nullptr;
    QLineEdit* m_checkHeightField = nullptr;
    QPushButton* m_fontButton = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_sampleButton = nullptr;
    QPushButton* m_okButton = nullptr;
    ORVMPopover* m_stylePopover = nullptr;
    ORVMViewController* m_styleController = nullptr;
    QWidget* m_styleView = nullptr;
    QFrame* m_styleIndicator = nullptr;
    ORVMPopover* m_payerPopover = nullptr;
    ORVMViewController* m_payerController = nullptr;
    QPlainTextEdit* m_payerText = nullptr;
    QPointer<QFontDialog> m_fontPanel;
    bool m_updatingFontPanel = false;
};
