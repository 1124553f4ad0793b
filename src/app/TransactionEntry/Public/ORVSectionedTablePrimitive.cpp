/*
 * Hosts one inner layout table inside a stack primitive and keeps the section templates and
 * floating flags itself, so they outlast the inner table. A layout pass triggers loading,
 * loadRowLayout installs the table and hands it the templates, and losing the container unloads it
 * all again. The loaded flag steers this cycle: while it is false, a layout pass tries to load and
 * unloading does nothing. User-defaults notices are observed separately and reach the subclass
 * through the event loop.
 */
#include "TransactionEntry/Public/ORVSectionedTablePrimitive.h"

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include "platform/KeyValueCoding.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Returned by reference so that the setter can assign the one shared pointer; null stands for the
// default centre.
orv::NotificationCenter*& sectionedTableDefaultsCenter()
{
    static orv::NotificationCenter* center = nullptr;
    return center;
}

} // namespace

// Asks the table's container about the table itself, which skips the table as owner. A table
// outside any container gives null; once the link back is cleared or expired, the base class
// answers.
orv::ObjectRef ORVSectionedTableTransientPrimitiveContainer::ownerForPrimitive(ORVCLayoutPrimitive* primitive)
{
    if (const auto table = sectionedTable()) {
        const auto container = table->container();
        return container ? container->ownerForPrimitive(table.get()) : nullptr;
    }
    return ORVCLayoutTransientPrimitiveContainer::ownerForPrimitive(primitive);
}

ORVSectionedTablePrimitive::~ORVSectionedTablePrimitive()
{
    stopObservingUserDefaults();
}

// Affects only tables that start observing afterwards; those already observing stay with the
// centre they registered with. The pointer is not owned.
void ORVSectionedTablePrimitive::setUserDefaultsNotificationCenter(orv::NotificationCenter* center)
{
    sectionedTableDefaultsCenter() = center;
}

std::shared_ptr<ORVSectionedTablePrimitive> ORVSectionedTablePrimitive::sectionedSelf()
{
    return std::static_pointer_cast<ORVSectionedTablePrimitive>(sharedPrimitive());
}

// ---- Section templates ----

void ORVSectionedTablePrimitive::setSectionHeaderPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    // Compares with the kept copy, so handing back what the getter returned does nothing, while
    // passing the original template again makes a fresh copy. Null always goes through and clears
    // the template.
    if (primitive && primitive == m_sectionHeaderPrimitive)
        return;
    m_sectionHeaderPrimitive = primitive ? primitive->copy() : nullptr;
    applySectionTemplates();
}

void ORVSectionedTablePrimitive::setSectionFooterPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    if (primitive && primitive == m_sectionFooterPrimitive)
        return;
    m_sectionFooterPrimitive = primitive ? primitive->copy() : nullptr;
    applySectionTemplates();
}

void ORVSectionedTablePrimitive::setFloatSectionHeader(bool flag)
{
    if (flag == m_floatSectionHeader)
        return;
    m_floatSectionHeader = flag;
    // Without an inner table the flag is just remembered; applySectionTemplates passes it on after
    // loading.
    if (const auto table = innerTable())
        table->setFloatHeader(flag);
}

void ORVSectionedTablePrimitive::setFloatSectionFooter(bool flag)
{
    if (flag == m_floatSectionFooter)
        return;
    m_floatSectionFooter = flag;
    if (const auto table = innerTable())
        table->setFloatFooter(flag);
}

// Called both by the template setters and after loading, so templates may be set before or after
// the row layout is read. Without an inner table it does nothing.
void ORVSectionedTablePrimitive::applySectionTemplates()
{
    const auto table = innerTable();
    if (!table)
        return;
    const auto self = sectionedSelf();
    const auto containerFor = [this, &self](std::shared_ptr<ORVSectionedTableTransientPrimitiveContainer>& held) {
        // A container is made once and reused for later templates; it gets its link to this table
        // before the inner table receives it, so owner lookups can already follow it.
        if (!held) {
            held = makeSectionContainer();
            held->setSectionedTable(self);
        }
        return held;
    };
    if (m_sectionHeaderPrimitive) {
        table->setHeaderContainer(containerFor(m_sectionHeaderContainer));
        table->setHeaderPrimitive(m_sectionHeaderPrimitive);
        table->setFloatHeader(m_floatSectionHeader);
    } else {
        table->setHeaderPrimitive(nullptr);
    }
    if (m_sectionFooterPrimitive) {
        table->setFooterContainer(containerFor(m_sectionFooterContainer));
        table->setFooterPrimitive(m_sectionFooterPrimitive);
        table->setFloatFooter(m_floatSectionFooter);
    } else {
        table->setFooterPrimitive(nullptr);
    }
}

void ORVSectionedTablePrimitive::releaseSectionTemplates()
{
    if (const auto table = innerTable()) {
        table->setHeaderPrimitive(nullptr);
        table->setFooterPrimitive(nullptr);
    }
    // The containers lose their way back to this table and go.
    for (auto* held : {&m_sectionHeaderContainer, &m_sectionFooterContainer}) {
        if (*held)
            (*held)->setSectionedTable(nullptr);
        held->reset();
    }
}

// Clears the copy's containers because a shared one would lead back to the source table. With the
// loaded flag false, the copy reads a row layout of its own at its next layout pass.
void ORVSectionedTablePrimitive::copySectionTemplatesTo(ORVSectionedTablePrimitive& copy) const
{
    copy.m_sectionHeaderContainer.reset();
    copy.m_sectionFooterContainer.reset();
    copy.m_loaded = false;
    copy.m_sectionHeaderPrimitive = m_sectionHeaderPrimitive ? m_sectionHeaderPrimitive->copy() : nullptr;
    copy.m_sectionFooterPrimitive = m_sectionFooterPrimitive ? m_sectionFooterPrimitive->copy() : nullptr;
    copy.m_floatSectionHeader = m_floatSectionHeader;
    copy.m_floatSectionFooter = m_floatSectionFooter;
}

