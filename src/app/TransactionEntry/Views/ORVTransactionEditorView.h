#pragma once
// The inline editor of one transaction in the register: column titles, the title line (payee)
// and one split row (category, memo, payment, deposit) on the shared column grid, and a footer
// with a message line, Cancel and Save. Fields show the presenter's values and write them back
// when their editing ends, then show the value again as the model normalised it. The editor
// keeps the keyboard to itself: Tab and Shift-Tab cycle through its own controls, Return saves
// and Escape cancels (abandoning typed text).

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class ORVTransactionEditorPresenter;

class ORVTransactionEditorView : public QWidget {
    Q_OBJECT
public:
    explicit ORVTransactionEditorView(QWidget* parent = nullptr);
    ~ORVTransactionEditorView() override;

    // The width the editor asks for, and the narrowest it lays its grid out in: the register
    // host does not scroll sideways, so in a narrower pane the grid follows the pane's width
    // (text columns stay positive down to the floor).
    static constexpr int minimumEditorWidth = 676;
    static constexpr int minimumGridWidth = 480;

    // The values shown come from (and edits go to) the presenter; none shows empty, disabled fields.
    void setPresenter(ORVTransactionEditorPresenter* presenter);
    ORVTransactionEditorPresenter* presenter() const { return m_presenter; }
    // Shows the presenter's values in every field again.
    void reloadFields();
    // Writes every field into the presenter; false (with the message shown and the field focused)
    // when a field holds text the model cannot take.
    bool commitFieldEditing();
    // The first field to type into: the payee of a new transaction, else the payee too.
    void selectFirstField(bool existing);

    // The controls in Tab order.
    QList<QWidget*> keyViewLoop() const;
    QLineEdit* payeeField() const { return m_payee; }
    QLineEdit* categoryField() const { return m_category; }
    QLineEdit* memoField() const { return m_memo; }
    QLineEdit* decreaseField() const { return m_decrease; }
    QLineEdit* increaseField() const { return m_increase; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QString messageText() const;
    // A message in words below the fields (a refused value, a failed save).
    void showMessage(const QString& message);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Save was asked for and every field took its value.
    void saveRequested();
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QLineEdit* makeField(const QString& placeholder, Qt::Alignment alignment);
    // Writes one field; false with the message when the model refused its text.
    bool commitField(QLineEdit* field, QString* message);
    void fieldEditingFinished(QLineEdit* field);
    void layoutFields();
    void moveFocus(bool forward);

    ORVTransactionEditorPresenter* m_presenter = nullptr;
    QPointer<QLabel> m_categoryTitle;
    QPointer<QLabel> m_memoTitle;
    QPointer<QLabel> m_decreaseTitle;
    QPointer<QLabel> m_increaseTitle;
    QPointer<QLineEdit> m_payee;
    QPointer<QLineEdit> m_category;
    QPointer<QLineEdit> m_memo;
    QPointer<QLineEdit> m_decrease;
    QPointer<QLineEdit> m_increase;
    QPointer<QLabel> m_message;
    QPointer<QPushButton> m_cancel;
    QPointer<QPushButton> m_save;
    // Set while fields are filled from the presenter, so that no write goes back.
    bool m_reloading = false;
    // Set while Escape abandons the edit: the fields' last editing writes nothing.
    bool m_abandoning = false;
    bool m_pendingFirstFocus = false;
};
