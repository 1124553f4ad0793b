#include "Budgets/Views/ORVBudgetOptionsView.h"

#include "Shell/Public/ORVAssistantActionButtonView.h"

#include <QLabel>
#include <QVBoxLayout>

ORVBudgetOptionsView::ORVBudgetOptionsView(const QString& prompt, int buttonCount, QWidget* parent)
    : QWidget(parent), m_prompt(new QLabel(prompt, this))
{
    m_prompt->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addSpacing(6);
    for (int index = 0; index < buttonCount; ++index) {
        auto* button = new ORVAssistantActionButtonView(this);
        m_buttons.append(button);
        layout->addWidget(button);
    }
    layout->addStretch();
    // The step's focus lands on the first choice, so Space or Return picks it and Tab walks on.
    if (!m_buttons.isEmpty())
        setFocusProxy(m_buttons.first());
}
