#pragma once
// The existing accounts to link with an account: the instruction above a list whose rows show the
// account's icon and name, its type, and a tick box. Ticking or unticking a box is reported with
// its row; the rows' ticks are set by the owner.
#include <QIcon>
#include <QList>
#include <QWidget>

class QLabel;
class QTableWidget;

struct ORVAccountSelectExistingAccountViewRow {
    QIcon icon;
    QString name;
    QString accountType;
    bool ticked = false;
};

class ORVAccountSelectExistingAccountView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountSelectExistingAccountView(QWidget* parent = nullptr);

    void setDescription(const QString& text);
    QString description() const;
    void setRows(const QList<ORVAccountSelectExistingAccountViewRow>& rows);
    void setTicks(const QList<bool>& ticks);
    int rowCount() const;
    bool isTicked(int row) const;
    // Ticks or unticks the row's box as a click would (the change is reported).
    void toggleTick(int row);
    QTableWidget* table() const { return m_table; }

signals:
    void tickChanged(int row);

private:
    QLabel* m_description = nullptr;
    QTableWidget* m_table = nullptr;
    bool m_filling = false;
};
