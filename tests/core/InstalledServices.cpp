// The services a program installs for core at start-up, installed for the whole test run.
#include "platform/FileReplacement.h"

#include <gtest/gtest.h>

namespace {
class InstalledServices : public ::testing::Environment {
public:
    void SetUp() override { InstallPlatformFileReplacement(); }
};

[[maybe_unused]] const auto* const Registered = ::testing::AddGlobalTestEnvironment(new InstalledServices);
}  // namespace
