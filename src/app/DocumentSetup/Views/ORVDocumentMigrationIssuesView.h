#pragma once
// The issues step's view: the heading with its link, the failure of an upgrade in words (when it
// failed), and the table of the issues, an image and a message a row, the message wrapped. The
// step fills it and hears a click on the heading's link through `linkActivated`.
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QTableWidget;

class ORVDocumentMigrationIssuesView : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QIcon image; // null: no image
        QString message;
    };

    explicit ORVDocumentMigrationIssuesView(QWidget* parent = nullptr);

    // The heading as rich text; its links are told, never opened by the label.
    void setHeading(const QString& richText);
    // The failure in words; empty hides the line.
    void setErrorText(const QString& text);
    void setRows(const QList<Row>& rows);

    QLabel* headingLabel() const { return m_heading; }
    QLabel* errorLabel() const { return m_error; }
    QTableWidget* table() const { return m_table; }

signals:
    void linkActivated(const QString& link);

private:
    QLabel* m_heading;
    QLabel* m_error;
    QTableWidget* m_table;
};
