#include "Investments/Controllers/ORVSecurityEditorController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "platform/KeyValueCoding.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

#include <algorithm>

namespace {

// Text compared without case, accents or character width.
QString ORVSecurityEditorFolded(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            folded.append(c);
    return folded.toCaseFolded();
}

qsizetype ORVSecurityEditorCommonPrefix(const QString& a, const QString& b)
{
    const QString x = ORVSecurityEditorFolded(a);
    const QString y = ORVSecurityEditorFolded(b);
    qsizetype length = 0;
    while (length < x.size() && length < y.size() && x.at(length) == y.at(length))
        ++length;
    return length;
}

} // namespace

ORVSecurityEditorController::ORVSecurityEditorController(QObject* parent) : QObject(parent), m_model(new QStringListModel(this))
{
    m_completer = new QCompleter(m_model, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        if (!m_field)
            return;
        m_field->setText(text);
        m_field->setModified(true);
        controlDidSetSelectedSecurity(securityForText(text));
    });
}

ORVSecurityEditorController::~ORVSecurityEditorController()
{
    setSecurityTextField(nullptr);
}

void ORVSecurityEditorController::setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    m_context = context;
}

void ORVSecurityEditorController::setSecurityTextField(QLineEdit* field)
{
    if (field == m_field)
        return;
    if (m_field) {
        disconnect(m_field, nullptr, this, nullptr);
        m_field->removeEventFilter(this);
        m_completer->setWidget(nullptr);
    }
    m_field = field;
    if (!field)
        return;
    field->setText(m_selectedSecurity ? m_selectedSecurity->displayNameLong() : QString());
    m_completer->setWidget(field);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this, &ORVSecurityEditorController::textEdited);
    connect(field, &QLineEdit::editingFinished, this, &ORVSecurityEditorController::editingEnded);
}

void ORVSecurityEditorController::setSelectedSecurity(const SecurityRef& security)
{
    if (!m_editInProgress && m_field && !m_field->isModified())
        m_field->setText(security ? security->displayNameLong() : QString());
    m_selectedSecurity = security;
}

QStringList ORVSecurityEditorController::securityNamesForPartialWord(const QString& partialWord) const
{
    QStringList names;
    const auto context = m_context.lock();
    if (!context)
        return names;
    QList<SecurityRef> securities = orderedAllSecurities(*context);
    std::stable_sort(securities.begin(), securities.end(), [](const SecurityRef& a, const SecurityRef& b) {
        const int folded = QString::compare(a->name(), b->name(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a->name() < b->name();
    });
    const QString word = partialWord.trimmed();
    for (const auto& security : std::as_const(securities)) {
        const QString name = security->name();
        const QString symbol = security->symbol();
        if (name.isEmpty() && symbol.isEmpty())
            continue;
        if (word.isEmpty()) {
            names.append(name.isEmpty() ? symbol : name);
            continue;
        }
        if (name.size() < word.size() && symbol.size() < word.size())
            continue;
        // The name first; only a name that shares nothing with the word lets the symbol try.
        qsizetype common = ORVSecurityEditorCommonPrefix(word, name);
        QString candidate = name;
        if (common == 0) {
            common = ORVSecurityEditorCommonPrefix(word, symbol);
            candidate = symbol;
        }
        if (common >= word.size())
            names.append(candidate);
    }
    return names;
}

ORVSecurityEditorController::SecurityRef ORVSecurityEditorController::securityForText(const QString& text) const
{
    const auto context = m_context.lock();
    const QString trimmed = text.trimmed();
    if (!context || trimmed.isEmpty())
        return nullptr;
    const auto inCurrency = [this](const SecurityRef& security) {
        if (!security || m_currencyID.isEmpty())
            return security != nullptr;
        const auto currency = security->currency();
        return currency && currency->uniqueID() == m_currencyID;
    };
    if (const auto bySymbol = securityWithSymbol(*context, trimmed); inCurrency(bySymbol))
        return bySymbol;
    for (const auto& byName : securitiesWithName(*context, trimmed))
        if (inCurrency(byName))
            return byName;
    // The long display name the field shows (a name, else a symbol) names the security too.
    const QString folded = ORVSecurityEditorFolded(trimmed);
    for (const auto& security : orderedAllSecurities(*context))
        if (inCurrency(security) && ORVSecurityEditorFolded(security->displayNameLong()) == folded)
            return security;
    return nullptr;
}

void ORVSecurityEditorController::textEdited(const QString& text)
{
    if (!m_field)
        return;
    if (m_delegate && !m_field->isModified() && !m_delegate->editorShouldBeginEditing(this, m_field))
        return;
    m_model->setStringList(securityNamesForPartialWord(text));
    if (!text.isEmpty() && m_model->rowCount() > 0)
        m_completer->complete();
    controlDidSetSelectedSecurity(securityForText(text));
}

void ORVSecurityEditorController::editingEnded()
{
    if (!m_field || !m_field->isModified())
        return;
    if (m_delegate && !m_delegate->editorShouldEndEditing(this, m_field))
        return;
    const auto security = securityForText(m_field->text());
    // Without creation, text that names no security is emptied and reported as none.
    m_field->setText(security ? security->displayNameLong() : QString());
    controlDidSetSelectedSecurity(security);
}

void ORVSecurityEditorController::controlDidSetSelectedSecurity(const SecurityRef& security)
{
    const bool wasInProgress = m_editInProgress;
    m_editInProgress = true;
    m_selectedSecurity = security;
    if (m_delegate)
        m_delegate->editorDidSelectObject(this, security ? orv::variantFromObject(security) : QVariant(), m_field);
    m_editInProgress = wasInProgress;
}

bool ORVSecurityEditorController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const ORVTextEditingCommand command = orvTextEditingCommandForKey(*static_cast<QKeyEvent*>(event));
    switch (command) {
    case ORVTextEditingCommand::MoveUp:
    case ORVTextEditingCommand::MoveDown:
    case ORVTextEditingCommand::MoveToBeginningOfDocument:
    case ORVTextEditingCommand::MoveToEndOfDocument:
        // The whole list, when editing may begin; the key is taken either way.
        if (!m_completer->popup()->isVisible()) {
            if (!m_delegate || m_delegate->editorShouldBeginEditing(this, m_field)) {
                m_field->selectAll();
                m_model->setStringList(securityNamesForPartialWord(QString()));
                m_completer->complete();
            }
            return true;
        }
        return false;
    case ORVTextEditingCommand::InsertTab:
    case ORVTextEditingCommand::InsertBacktab:
    case ORVTextEditingCommand::InsertNewline:
        // Leaving the field closes the list first, so that its editing ends as the key moves on.
        if (m_completer->popup()->isVisible())
            m_completer->popup()->hide();
        return QObject::eventFilter(watched, event);
    default:
        return QObject::eventFilter(watched, event);
    }
}
