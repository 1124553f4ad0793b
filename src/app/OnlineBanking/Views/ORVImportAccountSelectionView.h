#pragma once
// The import-account selection screen's view: an explanation line (shown only when there is one)
// over a table of accounts, one row each with a tick box, the account's icon and name, a pop-up of account
// types and, when asked for, a pop-up of currencies. Fed with texts and indexes only; reports the
// user's changes by row.

#include <QIcon>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTableWidget;

struct ORVAccountSpecSelectionViewRow {
    QString accountName;
    QIcon accountImage; // shown before the name
    bool selected = false;
    bool selectable = false;
    QStringList typeTitles;
    int typeIndex = -1;
    QStringList currencyTitles;
    int currencyIndex = -1;
};

class ORVAccountSpecSelectionView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountSpecSelectionView(QWidget* parent = nullptr);

    void setExplanation(const QString& text);
    QString explanation() const;
    void setShowsCurrencies(bool shows);
    void setRows(const QList<ORVAccountSpecSelectionViewRow>& rows);
    QTableWidget* table() const { return m_table; }

signals:
    // `allRows`: the tick was changed with the Alt (option) key held.
    void tickChanged(int row, bool on, bool allRows);
    void typeChosen(int row, int typeIndex);
    void currencyChosen(int row, int currencyIndex);

private:
    QLabel* m_explanation;
    QTableWidget* m_table;
    bool m_refreshing = false;
};
