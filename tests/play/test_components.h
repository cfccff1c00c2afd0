#pragma once

namespace porumea::testkit {

// Components only test scenes use: TapProbe (a button that logs "tapped NAME (N)", and may play
// a sound or bring a view on screen) and TestView (a panel the loader lays out as a view).
void registerTestComponents();

}  // namespace porumea::testkit
