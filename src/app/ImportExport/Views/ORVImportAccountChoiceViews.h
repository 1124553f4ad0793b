#pragma once
// The destination screens' views, fed with names only: a pop-up of the document's accounts for a
// file with one account, and a table of a file's accounts, each with its type and a pop-up of the
// accounts it may go into ("None" first, the starting choice, and the new account last). Rows
// without candidates show their texts in the colour given (the disabled text colour); their pop-up
// offers only the new account, and is off without one.

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

class QComboBox;
class QLabel;

class ORVImportAccountChoiceView : public QWidget {
    Q_OBJECT
public:
    explicit ORVImportAccountChoiceView(QWidget* parent = nullptr);

    // The names in order; `selected` -1 for none.
    void setAccounts(const QStringList& names, int selected);
    // For a file that binds no account: a line saying so in place of the pop-up.
    void setNoAccountNeeded(bool none);
    // For a document without any account: a line asking for one in place of the pop-up.
    void setNoAccountInDocument();
    static constexpr const char* noAccountInDocumentText =
        "This document has no account the file can go into yet. Add an account first (Add ▸ Add Account…), then import.";
    QLabel* noAccountNote() const { return m_note; }
    int selectedIndex() const;
    QComboBox* popUp() const { return m_popUp; }

signals:
    void accountChosen(int index);

private:
    QLabel* m_label;
    QComboBox* m_popUp;
    QLabel* m_note;
};

struct ORVImportAccountMatcherRow {
    QString accountName;
    QString accountTypeName;
    QStringList candidateNames;
    QColor textColor;
    QString newAccountTitle; // empty: the row offers no new account
};

class ORVImportAccountMatcherTable : public QTableWidget {
    Q_OBJECT
public:
    explicit ORVImportAccountMatcherTable(QWidget* parent = nullptr);

    void setRows(const QList<ORVImportAccountMatcherRow>& rows);
    QComboBox* popUpAtRow(int row) const;
    // Shows the row's destination (-1: "None"; the candidates' count: the new account) without
    // announcing it as chosen.
    void showDestination(int row, int candidateIndex);
    QSize sizeHint() const override;

signals:
    // -1: "None"; the row's candidates' count: the new account.
    void destinationChosen(int row, int candidateIndex);
};
