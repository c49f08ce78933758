#pragma once
// A temporary asset pack, episode folder and level folder, with pictures whose
// width tells which file a picture entry came from.

#include "support/temp_dir.h"

#include "support/null_platform.h"

#include <gtest/gtest.h>

#include <string>

class GfxFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a real PNG of w by h pixels at a path below the temporary folder.
    void png(const std::string& rel, int w, int h);
    std::string pack(const std::string& rel) const { return tmp.join("pack/" + rel); }

    TestSupport::TempDir tmp;
    NullRender_t render;
};
