#pragma once
// A closure waiting to run on the main thread, with the receipt under which it can be cancelled.

#include "Foundation/ORVFoundationExport.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class ORV_FOUNDATION_TESTS_EXPORT ORVFDelayedBlock {
public:
    // A new delayed block holding `block` and the process's next receipt (the first is 1).
    static std::shared_ptr<ORVFDelayedBlock> delayedBlock(std::function<void()> block);

    qint64 receiptID() const { return m_receiptID; }
    void setReceiptID(qint64 receiptID) { m_receiptID = receiptID; }
    const std::function<void()>& block() const { return m_block; }
    void setBlock(std::function<void()> block) { m_block = std::move(block); }

private:
    qint64 m_receiptID = 0;
    std::function<void()> m_block;
};
