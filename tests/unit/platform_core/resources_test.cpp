/*
 * Checks how a picture path without extension is turned into a file below the assets folder, and
 * what loading gives when there is no such file. The fixture builds a small folder tree in a
 * temporary directory and points the resources at it; the tests then look up paths, register known
 * names, or set the folder anew to have it read again.
 */
#include "platform/core/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    // One byte of content will do, since loading these files does not need a real picture in them.
    // outside.png lies beside the assets folder, not in it, as a target for paths that climb out.
    ResourcesTest() {
        fs::create_directories(assets_.path() / "assets/Images/Deep");
        for (const char* f : {"Images/both.png", "Images/both.jpg", "Images/photo.jpg", "Images/Deep/bare", "top.png"})
            std::ofstream(assets_.path() / "assets" / f) << "x";
        std::ofstream(assets_.path() / "outside.png") << "x";
        r_.setAssetsDir((assets_.path() / "assets").string());
    }

    std::string inAssets(const std::string& f) const { return (assets_.path() / "assets" / f).string(); }

    // Declared before r_, so the directory is made first and outlives the object that reads from
    // it.
    porumea::test::TempDir assets_{"porumea-resources"};
    plat::Resources r_;
};

TEST_F(ResourcesTest, FindsArtByPathWithPngFirstThenJpgThenTheBareName) {
    struct Case {
        const char* path;
        const char* file;  // null: no art
    };
    // "Images/both" exists as png and jpg, so it shows the order of preference. "Images" does
    // exist, but as a folder, which is no art. An absolute path has its own row because joining
    // one to a folder with the filesystem library drops the folder altogether.
    const Case cases[] = {
        {"Images/both", "Images/both.png"}, {"Images/photo", "Images/photo.jpg"},
        {"Images/Deep/bare", "Images/Deep/bare"}, {"top", "top.png"},
        {"Images/missing", nullptr}, {"Images", nullptr},
        // Never outside the folder, though the file is there.
        {"../outside", nullptr}, {"Images/../../outside", nullptr}, {"/etc/hostname", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        auto art = r_.artFile(c.path);
        if (c.file) EXPECT_EQ(art, inAssets(c.file)) << c.path;
        else EXPECT_FALSE(art) << c.path << " gave " << art.value_or("");
    }
}

TEST_F(ResourcesTest, APictureWithoutArtIsAPlaceholderWhenKnownAndNothingOtherwise) {
    auto art = r_.load("Images/photo");
    ASSERT_TRUE(art);
    EXPECT_FALSE(art->placeholder);
    EXPECT_FALSE(r_.load("Images/unknown"));
    // Registering the name is what turns the empty result into a placeholder; no file is made, and
    // exists then answers true as well.
    r_.addKnown("Images/unknown");
    auto known = r_.load("Images/unknown");
    ASSERT_TRUE(known);
    EXPECT_TRUE(known->placeholder);
    EXPECT_TRUE(r_.exists("Images/unknown"));
}

// The folder is read once; pointing at it again reads what it holds now.
TEST_F(ResourcesTest, TheFolderIsReadAgainWhenItIsSetAgain) {
    // This miss makes sure the folder has been read before the new file appears.
    EXPECT_FALSE(r_.artFile("Images/late"));
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // disk before the next lookup.
    std::ofstream(assets_.path() / "assets/Images/late.png") << "x";
    EXPECT_FALSE(r_.artFile("Images/late"));
    r_.setAssetsDir((assets_.path() / "assets").string());
    EXPECT_EQ(r_.artFile("Images/late"), inAssets("Images/late.png"));
}

TEST_F(ResourcesTest, AMissingFolderHasNoArt) {
    r_.setAssetsDir((assets_.path() / "nowhere").string());
    // "top" was found in the folder set before, so this also shows that nothing of the old listing
    // is kept.
    EXPECT_FALSE(r_.artFile("top"));
    EXPECT_FALSE(r_.load("top"));
}

}  // namespace
