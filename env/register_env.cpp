/*
 * Enters six component types in the shared registry under fixed names; it has to run before scene
 * data that uses one of these names is built into nodes.
 */
#include "env/register_env.h"

#include "env/game_env.h"
#include "env/game_sound.h"
#include "env/object_pool.h"
#include "env/xml_loader.h"
#include "framework/game_stat.h"
#include "framework/save_notice.h"
#include "platform/core/component_registry.h"

namespace com::quorbel::adv {

void registerEnvComponents() {
    auto& r = plat::ComponentRegistry::instance();
    r.add<GameEnv>("GameEnv");
    r.add<GameStat>("GameStat");
    r.add<SaveNotice>("SaveNotice");
    r.add<XmlLoader>("XmlLoader");
    r.add<ObjectPool>("ObjectPool");
    r.add<GameSound>("GameSound");
}

}  // namespace com::quorbel::adv