// ---- Row layout ----

ORVCLayoutPrimitivePtr ORVSectionedTablePrimitive::RowLayout::primitiveNamed(const QString& name) const
{
    return std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(objects.value(name)));
}

// Every failure returns before the stack is touched, so its present children stay. Success does
// not set the loaded flag: that is left to the caller, through setLoaded.
std::optional<ORVSectionedTablePrimitive::RowLayout>
ORVSectionedTablePrimitive::loadRowLayout(const QString& path, const QString& tableName, const QString& headerName)
{
    if (path.isEmpty())
        return std::nullopt;
    ORVCLayoutXMLBuilder builder;
    orv::Error error;
    auto objects = builder.parseContentsOfFile(path, &error);
    if (!objects)
        return std::nullopt;
    // The objects go in first with no table, since primitiveNamed looks the table up among them.
    RowLayout layout{std::move(*objects), nullptr};
    layout.table = std::dynamic_pointer_cast<ORVMLayoutTablePrimitive>(layout.primitiveNamed(tableName));
    if (!layout.table)
        return std::nullopt;
    if (const auto header = layout.primitiveNamed(headerName)) {
        setHeaderPrimitive(header);
        setFloatHeader(true);
    }
    setPrimitives({layout.table});
    // If innerTable() already answers the new table, configuring it again is skipped. Otherwise it
    // is configured here, ahead of applySectionTemplates, which works on whatever innerTable()
    // returns.
    if (innerTable() != layout.table)
        configurePrimitive(layout.table.get(), 0);
    applySectionTemplates();
    return layout;
}

void ORVSectionedTablePrimitive::unloadPrimitivesIfNeeded()
{
    if (!m_loaded)
        return;
    // Comes before the children are emptied, because the templates are taken off through
    // innerTable(). The kept template copies remain, so a later load applies them again.
    releaseSectionTemplates();
    setHeaderPrimitive(nullptr);
    setFooterPrimitive(nullptr);
    setSeparatorPrimitive(nullptr);
    setPrimitives({});
    m_loaded = false;
    stopObservingUserDefaults();
}

// ---- Layout machinery ----

void ORVSectionedTablePrimitive::layoutAtFramePoint(QPointF point)
{
    // Loading comes before the base class lays out, and resizing is requested only in the pass
    // where loading succeeds, so new rows are measured in that same pass.
    if (!m_loaded) {
        loadPrimitivesIfNeeded();
        if (m_loaded)
            setNeedsResizing(true);
    }
    ORVCLayoutStackPrimitive::layoutAtFramePoint(point);
}

void ORVSectionedTablePrimitive::containerDidChangePrimitiveOwner()
{
    ORVCLayoutStackPrimitive::containerDidChangePrimitiveOwner();
    // Moving to another container keeps the row layout; only having no container at all unloads
    // it.
    if (!container())
        unloadPrimitivesIfNeeded();
}

orv::ObjectRef ORVSectionedTablePrimitive::ownerForPrimitive(ORVCLayoutPrimitive* primitive)
{
    // Without this case the table would name itself as its own owner.
    if (primitive == this)
        return ORVCLayoutStackPrimitive::ownerForPrimitive(primitive);
    return shared_from_this();
}

// With no owner, or one that does not configure primitives, the cast gives null and the row is
// left as it is.
void ORVSectionedTablePrimitive::configureRowPrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* owner = dynamic_cast<ORVCLayoutPrimitiveConfiguring*>(primitiveOwner().get()))
        owner->configurePrimitive(primitive, environment);
}

void ORVSectionedTablePrimitive::deconfigureRowPrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* owner = dynamic_cast<ORVCLayoutPrimitiveConfiguring*>(primitiveOwner().get()))
        owner->deconfigurePrimitive(primitive, environment);
}

// ---- User defaults ----

void ORVSectionedTablePrimitive::startObservingUserDefaults()
{
    // A valid token means an observer is registered, so repeated calls do not add a second one.
    if (m_userDefaultsToken.isValid())
        return;
    orv::NotificationCenter* center = sectionedTableDefaultsCenter();
    // Remembered so that removal goes to the centre that issued the token, even if the shared
    // centre has been changed since.
    m_observedCenter = center ? center : &orv::NotificationCenter::defaultCenter();
    // Held weakly so that the observer does not keep the table alive, and a call still queued when
    // the table is destroyed does nothing.
    std::weak_ptr<ORVSectionedTablePrimitive> weakSelf = sectionedSelf();
    m_userDefaultsToken =
        m_observedCenter->addObserver(orv::UserDefaults::DidChangeNotification, nullptr, [weakSelf](const orv::Notification&) {
            // Defaults may change on any thread; the table is the main thread's.
            QTimer::singleShot(0, QCoreApplication::instance(), [weakSelf] {
                if (const auto self = weakSelf.lock())
                    self->userDefaultsChanged();
            });
        });
}

// May be called repeatedly, as unloading and then the destructor do. A notice already queued can
// still reach userDefaultsChanged afterwards while the table lives.
void ORVSectionedTablePrimitive::stopObservingUserDefaults()
{
    if (m_observedCenter && m_userDefaultsToken.isValid())
        m_observedCenter->removeObserver(m_userDefaultsToken);
    m_userDefaultsToken = {};
    m_observedCenter = nullptr;
}
