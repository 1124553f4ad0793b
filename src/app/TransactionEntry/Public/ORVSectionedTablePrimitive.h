#pragma once
// What the register and the template table share: a stack primitive holding one layout table
// read from a row layout, with section header and footer templates handed to that table (with
// containers whose owner is the table's owner), floating headers and footers, a row layout that
// is read again at every layout pass until it loads and let go when the primitive leaves its
// container, and the user-defaults notices that make it read the pictures default again.
// Main thread only.
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Containers/ORVCLayoutTransientPrimitiveContainer.h"
#include "MacOSSupport/Actions/ORVMResponder.h"

#include "platform/NotificationCenter.h"

#include <QHash>
#include <QVariant>

#include <memory>
#include <optional>

class ORVMLayoutTablePrimitive;
class ORVSectionedTablePrimitive;

// The holder of a table's section header and footer primitives inside its inner table: their
// owner is the table's owner (the page), not the table.
class ORVSectionedTableTransientPrimitiveContainer : public ORVCLayoutTransientPrimitiveContainer {
public:
    std::shared_ptr<ORVSectionedTablePrimitive> sectionedTable() const { return m_table.lock(); }
    void setSectionedTable(const std::shared_ptr<ORVSectionedTablePrimitive>& table) { m_table = table; }
    orv::ObjectRef ownerForPrimitive(ORVCLayoutPrimitive* primitive) override;

private:
    std::weak_ptr<ORVSectionedTablePrimitive> m_table;
};

class ORVSectionedTablePrimitive : public ORVCLayoutStackPrimitive,
                                   public ORVCLayoutPrimitiveConfiguring,
                                   public ORVCLayoutConfigurablePrimitive,
                                   public ORVMResponder {
public:
    ~ORVSectionedTablePrimitive() override;

    // The centre whose user-defaults notices make tables read the pictures default again (the
    // default centre unless set).
    static void setUserDefaultsNotificationCenter(orv::NotificationCenter* center);

    // ---- Section templates (copies are kept; none removes them) ----
    const ORVCLayoutPrimitivePtr& sectionHeaderPrimitive() const { return m_sectionHeaderPrimitive; }
    void setSectionHeaderPrimitive(const ORVCLayoutPrimitivePtr& primitive);
    const ORVCLayoutPrimitivePtr& sectionFooterPrimitive() const { return m_sectionFooterPrimitive; }
    void setSectionFooterPrimitive(const ORVCLayoutPrimitivePtr& primitive);
    bool floatSectionHeader() const { return m_floatSectionHeader; }
    void setFloatSectionHeader(bool flag);
    bool floatSectionFooter() const { return m_floatSectionFooter; }
    void setFloatSectionFooter(bool flag);

    // ---- Row layout ----
    bool loaded() const { return m_loaded; }
    // The inner layout table (none until the row layout is read).
    virtual std::shared_ptr<ORVMLayoutTablePrimitive> innerTable() const = 0;
    virtual void loadPrimitivesIfNeeded() = 0;
    // Lets the row layout go (the table, its header and section templates); read again when next needed.
    virtual void unloadPrimitivesIfNeeded();

    // ---- Layout machinery ----
    // A row layout that could not be read is tried again at every pass; once read, it is measured.
    void layoutAtFramePoint(QPointF point) override;
    void containerDidChangePrimitiveOwner() override;
    // The table owns what its rows bind to; the table itself belongs to its container's owner.
    orv::ObjectRef ownerForPrimitive(ORVCLayoutPrimitive* primitive) override;

protected:
    // A row layout read from its file: the primitives it names and its table.
    struct RowLayout {
        QHash<QString, QVariant> objects;
        std::shared_ptr<ORVMLayoutTablePrimitive> table;
        // The primitive of that name; none when the layout has none.
        ORVCLayoutPrimitivePtr primitiveNamed(const QString& name) const;
    };
    // Reads the row layout at `path`: its table (`tableName`) becomes this primitive's only child,
    // configured, with the section templates; its header (`headerName`), when it has one, this
    // primitive's floating header. None when the file is missing, unreadable or holds no such table
    // (the next layout pass tries again).
    std::optional<RowLayout> loadRowLayout(const QString& path, const QString& tableName, const QString& headerName);
    void setLoaded(bool loaded) { m_loaded = loaded; }
    // Hands the section header and footer to the inner table, with containers made on first use.
    void applySectionTemplates();
    // Takes the section templates off the inner table and lets the containers go (unloading).
    void releaseSectionTemplates();
    // A copy keeps its own section templates and floating (it hands them only to the inner table
    // it is configured with, never to the on-screen table it was copied from).
    void copySectionTemplatesTo(ORVSectionedTablePrimitive& copy) const;
    // The table's owner configures the primitives of the rows.
    void configureRowPrimitive(ORVCLayoutPrimitive* primitive, qint64 environment);
    void deconfigureRowPrimitive(ORVCLayoutPrimitive* primitive, qint64 environment);
    // The container kind of a subclass's section templates.
    virtual std::shared_ptr<ORVSectionedTableTransientPrimitiveContainer> makeSectionContainer() const = 0;
    void startObservingUserDefaults();
    void stopObservingUserDefaults();
    // A user default changed (on the main thread).
    virtual void userDefaultsChanged() = 0;

private:
    std::shared_ptr<ORVSectionedTablePrimitive> sectionedSelf();

    ORVCLayoutPrimitivePtr m_sectionHeaderPrimitive;
    ORVCLayoutPrimitivePtr m_sectionFooterPrimitive;
    bool m_floatSectionHeader = false;
    bool m_floatSectionFooter = false;
    std::shared_ptr<ORVSectionedTableTransientPrimitiveContainer> m_sectionHeaderContainer;
    std::shared_ptr<ORVSectionedTableTransientPrimitiveContainer> m_sectionFooterContainer;
    bool m_loaded = false;
    orv::NotificationCenter* m_observedCenter = nullptr;
    orv::NotificationCenter::Token m_userDefaultsToken;
};
