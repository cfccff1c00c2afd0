#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "app/services.h"

namespace {

// A script run's own folder goes when the run ends: its store does not wait for the disk, yet
// every flush reaches the file, which a restart within the run opens again.
TEST(ThrowawayStore, AFlushReachesTheFileForTheNextOpening) {
    std::string pattern = (std::filesystem::temp_directory_path() / "porumea-throwaway-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    std::ostringstream err;
    {
        auto store = porumea::openPreferences(dir, err, true);
        ASSERT_NE(store, nullptr) << err.str();
        store->setString("ステージ", "5");
        EXPECT_TRUE(store->flush());
    }
    auto reopened = porumea::openPreferences(dir, err, true);
    ASSERT_NE(reopened, nullptr) << err.str();
    EXPECT_EQ(reopened->getString("ステージ"), "5");
    reopened.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
