#pragma once
// The display currency of the document's context as last read, kept on that context until
// something that can change it happens. Every view controller's calculation environment asks
// whether the document is ready, and the answer needs the display currency: read each time, it
// meant a hop onto the context's queue (waiting behind whatever runs there) for the store
// attributes and a fetch of the currency by its code.
//
// The document drops the kept answer (`forget`) when the store is saved (objects or attributes,
// by any context of the engine), when the objects of its context change (a save merged, a reset,
// an edit in it), when a child stages attributes into its context, and when it stages the choice
// itself. A new engine brings a new context and with it a new, empty memo.
//
// Any thread may forget; a read overtaken by a forget is answered but not kept.
#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class ORVDocumentDisplayCurrency {
public:
    // The memo kept on the context (made on first use).
    static std::shared_ptr<ORVDocumentDisplayCurrency> of(ORVCAccountingContext& context)
    {
        static std::mutex making;
        std::lock_guard guard(making);
        const QString key = QStringLiteral("ORVDocumentDisplayCurrency");
        if (auto kept = std::static_pointer_cast<ORVDocumentDisplayCurrency>(context.attachedObject(key)))
            return kept;
        auto made = std::make_shared<ORVDocumentDisplayCurrency>();
        context.setAttachedObject(key, made);
        return made;
    }

    // The unique id of the context's display currency (null when it has none): the kept one, or
    // read on the context's queue.
    QString identifier(ORVCAccountingContext& context)
    {
        quint64 generation = 0;
        {
            std::lock_guard guard(m_lock);
            if (m_identifier)
                return *m_identifier;
            generation = m_generation;
        }
        QString identifier;
        context.performBlockAndWait([&] {
            if (const auto currency = ORVAccountingContextUIState::displayCurrency(context))
                identifier = currency->uniqueId();
        });
        std::lock_guard guard(m_lock);
        if (generation == m_generation)
            m_identifier = identifier;
        return identifier;
    }

    void forget()
    {
        std::lock_guard guard(m_lock);
        m_identifier.reset();
        ++m_generation;
    }

private:
    std::mutex m_lock;
    std::optional<QString> m_identifier;
    quint64 m_generation = 0;
};
