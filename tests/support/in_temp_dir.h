// A test fixture that runs in a temporary folder of its own, so that the
// programs can be given short image names.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "test_image.h"

class InTempDir : public ::testing::Test {
protected:
    InTempDir() : home_(std::filesystem::current_path()) { std::filesystem::current_path(dir.path()); }
    ~InTempDir() override { std::filesystem::current_path(home_); }

    TempDir dir;

private:
    std::filesystem::path home_;
};
