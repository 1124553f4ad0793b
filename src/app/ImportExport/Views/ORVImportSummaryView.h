#pragma once
// The body of the file-import assistant's last screen: how many transactions of the files were
// not imported, and why, one line each (the first ten, then "and N more").

#include <QStringList>
#include <QWidget>

class QLabel;

class ORVImportSummaryView : public QWidget {
    Q_OBJECT
public:
    explicit ORVImportSummaryView(QWidget* parent = nullptr);

    void setHeadline(const QString& headline);
    QString headline() const;
    void setLines(const QStringList& lines);
    QStringList lines() const;

private:
    QLabel* m_headline = nullptr;
    QLabel* m_list = nullptr;
    QStringList m_lines;
};
