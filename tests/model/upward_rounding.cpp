#include <cfenv>
#include <gtest/gtest.h>

namespace {

// The program sets the upward direction once at start-up; the tests run the model the same way.
class UpwardRounding : public testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(std::fesetround(FE_UPWARD), 0) << "FE_UPWARD is not supported";
    }
    void TearDown() override { std::fesetround(FE_TONEAREST); }
};

[[maybe_unused]] testing::Environment *const Registered
    = testing::AddGlobalTestEnvironment(new UpwardRounding);

} // namespace
