#pragma once
// The page of a feature whose own page has not arrived yet: it says which item is selected (its
// display name from the presenter registry) and that it has no page of its own. The item's type
// is kept for tests and diagnostics, never shown: it is an internal identifier.
#include "SourceList/Public/ORVDisplayableItemPlainContentViewController.h"

#include <QLabel>
#include <QPointer>

class ORVDisplayableItemPlaceholderViewController : public ORVDisplayableItemPlainContentViewController {
    Q_OBJECT
public:
    explicit ORVDisplayableItemPlaceholderViewController(QObject* parent = nullptr);

    QString shownName() const;
    QString shownType() const;

protected:
    QWidget* loadView() override;
    void representedObjectDidChange() override;
    void viewWillAppear() override;

private:
    void showItem();

    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_noticeLabel;
    QString m_shownType;
};
