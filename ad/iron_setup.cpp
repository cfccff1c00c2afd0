/*
 * Runs the opening steps of an iron build and tells the caller whether to go on. The flag is only
 * read here, so the caller has to set it once its own initialisation is done.
 */
#include "ad/iron_setup.h"

#include "platform/ads/iron.h"
#include "platform/core/log.h"

namespace com::quorbel::ad {

bool beginIronBuild(bool alreadySetUp) {
    using plat::Log;
    namespace iron = plat::ads::iron;
    if (alreadySetUp) {
        Log::info("Ironのセットアップはすでに行われています。buildはキャンセルされました");
        return false;
    }
    Log::info("Iron Build Start");
    iron::IronSource::setClientSideCallbacks(true);
    Log::info("Iron advertiserId=" + iron::IronSource::getAdvertiserId());
    iron::IronSource::validateIntegration();
    Log::info("Iron engine version=" + iron::IronSource::pluginVersion());
    return true;
}

}  // namespace com::quorbel::ad
