#pragma once
// A popover list for picking one of a few named choices: a heading and a one-column,
// single-selection list. Whenever the selection changes the completion gets the chosen row (−1
// when the selection is cleared). Callers set the heading, show the picker in a transient popover
// next to the control that was clicked and close that popover from the completion.
#include "MacOSSupport/Controllers/ORVMViewController.h"

#include <QStringList>

#include <functional>

class ORVMPopover;
class QLabel;
class QListWidget;
class QWidget;

class ORVReportItemsPickerViewController : public ORVMViewController {
    Q_OBJECT
public:
    using Completion = std::function<void(qint64 row)>;

    explicit ORVReportItemsPickerViewController(const QStringList& itemTitles, Completion completion = {}, QObject* parent = nullptr);
    ~ORVReportItemsPickerViewController() override;

    QString pickerTitle() const { return m_pickerTitle; }
    void setPickerTitle(const QString& title);
    const QStringList& itemTitles() const { return m_itemTitles; }
    qint64 selectedItemIndex() const { return m_selectedItemIndex; }
    void setCompletion(Completion completion) { m_completion = std::move(completion); }
    // The row shown selected (the current choice), without calling the completion; -1 for none.
    void setSelectedItemIndex(qint64 row);

    // A picker of the titles in a transient popover of `owner`, shown on the `edge` of `anchor`
    // and at least `minimumWidth` wide; it deletes itself when it closes. `chosen` gets the row
    // once the list has finished its change of selection, never after `owner` is gone.
    static ORVMPopover* showInPopover(QObject* owner, QWidget* anchor, const QStringList& itemTitles, const QString& pickerTitle,
                                      Qt::Edge edge, int minimumWidth, Completion chosen);
    // The same with the row of the current choice selected as the picker opens (none when -1).
    static ORVMPopover* showInPopover(QObject* owner, QWidget* anchor, const QStringList& itemTitles, const QString& pickerTitle,
                                      Qt::Edge edge, int minimumWidth, qint64 currentRow, Completion chosen);

    QListWidget* listWidget() const { return m_list; }

protected:
    QWidget* loadView() override;

private:
    void selectionDidChange();

    QString m_pickerTitle;
    QStringList m_itemTitles;
    qint64 m_selectedItemIndex = 0;
    // The current choice the list opens on (-1: none set).
    qint64 m_currentChoice = -1;
    bool m_selectionChanged = false;
    Completion m_completion;
    QLabel* m_heading = nullptr;
    QListWidget* m_list = nullptr;
};
