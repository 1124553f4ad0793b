#pragma once
// The form of the Tallora ID's sign-in, lost-password, confirmation-mail and sign-up screens: an
// explanatory text, a red error line and rows of a caption (right-aligned) beside a field, pop-up
// or tick box, each found by its name. Every text is plain text; password fields echo nothing.
// A caption in error is drawn in the system red, otherwise in the palette's text colour.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

class ORVIdentityFormView : public QWidget {
    Q_OBJECT
public:
    explicit ORVIdentityFormView(QWidget* parent = nullptr);

    void setMainText(const QString& text);
    QLabel* mainText() const { return m_mainText; }
    // Bold red plain text; hidden for an empty text.
    void setErrorLine(const QString& text);
    QLabel* errorLine() const { return m_errorLine; }

    QLineEdit* addTextRow(const QString& caption, const QString& name, bool secret = false);
    QComboBox* addPopupRow(const QString& caption, const QString& name, const QStringList& items);
    QCheckBox* addCheckRow(const QString& text, const QString& name);

    QLineEdit* field(const QString& name) const;
    QComboBox* popup(const QString& name) const;
    QCheckBox* check(const QString& name) const;
    QLabel* caption(const QString& name) const { return m_captions.value(name); }
    QString text(const QString& name) const;

    void setCaptionInError(const QString& name, bool error);
    bool isCaptionInError(const QString& name) const;
    static QColor errorColor();
    QColor validColor() const;

signals:
    // A field was typed in or a choice made.
    void edited();

private:
    QLabel* addCaption(const QString& caption, const QString& name);

    QLabel* m_mainText = nullptr;
    QLabel* m_errorLine = nullptr;
    QGridLayout* m_rows = nullptr;
    QHash<QString, QLabel*> m_captions;
    QHash<QString, QWidget*> m_fields;
};
