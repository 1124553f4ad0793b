#pragma once
// The OFX sign-in form: the explanatory text, the red error line and rows of a label (right-aligned,
// wrapping) beside an editor sized for a number of characters. Rebuilt from scratch by its step at
// every change of state. Text from the server is always shown as plain text.
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class QComboBox;
class QFont;
class QGridLayout;
class QLabel;
class QLineEdit;

class ORVAccountOFXLoginView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountOFXLoginView(QWidget* parent = nullptr);

    // The width of `count` capital Ms in the font, rounded up, as the text fields measure.
    static int widthForCharacters(const QFont& font, int count);

    // The explanatory text: plain text followed, when given, by a link to the address and a full stop.
    void setMainText(const QString& text, const QUrl& link = {});
    QLabel* mainText() const { return m_mainText; }

    // Removes the error line and every row.
    void clearForm();
    // Bold red plain text, at most 300 wide, centred; none for an empty text.
    void setErrorLine(const QString& text);
    QLabel* errorLine() const { return m_errorLine; }

    QLineEdit* addTextRow(const QString& label, int characters, bool sensitive, const QString& name);
    QComboBox* addPopupRow(const QString& label, int characters, const QStringList& items, const QString& name);
    QList<QLabel*> rowLabels() const { return m_rowLabels; }
    QLineEdit* field(const QString& name) const;

signals:
    void linkActivated(const QUrl& url);
    void fieldEdited();

private:
    QLabel* addLabel(const QString& label, int row);

    QLabel* m_mainText = nullptr;
    QLabel* m_errorLine = nullptr;
    QWidget* m_form = nullptr;
    QGridLayout* m_rows = nullptr;
    QList<QLabel*> m_rowLabels;
    QList<QWidget*> m_rowWidgets;
};
