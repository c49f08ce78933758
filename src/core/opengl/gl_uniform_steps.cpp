/*
 * Moves a program's uniforms back and forth along a list of recorded changes. assign() appends a
 * step, activate() walks from m_current to the wanted step, and clear() goes to the end and
 * empties the list. m_final counts the recorded steps, and m_current is the step whose values the
 * program holds.
 */
#include "core/opengl/gl_uniform_steps.h"

#include <algorithm>
#include <cstring>

#include "Logger/logger.h"

bool sameUniformValue(const UniformValue_t& a, const UniformValue_t& b)
{
    // A count outside 1 to 4 compares unequal, so assign() records it even when nothing changed.
    if (a.type != b.type || a.count != b.count || a.count < 1 || a.count > 4)
        return false;
    for (int c = 0; c < a.count; c++)
    {
        if (a.type == 0x1406 ? a.f[c] != b.f[c] : a.i[c] != b.i[c])
            return false;
    }
    return true;
}

bool GLUniformSteps::assign(int index, UniformValue_t& stored, const UniformValue_t& value, const Sink& sink)
{
    if (m_activated)
        clear(sink);
    if (sameUniformValue(stored, value))
        return false;
    m_steps.push_back({stored, value, index});
    m_final++;
    stored = value;
    return true;
}

void GLUniformSteps::activate(uint16_t step, const Sink& sink)
{
    m_activated = true;
    if (step > m_final)
    {
        pLogWarning("GLProgramObject: requested to activate uniform state that has not yet been set");
        step = m_final;
    }

    std::vector<int32_t> sent;
    // The first step met for a uniform wins, which fixes the direction of the loops: after changes
    // 1 to 2 to 3, going back sends 1, going forward sends 3.
    auto once = [&sent](int32_t index)
    {
        if (std::find(sent.begin(), sent.end(), index) != sent.end())
            return false;
        sent.push_back(index);
        return true;
    };

    if (step < m_current)
    {
        // back: each uniform takes its value before the first step undone
        for (uint16_t s = step; s < m_current; s++)
        {
            const Step_t& st = m_steps[s];
            if (once(st.index))
                sink(st.index, st.before);
        }
    }
    else if (step > m_current)
    {
        // forward: each uniform takes its value after the last step done
        for (int s = step - 1; s >= m_current; s--)
        {
            const Step_t& st = m_steps[static_cast<size_t>(s)];
            if (once(st.index))
                sink(st.index, st.after);
        }
    }
    m_current = step;
}

void GLUniformSteps::clear(const Sink& sink)
{
    // Reads the steps, so it has to run before they are dropped.
    activate(m_final, sink);
    m_steps.clear();
    m_activated = false;
    m_final = 0;
    m_current = 0;
}
