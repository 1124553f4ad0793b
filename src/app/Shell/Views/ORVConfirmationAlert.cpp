#include "Shell/Views/ORVConfirmationAlert.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "Shell/Public/ORVWindowMinimumHeight.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

ORVConfirmationAlert::ORVConfirmationAlert(const QString& messageText, const QString& informativeText, const QStringList& buttonTitles,
                                           QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ORVConfirmationAlert"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 16);
    outer->setSpacing(16);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("alertIcon"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    outer->addWidget(icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    m_messageLabel = new QLabel(messageText, this);
    m_messageLabel->setObjectName(QStringLiteral("messageText"));
    QFont bold = m_messageLabel->font();
    bold.setBold(true);
    m_messageLabel->setFont(bold);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setTextFormat(Qt::PlainText);
    column->addWidget(m_messageLabel);
    m_informativeLabel = new QLabel(informativeText, this);
    m_informativeLabel->setObjectName(QStringLiteral("informativeText"));
    m_informativeLabel->setWordWrap(true);
    m_informativeLabel->setTextFormat(Qt::PlainText);
    m_informativeLabel->setVisible(!informativeText.isEmpty());
    column->addWidget(m_informativeLabel);
    column->addSpacing(8);

    auto* row = new QHBoxLayout;
    row->addStretch();
    // Read right to left on screen, as alerts put their first button at the trailing edge.
    for (qsizetype index = buttonTitles.size() - 1; index >= 0; --index) {
        auto* button = new QPushButton(buttonTitles.at(index), this);
        // No button is the default: Return presses none of them.
        button->setAutoDefault(false);
        button->setDefault(false);
        const int response = NSAlertFirstButtonReturn + int(index);
        connect(button, &QPushButton::clicked, this, [this, response] { done(response); });
        row->addWidget(button);
    }
    for (qsizetype index = 0; index < buttonTitles.size(); ++index)
        m_buttons.append(qobject_cast<QPushButton*>(row->itemAt(int(buttonTitles.size() - index))->widget()));
    column->addLayout(row);
    outer->addLayout(column, 1);

    m_messageLabel->setMinimumWidth(320);
    // At least the alert's own width, and never narrower than its row of buttons needs (measured
    // with the style's own button metrics, which it applies as it polishes them).
    ensurePolished();
    setMinimumWidth(std::max(420, minimumSizeHint().width()));
    orvFitMinimumHeightToWrappedText(this);
    // Deleted once it finished, whoever showed it.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    // The focus starts on Cancel, so that Space, too, takes the harmless way.
    for (QPushButton* button : std::as_const(m_buttons)) {
        if (button->text() == cancelTitle())
            button->setFocus(Qt::OtherFocusReason);
    }
}

QString ORVConfirmationAlert::cancelTitle()
{
    return QCoreApplication::translate("Localizable", "Cancel");
}

QString ORVConfirmationAlert::messageText() const
{
    return m_messageLabel->text();
}

QString ORVConfirmationAlert::informativeText() const
{
    return m_informativeLabel->text();
}

QStringList ORVConfirmationAlert::buttonTitles() const
{
    QStringList titles;
    for (QPushButton* button : m_buttons)
        titles << button->text();
    return titles;
}

QPushButton* ORVConfirmationAlert::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

bool ORVConfirmationAlert::pressButton(const QString& title)
{
    for (QPushButton* button : std::as_const(m_buttons)) {
        if (button->text() == title) {
            button->click();
            return true;
        }
    }
    return false;
}

void ORVConfirmationAlert::reject()
{
    // Escape (and closing the sheet) answers as the Cancel button; an alert without one stays.
    for (qsizetype index = 0; index < m_buttons.size(); ++index) {
        if (m_buttons.at(index)->text() == cancelTitle()) {
            done(NSAlertFirstButtonReturn + int(index));
            return;
        }
    }
}
