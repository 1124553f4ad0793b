#pragma once
// The document-status assistant's step: the document's status errors (one per service domain,
// sign-in first), each with its message, its suggestion and, when the user can fix it, a Fix
// button that runs the fix: a nested sign-in assistant, the version check, or the cloud-sync
// status assistant. A fix that ends through its end (code 2) clears the error of its domain and
// asks the document window to refresh the document; any other end leaves the error.
//
// With exactly one error the step goes straight into its fix and the assistant moves on when the
// fix ends; when that error has no fix to push (the version check, or nothing to do) the list
// shows instead, so the assistant never stands without a screen.
#include "Shell/Public/ORVDocumentStatus.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>
#include <QTableWidget>
#include <QWidget>

class ORVDocument;
class QLabel;
class QPushButton;

// One row of the list: the message (wrapped), the suggestion and the Fix button.
class ORVDocumentStatusErrorRowView : public QWidget {
    Q_OBJECT
public:
    explicit ORVDocumentStatusErrorRowView(QWidget* parent = nullptr);
    // The row's status error (its "object value"); the labels and the button follow it.
    ORVDocumentStatusErrorRef objectValue() const { return m_statusError; }
    void setObjectValue(const ORVDocumentStatusErrorRef& statusError);
    QLabel* textField() const { return m_textField; }
    QLabel* suggestionField() const { return m_suggestionField; }
    QPushButton* fixButton() const { return m_fixButton; }

private:
    ORVDocumentStatusErrorRef m_statusError;
    QLabel* m_textField = nullptr;
    QLabel* m_suggestionField = nullptr;
    QPushButton* m_fixButton = nullptr;
};

class ORVDocumentStatusOverviewStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    // The step class name the assistant's process names, and its screen's list placeholder.
    static inline const QString stepClassName = QStringLiteral("ORVDocumentStatusOverviewStep");
    static inline const QString listPlaceholderIdentifier = QStringLiteral("status-errors");
    // Registers the step class (the shell's module does, at start-up).
    static void registerStepClass();

    explicit ORVDocumentStatusOverviewStep(const QVariantMap& params);
    ~ORVDocumentStatusOverviewStep() override;
    QString className() const override { return stepClassName; }

    void advanceIntoStepWithData(const QVariant& data) override;
    bool shouldAdvanceOnSessionResume() override { return m_shouldAdvanceWhenSessionEnds; }
    void didLoadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 tag) override;

    // The session's document's errors in the status's order (domain 1 first).
    ORVDocumentStatusErrorList statusErrors() const;
    // Runs the error's fix; true when a nested session was pushed for it.
    bool resolveStatusError(const ORVDocumentStatusErrorRef& statusError);
    // The Fix button of a row: the error of the row the sender sits in.
    void resolveSelectedError(QObject* sender);
    // The row's height: the row view's, grown by what the message needs at the column's width.
    int heightOfRow(int row) const;
    bool shouldAdvanceWhenSessionEnds() const { return m_shouldAdvanceWhenSessionEnds; }
    void setShouldAdvanceWhenSessionEnds(bool advance) { m_shouldAdvanceWhenSessionEnds = advance; }

    // The list (made with the screen); null before.
    QTableWidget* tableView() const { return m_tableView; }

private:
    ORVDocument* document() const;
    void reloadTable();
    void updateRowHeights();
    // Pushes the fix session; its end code 2 clears the domain's error and refreshes the document.
    bool pushFixSession(const ORVMAssistantSessionPtr& fix, quint32 domain);
    ORVMAssistantSessionPtr signInSession() const;

    bool m_shouldAdvanceWhenSessionEnds = false;
    QPointer<QTableWidget> m_tableView;
    bool m_tablePlaced = false;
    ORVDocumentStatusErrorList m_rows;
};
