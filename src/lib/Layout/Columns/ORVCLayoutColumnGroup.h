#pragma once
// Columns shared by rows that line their cells up, and the group that computes one width per
// column for a given overall width: fixed columns take their width, fit columns the widest content
// their participants report, percent columns share what is left by weight within their limits.
// Participants are held without being retained; they leave the group before they go away.

#include "Layout/ORVLayoutExport.h"

#include <QList>
#include <QString>

#include <memory>
#include <set>

class ORVCLayoutColumnGroup;

struct ORVCLayoutColumnRange {
    quint64 location = 0;
    quint64 length = 0;
    quint64 end() const { return location + length; }
    bool contains(quint64 index) const { return index >= location && index < location + length; }
    friend bool operator==(const ORVCLayoutColumnRange&, const ORVCLayoutColumnRange&) = default;
};

class ORV_LAYOUT_TESTS_EXPORT ORVCLayoutColumnGroupParticipant {
public:
    virtual ~ORVCLayoutColumnGroupParticipant();
    virtual void columnGroupDidInvalidateColumnWidths(ORVCLayoutColumnGroup* group) = 0;
    // Whether the participant answers the two questions below (rows do).
    virtual bool reportsUsedWidths() const { return false; }
    virtual ORVCLayoutColumnRange columnGroupColumSpanForColumnAtIndex(ORVCLayoutColumnGroup*, quint64 index) { return {index, 0}; }
    virtual double columnGroupUsedWidthForColumnAtIndex(ORVCLayoutColumnGroup*, quint64, double) { return 0; }
    // The width the content of the column's cell needs so as to show whole (an amount), 0 when it
    // may be shortened; a column is never narrower than this for any participant in view.
    virtual double columnGroupWholeWidthForColumnAtIndex(ORVCLayoutColumnGroup*, quint64) { return 0; }
};

class ORV_LAYOUT_EXPORT ORVCLayoutColumn {
public:
    enum Type : qint32 {
        Fixed = 0,
        Percent = 1,
        Fit = 2
    };
    ORVCLayoutColumn(qint32 type = Fixed, double width = 0) : m_type(type), m_width(width) {}

    qint32 type() const { return m_type; }
    void setType(qint32 type) { m_type = type; }
    double width() const { return m_width; }
    void setWidth(double width);
    double minWidth() const { return m_minWidth; }
    void setMinWidth(double width);
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width);
    double computedWidth() const { return m_computedWidth; }
    void setComputedWidth(double width) { m_computedWidth = width; }
    ORVCLayoutColumnGroup* columnGroup() const { return m_columnGroup; }
    void setColumnGroup(ORVCLayoutColumnGroup* group) { m_columnGroup = group; }
    // "fixed" (and any other word), "percent", "fit".
    static qint32 typeForName(const QString& name);

private:
    void invalidateGroup();
    qint32 m_type = Fixed;
    double m_width = 0;
    double m_minWidth = 0;
    double m_maxWidth = 0;
    double m_computedWidth = 0;
    ORVCLayoutColumnGroup* m_columnGroup = nullptr;
};
using ORVCLayoutColumnPtr = std::shared_ptr<ORVCLayoutColumn>;

class ORV_LAYOUT_EXPORT ORVCLayoutColumnGroup {
public:
    ORVCLayoutColumnGroup() = default;
    // Clears the group of its columns.
    ~ORVCLayoutColumnGroup();
    ORVCLayoutColumnGroup(const ORVCLayoutColumnGroup&) = delete;
    ORVCLayoutColumnGroup& operator=(const ORVCLayoutColumnGroup&) = delete;

    // The same padding and a fresh copy of every column; no identifier, no participants.
    static std::shared_ptr<ORVCLayoutColumnGroup> newColumnGroupFromColumnGroup(const ORVCLayoutColumnGroup& group);

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    const QList<ORVCLayoutColumnPtr>& columns() const { return m_columns; }
    void setColumns(const QList<ORVCLayoutColumnPtr>& columns);
    qsizetype columnCount() const { return m_columns.size(); }
    double columnPadding() const { return m_columnPadding; }
    void setColumnPadding(double padding);
    void setDefaultColumnPadding(double padding) { setColumnPadding(padding); }
    double layoutWidth() const { return m_layoutWidth; }
    bool needsWidthLayout() const { return m_needsWidthLayout; }
    // Marks the widths stale and tells every participant once.
    void setNeedsWidthLayout();
    const std::set<quint64>& fitColumns() const { return m_fitColumns; }
    double totalColumnPadding() const;

    void addParticipant(ORVCLayoutColumnGroupParticipant* participant);
    void removeParticipant(ORVCLayoutColumnGroupParticipant* participant);
    const QList<ORVCLayoutColumnGroupParticipant*>& allParticipants() const { return m_allParticipants; }
    void participantDidChangeForColumnRange(ORVCLayoutColumnGroupParticipant* participant, ORVCLayoutColumnRange range);
    // A participant about to be measured (its content may have changed since it was last asked):
    // the widths are computed again when an amount of it would no longer show whole.
    void participantWillMeasure(ORVCLayoutColumnGroupParticipant* participant);

    double paddingForColumnAtIndex(quint64 index) const;
    double widthForColumnIndex(quint64 index, double columnGroupWidth);
    double widthForColumnRange(ORVCLayoutColumnRange range, double columnGroupWidth);
    double startOfColumnAtIndex(quint64 index, double columnGroupWidth);
    bool isVisibleColumnAtIndex(quint64 index, double columnGroupWidth);
    void recomputeColumnWidthsForWidth(double width);

private:
    // The widths for an overall width, computed again only when it or the columns changed.
    void computeWidthsForGroupWidth(double columnGroupWidth);
    double wholeWidthOfParticipant(ORVCLayoutColumnGroupParticipant* participant, quint64 index);
    void widenForParticipant(ORVCLayoutColumnGroupParticipant* participant, ORVCLayoutColumnRange range);

    QString m_identifier;
    QList<ORVCLayoutColumnPtr> m_columns;
    double m_columnPadding = 0;
    double m_layoutWidth = 0;
    bool m_needsWidthLayout = false;
    bool m_everComputed = false;
    std::set<quint64> m_fitColumns;
    QList<double> m_columnStarts; // column i starts at [i]; [count] is the end of the last one
    QList<ORVCLayoutColumnGroupParticipant*> m_allParticipants;
    QList<ORVCLayoutColumnGroupParticipant*> m_activeParticipants;
};
using ORVCLayoutColumnGroupPtr = std::shared_ptr<ORVCLayoutColumnGroup>;
