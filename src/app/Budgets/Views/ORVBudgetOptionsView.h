#pragma once
// The budget assistant's choices of what to add next: a prompt over a column of large picture
// buttons (the assistants' choice button), one per kind of item. The step sets each button's
// picture, texts, target and action.
#include <QList>
#include <QString>
#include <QWidget>

class ORVAssistantActionButtonView;
class QLabel;

class ORVBudgetOptionsView : public QWidget {
    Q_OBJECT
public:
    ORVBudgetOptionsView(const QString& prompt, int buttonCount, QWidget* parent = nullptr);

    ORVAssistantActionButtonView* button(int index) const { return m_buttons.value(index); }
    const QList<ORVAssistantActionButtonView*>& buttons() const { return m_buttons; }
    QLabel* promptLabel() const { return m_prompt; }

private:
    QLabel* m_prompt;
    QList<ORVAssistantActionButtonView*> m_buttons;
};
