#pragma once
// The body of the file-import assistant's last screen: the count line (added, matched, skipped),
// a sentence for each statement whose balance differs from its account's, and how many
// transactions of the files were not imported, and why, one line each (the first ten, then "and
// N more"). Parts without text are hidden.

#include <QStringList>
#include <QWidget>

class QLabel;

class ORVImportSummaryView : public QWidget {
    Q_OBJECT
public:
    explicit ORVImportSummaryView(QWidget* parent = nullptr);

    void setCountLine(const QString& line);
    QString countLine() const;
    void setBalanceLines(const QStringList& lines);
    QStringList balanceLines() const;
    void setHeadline(const QString& headline);
    QString headline() const;
    void setLines(const QStringList& lines);
    QStringList lines() const;

private:
    QLabel* m_counts = nullptr;
    QLabel* m_balances = nullptr;
    QLabel* m_headline = nullptr;
    QLabel* m_list = nullptr;
    QStringList m_balanceLines;
    QStringList m_lines;
};
