#pragma once
// The views of the sync status, troubleshooting, documents and password screens: the bound server
// document's name, its last synchronisation and the current cloud-sync error with the ways to
// rename, re-key, repair or stop; the three repair choices; the table of the user's server
// documents with a delete button on each row; and the three password fields with their message
// line. The steps fill them and hear the user through their signals.
#include <QList>
#include <QString>
#include <QWidget>

class ORVAssistantActionButtonView;
class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The bound server document's name and last synchronisation, the error line, and the buttons
// that lead on from the status.
class ORVSyncStatusView : public QWidget {
    Q_OBJECT
public:
    explicit ORVSyncStatusView(QWidget* parent = nullptr);
    QLabel* nameField() const { return m_name; }
    QLabel* lastSyncField() const { return m_lastSync; }
    QLabel* messageField() const { return m_message; }
    QPushButton* renameButton() const { return m_rename; }
    QPushButton* passwordButton() const { return m_password; }
    QPushButton* troubleshootButton() const { return m_troubleshoot; }
    QPushButton* stopButton() const { return m_stop; }

    void setDocumentName(const QString& name);
    void setLastSync(const QString& text);
    // An empty message hides the line.
    void setMessage(const QString& message);

signals:
    void renameClicked();
    void passwordClicked();
    void troubleshootClicked();
    void stopClicked();

private:
    QLabel* m_name;
    QLabel* m_lastSync;
    QLabel* m_message;
    QPushButton* m_rename;
    QPushButton* m_password;
    QPushButton* m_troubleshoot;
    QPushButton* m_stop;
};

// A prompt over the three repair choices, merge first.
class ORVSyncTroubleshootView : public QWidget {
    Q_OBJECT
public:
    explicit ORVSyncTroubleshootView(QWidget* parent = nullptr);
    ORVAssistantActionButtonView* mergeButton() const { return m_merge; }
    ORVAssistantActionButtonView* resetLocalButton() const { return m_resetLocal; }
    ORVAssistantActionButtonView* resetServerButton() const { return m_resetServer; }

private:
    ORVAssistantActionButtonView* m_merge;
    ORVAssistantActionButtonView* m_resetLocal;
    ORVAssistantActionButtonView* m_resetServer;
};

// A prompt over the table of server documents; the model's last column holds a delete button per
// row, whose click sets that cell's value in the model.
class ORVSyncManageDocumentsView : public QWidget {
    Q_OBJECT
public:
    explicit ORVSyncManageDocumentsView(const QString& prompt, QWidget* parent = nullptr);
    QTableView* tableView() const { return m_table; }
    void setModel(QAbstractItemModel* model, int deleteColumn);
    // The delete button of a row; null for a row that is not there.
    QPushButton* deleteButton(int row) const;

private:
    void placeDeleteButtons();

    QTableView* m_table;
    QAbstractItemModel* m_model = nullptr;
    int m_deleteColumn = -1;
};

// The current password, the new one typed twice, and the message line.
class ORVSyncChangePasswordView : public QWidget {
    Q_OBJECT
public:
    explicit ORVSyncChangePasswordView(const QString& prompt, QWidget* parent = nullptr);
    QLineEdit* currentField() const { return m_current; }
    QLineEdit* novelField() const { return m_novel; }
    QLineEdit* confirmationField() const { return m_confirmation; }
    QLabel* messageField() const { return m_message; }
    // An empty message hides the line.
    void setMessage(const QString& message);
    // Empties the fields (without telling the step).
    void clearFields();

signals:
    void currentEdited(const QString& password);
    void novelEdited(const QString& password);
    void confirmationEdited(const QString& password);

private:
    QLineEdit* m_current;
    QLineEdit* m_novel;
    QLineEdit* m_confirmation;
    QLabel* m_message;
};
