#include "Shell/Controllers/ORVAuthenticationWindowController.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString authenticationWindowText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

// The width of the text column beside the icon: the fields' panel is at least 290 wide, the
// texts wrap at the same width.
constexpr int ORVAuthenticationWindowTextWidth = 340;
constexpr int ORVAuthenticationWindowIconSide = 64;

// The sheet: Escape answers cancel (1001) like the second button, and the first field takes the
// focus each time it shows.
class ORVAuthenticationSheet : public QDialog {
public:
    using QDialog::QDialog;
    QPointer<QWidget> initialField;

    void reject() override { done(NSAlertSecondButtonReturn); }

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        if (initialField)
            initialField->setFocus(Qt::OtherFocusReason);
    }
};

} // namespace

ORVAuthenticationWindowController::ORVAuthenticationWindowController(QObject* parent) : QObject(parent) {}

ORVAuthenticationWindowController::~ORVAuthenticationWindowController()
{
    if (m_alert)
        m_alert->deleteLater();
}

QIcon ORVAuthenticationWindowController::icon() const
{
    if (!m_icon.isNull())
        return m_icon;
    const QIcon application = QApplication::windowIcon();
    if (!application.isNull())
        return application;
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

QString ORVAuthenticationWindowController::messageText() const
{
    return m_messageText.isNull() ? authenticationWindowText("Please enter your Tallora ID login credentials.") : m_messageText;
}

QString ORVAuthenticationWindowController::usernameLabel() const
{
    return m_usernameLabel.isNull() ? QStringLiteral("Login") : m_usernameLabel;
}

QString ORVAuthenticationWindowController::passwordLabel() const
{
    return m_passwordLabel.isNull() ? authenticationWindowText("Password") : m_passwordLabel;
}

QString ORVAuthenticationWindowController::confirmButtonLabel() const
{
    return m_confirmButtonLabel.isNull() ? authenticationWindowText("OK") : m_confirmButtonLabel;
}

QString ORVAuthenticationWindowController::cancelButtonLabel() const
{
    return m_cancelButtonLabel.isNull() ? authenticationWindowText("Cancel") : m_cancelButtonLabel;
}

void ORVAuthenticationWindowController::updateButtonState()
{
    if (!m_alert)
        return;
    auto* confirm = m_alert->findChild<QPushButton*>(QLatin1String(confirmName));
    if (!confirm)
        return;
    const bool nameGiven = m_usernameHidden || !m_username.isEmpty();
    const bool passwordGiven = m_passwordHidden || !m_password.isEmpty();
    confirm->setEnabled(nameGiven && passwordGiven);
}

QDialog* ORVAuthenticationWindowController::makeSheet(QWidget* window)
{
    auto* sheet = new ORVAuthenticationSheet(window);
    sheet->setWindowTitle(QCoreApplication::applicationName());

    auto* iconLabel = new QLabel(sheet);
    iconLabel->setObjectName(QLatin1String(iconName));
    iconLabel->setPixmap(icon().pixmap(ORVAuthenticationWindowIconSide, ORVAuthenticationWindowIconSide));
    iconLabel->setFixedSize(ORVAuthenticationWindowIconSide, ORVAuthenticationWindowIconSide);

    auto* message = new QLabel(messageText(), sheet);
    message->setObjectName(QLatin1String(messageName));
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    message->setFixedWidth(ORVAuthenticationWindowTextWidth);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(message);
    if (!m_informativeText.isEmpty()) {
        auto* informative = new QLabel(m_informativeText, sheet);
        informative->setObjectName(QLatin1String(informativeName));
        informative->setWordWrap(true);
        informative->setTextFormat(Qt::PlainText);
        informative->setFixedWidth(ORVAuthenticationWindowTextWidth);
        QFont small = informative->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        informative->setFont(small);
        texts->addWidget(informative);
    }

    // The fields: labels right-aligned in a column that fits them, fields taking the rest.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(7);
    fields->setVerticalSpacing(10);
    fields->setColumnStretch(1, 1);
    fields->setContentsMargins(3, 10, 3, 3);
    int row = 0;
    const auto addRow = [&](const QString& labelText, const char* name, const QString& value, bool secret) {
        auto* label = new QLabel(labelText, sheet);
        auto* field = new QLineEdit(value, sheet);
        field->setObjectName(QLatin1String(name));
        label->setBuddy(field);
        if (secret)
            field->setEchoMode(QLineEdit::Password);
        field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 16);
        fields->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        fields->addWidget(field, row, 1);
        ++row;
        if (!sheet->initialField)
            sheet->initialField = field;
        return field;
    };
    if (!m_usernameHidden) {
        QLineEdit* field = addRow(usernameLabel(), usernameName, m_username, false);
        field->setReadOnly(!m_usernameEditable);
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_username = text;
            updateButtonState();
        });
    }
    if (!m_passwordHidden) {
        QLineEdit* field = addRow(passwordLabel(), passwordName, m_password, true);
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_password = text;
            updateButtonState();
        });
    }
    if (row > 0) {
        auto* panel = new QWidget(sheet);
        panel->setLayout(fields);
        panel->setMinimumWidth(290);
        texts->addWidget(panel);
    } else {
        delete fields;
    }

    auto* buttons = new QDialogButtonBox(sheet);
    QPushButton* confirm = buttons->addButton(confirmButtonLabel(), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QLatin1String(confirmName));
    confirm->setDefault(true);
    QPushButton* cancel = buttons->addButton(cancelButtonLabel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QLatin1String(cancelName));
    cancel->setAutoDefault(false);
    connect(confirm, &QPushButton::clicked, sheet, [sheet] { sheet->done(NSAlertFirstButtonReturn); });
    connect(cancel, &QPushButton::clicked, sheet, [sheet] { sheet->done(NSAlertSecondButtonReturn); });
    texts->addSpacing(6);
    texts->addWidget(buttons);

    auto* layout = new QHBoxLayout(sheet);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(16);
    layout->addWidget(iconLabel, 0, Qt::AlignTop);
    layout->addLayout(texts);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return sheet;
}

void ORVAuthenticationWindowController::beginModalForWindow(QWidget* window, Completion completion)
{
    if (m_alert) {
        // One prompt at a time: the second question is answered cancel and shows nothing.
        if (completion)
            completion(NSAlertSecondButtonReturn, *this);
        return;
    }
    m_completion = std::move(completion);
    QDialog* sheet = makeSheet(window);
    m_alert = sheet;
    updateButtonState();
    ORVMSheetPresenter& presenter = m_presenter ? *m_presenter : ORVMSheetPresenter::shared();
    const QPointer<ORVAuthenticationWindowController> self(this);
    const QPointer<QDialog> shown(sheet);
    presenter.presentSheet(window, sheet, [self, shown](int code) {
        if (shown)
            shown->deleteLater();
        if (!self)
            return;
        const int response = code == NSAlertFirstButtonReturn ? NSAlertFirstButtonReturn : NSAlertSecondButtonReturn;
        self->m_alert = nullptr;
        if (response != NSAlertFirstButtonReturn) {
            self->m_username = QString();
            self->m_password = QString();
        }
        // Taken out first: the completion may begin another prompt or let the controller go.
        Completion done = std::move(self->m_completion);
        self->m_completion = {};
        if (done)
            done(response, *self);
    });
}
