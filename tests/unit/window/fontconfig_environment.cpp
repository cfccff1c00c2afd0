#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

namespace {

// fontconfig keeps its configuration for the whole process; handing it back at the end keeps
// the leak checker's report to what the tests themselves leave.
class FontconfigEnvironment : public ::testing::Environment {
public:
    void TearDown() override { FcFini(); }
};

[[maybe_unused]] ::testing::Environment* const kFontconfig =
    ::testing::AddGlobalTestEnvironment(new FontconfigEnvironment);

}  // namespace
