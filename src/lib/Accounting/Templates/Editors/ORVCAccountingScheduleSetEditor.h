#pragma once
// The editing model of a scheduled transaction: an observable facade over one checked-out
// schedule set and its template (account, amount with its sign, currency, type, the schedules
// and one line editor per template line). Committing or discarding the set is the template
// context extension's business.
//
// The schedule set itself is not observable, so the editor follows its template: the lists
// are kept current by observing the template and after the editor's own commands, and
// hasEffectiveEndDate is read afresh on each access.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Templates/Editors/ORVCAccountingLineItemTemplateEditor.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "platform/KeyValueCoding.h"

#include <QList>

#include <memory>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingPrimaryAccount;

class ORV_ACCOUNTING_EXPORT ORVCAccountingScheduleSetEditor : public orv::KeyValueCoding, public orv::KeyValueObserver {
public:
    using ScheduleRef = ORVCAccountingScheduleSet::ScheduleRef;
    using TemplateRef = ORVCAccountingScheduleSet::TemplateRef;
    using AccountRef = std::shared_ptr<ORVCAccountingPrimaryAccount>;
    using CurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;
    using TypeRef = std::shared_ptr<ORVCAccountingTransactionType>;
    using Amount = std::optional<orv::Decimal>;

    static std::shared_ptr<ORVCAccountingScheduleSetEditor>
    scheduleSetEditorInContext(const std::shared_ptr<ORVCAccountingContext>& context, const ORVCAccountingScheduleSetRef& scheduleSet);
    ORVCAccountingScheduleSetEditor() = default;
    ~ORVCAccountingScheduleSetEditor() override;
    ORVCAccountingScheduleSetEditor(const ORVCAccountingScheduleSetEditor&) = delete;
    ORVCAccountingScheduleSetEditor& operator=(const ORVCAccountingScheduleSetEditor&) = delete;
    QString className() const override { return QStringLiteral("ORVCAccountingScheduleSetEditor"); }

    void beginEditing() {}
    void endEditing() {}
    const std::shared_ptr<ORVCAccountingContext>& context() const { return m_context; }
    void setContext(const std::shared_ptr<ORVCAccountingContext>& context) { m_context = context; }
    const std::shared_ptr<ORVCAccountingAccountBase>& category() const { return m_category; }
    void setCategory(const std::shared_ptr<ORVCAccountingAccountBase>& category) { m_category = category; }
    const ORVCAccountingScheduleSetRef& scheduleSet() const { return m_scheduleSet; }
    void setScheduleSet(const ORVCAccountingScheduleSetRef& scheduleSet);
    const AccountRef& defaultAccount() const { return m_defaultAccount; }

    const QList<ScheduleRef>& orderedScheduledTemplateSelectors() const { return m_orderedScheduledTemplateSelectors; }
    const QList<ORVCAccountingLineItemTemplateEditorRef>& lineItems() const { return m_lineItems; }

    AccountRef account() const;
    [[nodiscard]] bool setAccount(const AccountRef& account, orv::Error* error = nullptr);
    // An absent account becomes the account the set had when it was given to the editor.
    [[nodiscard]] bool validateAccount(QVariant& account, orv::Error* error) const;
    bool hasEffectiveEndDate() const;
    bool negateAmounts() const;
    void setNegateAmounts(bool negate) { m_negateAmountsFlag = negate; }
    Amount transactionAmount() const;
    CurrencyRef transactionCurrency() const;
    void setTransactionCurrency(const CurrencyRef& currency);
    bool canEditTransactionCurrency() const;
    TypeRef transactionType() const;
    void setTransactionType(const TypeRef& type);
    TemplateRef transactionTemplate() const;
    [[nodiscard]] bool setTransactionTemplate(const TemplateRef& transactionTemplate, orv::Error* error = nullptr);

    ScheduleRef addNewScheduledTemplateSelector(orv::Error* error = nullptr);
    [[nodiscard]] bool deleteScheduledTemplateSelector(const ScheduleRef& schedule, orv::Error* error = nullptr);
    ORVCAccountingLineItemTemplateEditor::LineRef addNewLineItemTemplate();
    [[nodiscard]] bool deleteLineItemTemplate(const ORVCAccountingLineItemTemplateEditor::LineRef& line, orv::Error* error = nullptr);

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding* object, const orv::KeyValueChange& change,
                                void* context) override;

private:
    void observeTemplate(const TemplateRef& transactionTemplate);
    void followLineItems();
    void followSchedules();

    bool m_negateAmountsFlag = false;
    std::shared_ptr<ORVCAccountingContext> m_context;
    std::shared_ptr<ORVCAccountingAccountBase> m_category;
    ORVCAccountingScheduleSetRef m_scheduleSet;
    TemplateRef m_observedTemplate;
    QList<ScheduleRef> m_orderedScheduledTemplateSelectors;
    QList<ORVCAccountingLineItemTemplateEditorRef> m_lineItems;
    AccountRef m_defaultAccount;
};

using ORVCAccountingScheduleSetEditorRef = std::shared_ptr<ORVCAccountingScheduleSetEditor>;

// Whether the schedule is the only one of its template, and whether it is the last.
ORV_ACCOUNTING_TESTS_EXPORT bool orvcScheduleIsOnlyOneSchedule(const ORVCAccountingScheduleSetEditor::ScheduleRef& schedule);
ORV_ACCOUNTING_TESTS_EXPORT bool orvcScheduleIsLastSchedule(const ORVCAccountingScheduleSetEditor::ScheduleRef& schedule);
