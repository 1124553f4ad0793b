#pragma once
// A view controller whose represented object has a type: it takes and answers a `Represented*`
// instead of a QVariant, so handing it the wrong object does not compile. The object is held
// weakly (it is a QObject: a document, a presenter); the base's QVariant holds the same object for
// code that reads it by key. It is the application's view-controller base otherwise (a calculation
// container).
#include "Shell/Public/ORVViewController.h"

#include <QPointer>

#include <type_traits>

template <class Represented>
class ORVRepresentingViewController : public ORVViewController {
public:
    using ORVViewController::ORVViewController;

    Represented* representedObject() const { return m_represented; }
    // Calls representedObjectDidChange, as the base does.
    void setRepresentedObject(Represented* object)
    {
        static_assert(std::is_base_of_v<QObject, Represented>, "a represented object is a QObject");
        m_represented = object;
        ORVMViewController::setRepresentedObject(QVariant::fromValue(static_cast<QObject*>(object)));
    }

private:
    QPointer<Represented> m_represented;
};
