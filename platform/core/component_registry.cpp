/*
 * Holds the one process-wide registry and builds components by type name, giving null for an
 * unknown name.
 */
#include "platform/core/component_registry.h"

namespace plat {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry r;
    return r;
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view type) const {
    auto it = factories_.find(type);
    if (it == factories_.end()) return nullptr;
    return it->second();
}

}  // namespace plat
