#pragma once
/*
 * The record of a picture program's uniform changes between draws. Draws are
 * queued and executed later, so each assignment becomes a step (value before,
 * value after); a batch remembers the step it was queued at and the flush
 * brings the program's uniforms to that step, forwards or backwards, sending
 * each uniform once. No GL here: values go out through a sink.
 */

#include <cstdint>
#include <functional>
#include <vector>

#include "core/render_types.h"

//! Same type and count (1 to 4) and equal components.
bool sameUniformValue(const UniformValue_t& a, const UniformValue_t& b);

class GLUniformSteps
{
public:
    //! Steps kept before the owner must flush its queues and fold them.
    static constexpr size_t c_maxSteps = 4096;

    //! Sends a value of the registered uniform `index` to the program.
    using Sink = std::function<void(int index, const UniformValue_t& value)>;

    //! Records `stored` (the picture's value of uniform `index`) becoming
    //! `value`: folds activated steps first; nothing when equal. The stored
    //! value is updated. False when nothing changed.
    bool assign(int index, UniformValue_t& stored, const UniformValue_t& value, const Sink& sink);

    //! Brings the uniforms to `step` (at most the final one), sending each
    //! changed uniform once.
    void activate(uint16_t step, const Sink& sink);

    //! Brings the uniforms to the final step and forgets the steps.
    void clear(const Sink& sink);

    uint16_t final_step() const { return m_final; }
    uint16_t current_step() const { return m_current; }
    bool activated() const { return m_activated; }
    //! The owner flushes and folds once this many steps are kept.
    bool full() const { return m_steps.size() >= c_maxSteps; }

private:
    struct Step_t
    {
        UniformValue_t before;
        UniformValue_t after;
        int32_t index;
    };
    std::vector<Step_t> m_steps;
    uint16_t m_final = 0;
    uint16_t m_current = 0;
    bool m_activated = false;
};
