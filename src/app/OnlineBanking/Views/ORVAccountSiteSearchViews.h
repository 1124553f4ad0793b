#pragma once
// The views of finding the bank, each placed by its step in its screen's placeholder:
// - the site search: a search field over a table of sites (name and web address) and a line that
//   says when nothing matches;
// - the ways to connect: the choices (direct access, OFX, by hand) as radio buttons on the first
//   page of a stack, and a message alone on the second;
// - the account-type question: three radio buttons with a line of explanation each;
// - the web address of an institution that is not in the catalogue, with the refusal in words
//   under the field;
// - a bank's OFX server typed by hand: the institution's name, the server's address, ORG and FID,
//   with the refusal in words under the form and the refused field marked.
// Plain widgets: the steps fill them and read them.
#include "OnlineBanking/Presenters/ORVAccountSiteSearch.h"

#include <QAbstractTableModel>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

// The rows of the site table: the sites as given, in their order.
class ORVAccountSiteTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NameColumn,
        AddressColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;
    void setSites(QList<ORVAccountSiteRow> sites);
    const QList<ORVAccountSiteRow>& sites() const { return m_sites; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<ORVAccountSiteRow> m_sites;
};

class ORVAccountSiteSelectionView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountSiteSelectionView(QWidget* parent = nullptr);
    QLineEdit* searchField() const { return m_searchField; }
    QTableView* sitesTable() const { return m_sitesTable; }
    ORVAccountSiteTableModel* sitesModel() const { return m_model; }
    // Shown instead of nothing when the table is empty.
    QLabel* emptyLabel() const { return m_emptyLabel; }
    void setEmptyText(const QString& text);
    // A way that needs no catalogue, offered while the catalogue lists no institution: a statement
    // file downloaded from the bank's web site.
    QPushButton* statementFileButton() const { return m_statementFileButton; }
    // Another such way: the bank's OFX server address typed by hand.
    QPushButton* ofxServerButton() const { return m_ofxServerButton; }

private:
    QLineEdit* m_searchField;
    QTableView* m_sitesTable;
    ORVAccountSiteTableModel* m_model;
    QLabel* m_emptyLabel;
    QPushButton* m_statementFileButton;
    QPushButton* m_ofxServerButton;
};

// One way to connect: its radio button and what it means.
struct ORVAccountProviderChoice {
    QWidget* view = nullptr;
    QRadioButton* button = nullptr;
};

class ORVAccountProviderSelectionView : public QWidget {
    Q_OBJECT
public:
    enum Page {
        ChoicesPage = 0,
        MessagePage = 1
    };

    explicit ORVAccountProviderSelectionView(QWidget* parent = nullptr);
    QStackedWidget* tabs() const { return m_tabs; }
    const ORVAccountProviderChoice& directAccessChoice() const { return m_directAccess; }
    const ORVAccountProviderChoice& ofxChoice() const { return m_ofx; }
    const ORVAccountProviderChoice& manualChoice() const { return m_manual; }
    // Takes the choice's view out of the page and deletes it; its entry is cleared.
    void removeChoice(ORVAccountProviderChoice& choice);
    ORVAccountProviderChoice& directAccessChoice() { return m_directAccess; }
    ORVAccountProviderChoice& ofxChoice() { return m_ofx; }
    ORVAccountProviderChoice& manualChoice() { return m_manual; }
    QLabel* messageLabel() const { return m_message; }
    // Shown on the message page when there is a support page to send the user to.
    QPushButton* supportButton() const { return m_supportButton; }

private:
    QStackedWidget* m_tabs;
    ORVAccountProviderChoice m_directAccess;
    ORVAccountProviderChoice m_ofx;
    ORVAccountProviderChoice m_manual;
    QLabel* m_message;
    QPushButton* m_supportButton;
};

class ORVAccountTypeView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountTypeView(QWidget* parent = nullptr);
    // Each button's id is its account type (0 linked, 1 property, 2 other asset).
    QButtonGroup* choices() const { return m_choices; }
    QRadioButton* choice(int accountType) const;

private:
    QButtonGroup* m_choices;
};

class ORVAccountCreateSiteView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountCreateSiteView(QWidget* parent = nullptr);
    QLineEdit* addressField() const { return m_addressField; }
    QLabel* errorLabel() const { return m_errorLabel; }
    // Empty hides the line.
    void setError(const QString& text);

private:
    QLineEdit* m_addressField;
    QLabel* m_errorLabel;
};

class ORVAccountOFXServerView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountOFXServerView(QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_nameField; }
    QLineEdit* addressField() const { return m_addressField; }
    QLineEdit* orgField() const { return m_orgField; }
    QLineEdit* fidField() const { return m_fidField; }
    QLabel* errorLabel() const { return m_errorLabel; }
    // Empty hides the line and unmarks every field; otherwise `field` is marked.
    void setError(const QString& text, QLineEdit* field = nullptr);

private:
    QLineEdit* m_nameField;
    QLineEdit* m_addressField;
    QLineEdit* m_orgField;
    QLineEdit* m_fidField;
    QLabel* m_errorLabel;
};
