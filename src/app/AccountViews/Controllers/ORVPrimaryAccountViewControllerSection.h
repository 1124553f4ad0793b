#pragma once
// What the account page shows in its aspect container: the register (index 0), the statements
// (1) and the summary (2). The page attaches an aspect (its page set, its primitive put into the
// container) and detaches it again; it refreshes only the aspect it shows, hands every aspect its
// share of the item's and the stored properties when an item is loaded, and stores what each
// aspect answers. The aspect configures the page's primitives it cares for (environment 0 the
// screen, 1 a printed copy) and, as a responder, takes the page's commands it handles itself.
#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"
#include "MacOSSupport/Actions/ORVMResponder.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCLayoutPrimitive;
class ORVPrimaryAccountLineItemFilter;
class ORVPrimaryAccountViewController;
namespace orv {
class Operation;
}

// The summary a page makes for an account, by the account's subtype.
enum class ORVPrimaryAccountSummaryKind {
    Bank,
    Investment,
    Loan,
    CreditCard
};

// The keys under which each aspect's properties travel in an account item and in the page's
// stored preferences.
inline const QString ORVPrimaryAccountDisplayableItemAspectSummaryPropertiesKey =
    QStringLiteral("ORVPrimaryAccountDisplayableItemAspectSummaryPropertyiesKey");

class ORVPrimaryAccountViewControllerAspect : public QObject, public ORVCLayoutPrimitiveConfiguring, public ORVMResponder {
    Q_OBJECT
public:
    explicit ORVPrimaryAccountViewControllerAspect(QObject* parent = nullptr) : QObject(parent) {}

    // Starts a new transaction in this aspect, of the type with that unique id (the account's
    // default when empty); true when one was started.
    virtual bool insertNewTransaction(const QString& transactionTypeID) = 0;
    virtual QString displayableItemAspectPropertiesKey() const = 0;
    // Applies what an item or the stored preferences carry for this aspect (none: nothing).
    virtual void configureFromDisplayableItemAspectProperties(const std::optional<QVariantMap>& properties) = 0;
    // What to store for the aspect; none stores nothing.
    virtual std::optional<QVariantMap> displayableItemAspectProperties() = 0;
    // Recomputes from the page's read-only context; none drops the aspect's data.
    virtual void refreshDataWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) = 0;

    ORVPrimaryAccountViewController* accountViewController() const { return m_accountViewController; }
    virtual void setAccountViewController(ORVPrimaryAccountViewController* page) { m_accountViewController = page; }
    // The root primitive of the aspect's view (built on first use by aspects that bring their own).
    virtual std::shared_ptr<ORVCLayoutPrimitive> aspectPrimitive() { return m_aspectPrimitive; }
    virtual void setAspectPrimitive(const std::shared_ptr<ORVCLayoutPrimitive>& primitive) { m_aspectPrimitive = primitive; }
    bool printing() const { return m_printing; }
    void setPrinting(bool printing) { m_printing = printing; }

    void configurePrimitive(ORVCLayoutPrimitive*, qint64) override {}
    void deconfigurePrimitive(ORVCLayoutPrimitive*, qint64) override {}

    // The register's filter and grouping (the register aspect takes them; the others ignore them).
    virtual void setLineItemPredicate(const std::shared_ptr<const ORVPrimaryAccountLineItemFilter>&) {}
    virtual void setShowResolveGrouping(bool) {}
    // What the window snapshot lists of the aspect (the rows in view).
    virtual QStringList snapshotLines() { return {}; }

protected:
    std::shared_ptr<ORVCLayoutPrimitive> m_aspectPrimitive;

private:
    QPointer<ORVPrimaryAccountViewController> m_accountViewController;
    bool m_printing = false;
};

// What every summary above the register has in common: it inserts no transaction and keeps its
// place in the displayable item under the summary key, with nothing stored there.
class ORVPrimaryAccountViewControllerSummaryAspect : public ORVPrimaryAccountViewControllerAspect {
    Q_OBJECT
public:
    using ORVPrimaryAccountViewControllerAspect::ORVPrimaryAccountViewControllerAspect;
    bool insertNewTransaction(const QString&) override { return false; }
    QString displayableItemAspectPropertiesKey() const override { return ORVPrimaryAccountDisplayableItemAspectSummaryPropertiesKey; }
    void configureFromDisplayableItemAspectProperties(const std::optional<QVariantMap>&) override {}
    std::optional<QVariantMap> displayableItemAspectProperties() override { return std::nullopt; }

protected:
    // Cancels the summary's run in progress, if any (a refresh, the aspect going away).
    void cancelCurrentRun();
    // The start of a refresh: cancels the run in progress and answers the page to refresh for;
    // null without a context or a page, and then there is nothing to run.
    ORVPrimaryAccountViewController* cancelRunAndPageToRefresh(const std::shared_ptr<ORVCAccountingContext>& context);
    // Makes the operation the run in progress and queues it among the page's calculations.
    void startRun(ORVPrimaryAccountViewController& page, const std::shared_ptr<orv::Operation>& operation);

private:
    std::shared_ptr<orv::Operation> m_currentOperation;
};

// An empty summary slot (the layout's placeholder) that stores nothing and inserts nothing; no
// page makes it since every summary kind has its aspect.
class ORVPrimaryAccountViewControllerPlainSummaryAspect : public ORVPrimaryAccountViewControllerSummaryAspect {
    Q_OBJECT
public:
    explicit ORVPrimaryAccountViewControllerPlainSummaryAspect(QObject* parent = nullptr);
    void refreshDataWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) override;
    std::shared_ptr<ORVCLayoutPrimitive> aspectPrimitive() override;
    // How often it was refreshed with a context (tests).
    int refreshCount() const { return m_refreshCount; }
    ORVPrimaryAccountSummaryKind summaryKind() const { return m_summaryKind; }
    void setSummaryKind(ORVPrimaryAccountSummaryKind kind) { m_summaryKind = kind; }
    QStringList snapshotLines() override;

private:
    int m_refreshCount = 0;
    ORVPrimaryAccountSummaryKind m_summaryKind = ORVPrimaryAccountSummaryKind::Investment;
};
