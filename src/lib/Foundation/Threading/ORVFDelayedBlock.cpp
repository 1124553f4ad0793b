/*
 * Numbers delayed blocks from an atomic counter, so blocks made concurrently on several threads
 * get different receipts.
 */
#include "Foundation/Threading/ORVFDelayedBlock.h"

#include <atomic>

namespace {
std::atomic<qint64> receiptCounter{0};
}

std::shared_ptr<ORVFDelayedBlock> ORVFDelayedBlock::delayedBlock(std::function<void()> block)
{
    auto delayed = std::make_shared<ORVFDelayedBlock>();
    delayed->setBlock(std::move(block));
    delayed->setReceiptID(++receiptCounter);
    return delayed;
}
