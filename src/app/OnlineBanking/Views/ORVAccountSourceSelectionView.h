#pragma once
// The connection sources of a site to choose from: one row a source, its title over its detail
// (the institution's server or service). Plain widgets: the step fills them and reads them.
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;

class ORVAccountSourceSelectionView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountSourceSelectionView(QWidget* parent = nullptr);

    // One row per title and detail, in the order given; the first row is chosen.
    void setRows(const QList<QStringList>& titlesAndDetails);
    QListWidget* list() const { return m_list; }
    // -1 for none.
    int selectedRow() const;

private:
    QLabel* m_prompt = nullptr;
    QListWidget* m_list = nullptr;
};
