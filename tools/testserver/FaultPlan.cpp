#include "FaultPlan.h"

namespace server {
void FaultPlan::Set(Fault fault) {
    std::lock_guard lock(mutex_);
    if (fault.count > 0) {
        fault_ = std::move(fault);
    } else {
        fault_.reset();
    }
}

void FaultPlan::Clear() {
    std::lock_guard lock(mutex_);
    fault_.reset();
}

std::optional<Fault> FaultPlan::Take() {
    std::lock_guard lock(mutex_);
    if (!fault_) return std::nullopt;
    Fault taken = *fault_;
    if (--fault_->count <= 0) fault_.reset();
    return taken;
}
std::optional<Fault> FaultPlan::TakeFor(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        if (!fault_ || (!fault_->path.empty() && fault_->path != path)) return std::nullopt;
    }
    return Take();
}
}  // namespace server
