// A picture program's uniform steps against a recording sink: assignments
// become steps, activation moves forwards and backwards sending each uniform
// once, and folding brings the program to the last values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/opengl/gl_uniform_steps.h"

namespace
{
UniformValue_t f1(float v)
{
    UniformValue_t u;
    u.f[0] = v;
    return u;
}

struct Recorder
{
    std::vector<std::string> sent;
    GLUniformSteps::Sink sink()
    {
        return [this](int index, const UniformValue_t& v)
        { sent.push_back(std::to_string(index) + "=" + std::to_string(static_cast<int>(v.f[0]))); };
    }
};
} // namespace

TEST(GLUniformSteps, ActivationMovesBetweenStepsSendingEachUniformOnce)
{
    GLUniformSteps steps;
    Recorder rec;
    UniformValue_t a = f1(0), b = f1(0);
    // draws queued between these assignments remember the final step at their time
    EXPECT_TRUE(steps.assign(0, a, f1(1), rec.sink())); // step 1: a=1
    EXPECT_TRUE(steps.assign(1, b, f1(5), rec.sink())); // step 2: b=5
    EXPECT_TRUE(steps.assign(0, a, f1(2), rec.sink())); // step 3: a=2
    EXPECT_FALSE(steps.assign(0, a, f1(2), rec.sink())) << "an equal value is no step";
    EXPECT_EQ(steps.final_step(), 3);
    EXPECT_TRUE(rec.sent.empty()) << "nothing reaches the program before the flush";

    struct Case
    {
        uint16_t to;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {3, {"0=2", "1=5"}}, // forward from 0: the latest value of each
        {1, {"1=0", "0=1"}}, // back: the value before the first step undone
        {2, {"1=5"}},        {0, {"0=0", "1=0"}}, {9, {"0=2", "1=5"}}, // past the final step: the final one
    };
    for (const Case& c : cases)
    {
        rec.sent.clear();
        steps.activate(c.to, rec.sink());
        EXPECT_EQ(rec.sent, c.sent) << "to " << c.to;
    }
    EXPECT_EQ(steps.current_step(), 3);
}

TEST(GLUniformSteps, AnAssignmentAfterAFlushFoldsTheStepsFirst)
{
    GLUniformSteps steps;
    Recorder rec;
    UniformValue_t a = f1(0);
    steps.assign(0, a, f1(1), rec.sink());
    steps.assign(0, a, f1(2), rec.sink());
    steps.activate(1, rec.sink()); // the flush drew a batch of step 1
    rec.sent.clear();

    steps.assign(0, a, f1(3), rec.sink());
    EXPECT_EQ(rec.sent, std::vector<std::string>({"0=2"})) << "folded at the final values";
    EXPECT_FALSE(steps.activated());
    EXPECT_EQ(steps.final_step(), 1);
    EXPECT_EQ(a.f[0], 3.0f);

    // the owner folds at the cap, so assignments without draws never grow memory
    GLUniformSteps many;
    UniformValue_t v = f1(0);
    for (int i = 1; i <= static_cast<int>(GLUniformSteps::c_maxSteps); i++)
    {
        many.assign(0, v, f1(static_cast<float>(i)), rec.sink());
        if (many.full())
            many.clear(rec.sink());
    }
    EXPECT_EQ(many.final_step(), 0);
    EXPECT_FALSE(many.full());
}

TEST(GLUniformSteps, ValuesAreEqualOnlyOfTheSameTypeAndCount)
{
    UniformValue_t a = f1(1), b = f1(1);
    EXPECT_TRUE(sameUniformValue(a, b));
    b.count = 2;
    EXPECT_FALSE(sameUniformValue(a, b));
    b = a;
    b.type = 0x1404;
    EXPECT_FALSE(sameUniformValue(a, b));
    a.count = b.count = 0;
    EXPECT_FALSE(sameUniformValue(a, a)) << "no count, no value";
}
