#pragma once
// The views of the cloud-sync set-up's screens: the server document's name, the new password
// typed twice (or the password of a server document to join) with a message line under the
// fields, and the list of the user's server documents. The steps fill them and hear the user's
// edits through their signals.
#include <QString>
#include <QWidget>

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QTableView;

// A field for a sync password, named `name`: it hides what is typed, and nothing typed in it may
// leave through the clipboard or an input method's memory.
QLineEdit* orvSyncPasswordField(const QString& name, QWidget* parent);

// A prompt over one line of text, the server document's name.
class ORVSyncDocumentNameView : public QWidget {
    Q_OBJECT
public:
    explicit ORVSyncDocumentNameView(const QString& prompt, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }
    // Shows the name without telling the step again.
    void setName(const QString& name);

signals:
    void nameEdited(const QString& name);

private:
    QLineEdit* m_name;
};

// A prompt over one or two password fields and the message line. The fields never show what is
// typed, and the view keeps no copy of it.
class ORVSyncPasswordView : public QWidget {
    Q_OBJECT
public:
    ORVSyncPasswordView(const QString& prompt, bool withConfirmation, QWidget* parent = nullptr);
    QLineEdit* passwordField() const { return m_password; }
    // None without confirmation.
    QLineEdit* confirmationField() const { return m_confirmation; }
    QLabel* messageField() const { return m_message; }
    void setPrompt(const QString& prompt);
    // An empty message hides the line.
    void setMessage(const QString& message);
    // Empties both fields (without telling the step).
    void clearFields();

signals:
    void passwordEdited(const QString& password);
    void confirmationEdited(const QString& confirmation);

private:
    QLabel* m_prompt;
    QLineEdit* m_password;
    QLineEdit* m_confirmation = nullptr;
    QLabel* m_message;
};

// A prompt over the table of server documents, one row selected at a time.
class ORVSyncServerDocumentsView : public QWidget {
    Q_OBJECT
public:
    explicit ORVSyncServerDocumentsView(const QString& prompt, QWidget* parent = nullptr);
    QTableView* tableView() const { return m_table; }
    void setModel(QAbstractItemModel* model);
    // The selected row, or -1.
    int selectedRow() const;

signals:
    void selectionChanged();

private:
    QTableView* m_table;
};
