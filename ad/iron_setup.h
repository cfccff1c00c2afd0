#pragma once

namespace com::quorbel::ad {

// The opening of an iron attachment's build, the same for interstitials and videos: logs and
// sets up the SDK once per attachment class; false (logged) when that class did it already.
bool beginIronBuild(bool alreadySetUp);

}  // namespace com::quorbel::ad
