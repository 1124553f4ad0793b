#pragma once
// The grip of a pane: dragging it drags the item the pane shows. The widget knows nothing of items:
// its data source names the types (in order), gives the drag image with the point that sits under
// the pointer, and produces each type's data only when a receiver asks for it.
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <functional>

class QDrag;
class ORVDisplayableItemDragWidget;

class ORVDisplayableItemDragWidgetDataSource {
public:
    virtual ~ORVDisplayableItemDragWidgetDataSource() = default;
    virtual QStringList dragTypesForDisplayableItemDragWidget(ORVDisplayableItemDragWidget* widget) = 0;
    // A null image for none; `anchorPoint`, when given, receives the image's point under the pointer.
    virtual QImage dragImageForDisplayableItemDragWidget(ORVDisplayableItemDragWidget* widget, QPointF* anchorPoint) = 0;
    // The data of one type, asked for during the drag; empty for none.
    virtual QByteArray provideDataForType(const QString& type) = 0;
};

// Pasteboard data produced on demand: the formats are fixed at the start, each format's data is
// asked of the data source the first time a receiver reads it.
class ORVDisplayableItemLazyMimeData : public QMimeData {
    Q_OBJECT
public:
    using Provider = std::function<QByteArray(const QString& type)>;
    ORVDisplayableItemLazyMimeData(QStringList types, Provider provider);

    QStringList formats() const override;
    bool hasFormat(const QString& type) const override;
    // How many times data were produced (each type once).
    int productions() const { return m_productions; }

protected:
    QVariant retrieveData(const QString& type, QMetaType preferredType) const override;

private:
    QStringList m_types;
    Provider m_provider;
    mutable QHash<QString, QByteArray> m_produced;
    mutable int m_productions = 0;
};

class ORVDisplayableItemDragWidget : public QWidget {
    Q_OBJECT
public:
    explicit ORVDisplayableItemDragWidget(QWidget* parent = nullptr);

    ORVDisplayableItemDragWidgetDataSource* dragDataSource() const { return m_dataSource; }
    void setDragDataSource(ORVDisplayableItemDragWidgetDataSource* source) { m_dataSource = source; }

    // The drag a press starts (null without data source or types): the lazy data, the data
    // source's image with its anchor as hot spot (else a picture of the widget from its corner).
    QDrag* makeDrag();

    QSize sizeHint() const override { return QSize(16, 16); }
    QSize minimumSizeHint() const override { return QSize(16, 16); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ORVDisplayableItemDragWidgetDataSource* m_dataSource = nullptr;
};
