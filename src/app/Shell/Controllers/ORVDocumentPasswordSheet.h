#pragma once
// The password of a protected older document that is about to be migrated, asked in a sheet:
// "This document is password protected.", what to enter, the "Password" field (its text hidden),
// Cancel and OK. OK needs some text in the field.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class ORVDocumentPasswordSheet : public QDialog {
    Q_OBJECT
public:
    explicit ORVDocumentPasswordSheet(QWidget* parent = nullptr);

    QString password() const;
    QLineEdit* passwordField() const { return m_passwordField; }
    QPushButton* okButton() const { return m_okButton; }

private:
    QLineEdit* m_passwordField = nullptr;
    QPushButton* m_okButton = nullptr;
};
