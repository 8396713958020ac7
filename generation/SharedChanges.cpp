/*
 * Runs each keyed change at most once, holding the mutex that lock() hands out. A change that
 * throws is not recorded, so a later run tries it again.
 */
#include "generation/SharedChanges.h"

namespace kumba {

void SharedChanges::once(const QByteArray& key, const std::function<void()>& change) {
    std::lock_guard guard(mutex_);
    if (made_.contains(key)) return;
    change();
    made_.insert(key);
}

bool SharedChanges::made(const QByteArray& key) {
    std::lock_guard guard(mutex_);
    return made_.contains(key);
}

}  // namespace kumba
