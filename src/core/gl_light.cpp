/*
 * Maps the lights of a drawn picture onto the screen and condenses a list of lights into groups.
 * addPictureLights appends to the caller's array at the count it is given and returns the new
 * count, so calls for several pictures can follow one another. coalesceLights works on such an
 * array in place: it sorts, merges boxes and marks repeats, and the count it returns can be
 * smaller. SectionLighting is separate from both and is only put back to its defaults here.
 */
#include "core/gl_light.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "core/picture.h"

GLLightSystem SectionLighting[c_maxSections + 1];

bool GLLight::operator<(const GLLight& o) const
{
    // Compares the same fields as sameGroup, so a sort leaves each group in one unbroken run;
    // depth and position take no part, and their order within a run is unspecified.
    return std::make_tuple(type, color[0], color[2], color[1], color[3], radius) <
           std::make_tuple(o.type, o.color[0], o.color[2], o.color[1], o.color[3], o.radius);
}

bool GLLight::sameGroup(const GLLight& o) const
{
    return type == o.type && std::memcmp(color, o.color, 4) == 0 && radius == o.radius;
}

namespace GLLighting
{

namespace
{

// box edges: pos[0] left, pos[1] top, pos[2] right, pos[3] bottom
enum Edge
{
    L = 0,
    T = 1,
    R = 2,
    B = 3
};

// Merges boxes that touch along one axis. `lo`/`hi` are the edges along the
// merge axis, `a`/`b` the other axis's edges a group shares exactly.
void mergeAlong(std::vector<GLLight>& run, int lo, int hi, int a, int b)
{
    // Puts boxes with identical a and b edges next to each other, since the scan below ends a
    // group at the first difference.
    std::sort(run.begin(), run.end(),
              [a, b](const GLLight& x, const GLLight& y)
              { return x.pos[a] != y.pos[a] ? x.pos[a] < y.pos[a] : x.pos[b] > y.pos[b]; });

    std::vector<GLLight> out;
    size_t g = 0;
    while (g < run.size())
    {
        size_t e = g + 1;
        while (e < run.size() && run[e].pos[a] == run[g].pos[a] && run[e].pos[b] == run[g].pos[b])
            e++;
        std::vector<GLLight> group(run.begin() + static_cast<long>(g), run.begin() + static_cast<long>(e));
        std::sort(group.begin(), group.end(),
                  [lo, hi](const GLLight& x, const GLLight& y)
                  { return x.pos[lo] != y.pos[lo] ? x.pos[lo] < y.pos[lo] : x.pos[hi] > y.pos[hi]; });

        for (size_t q = 0; q < group.size(); q++)
        {
            bool merged = true;
            while (merged)
            {
                merged = false;
                // the first later box that starts at (or just before) where q ends
                for (size_t d = q + 1; d < group.size(); d++)
                {
                    // With q ending at 100, a start at 60 is passed over, 100.05 is joined, and
                    // 130 ends the search, because later starts are no smaller.
                    if (group[d].pos[lo] < group[q].pos[hi] - 0.1f)
                        continue;
                    if (group[d].pos[lo] < group[q].pos[hi] + 0.1f)
                    {
                        // q takes over the far edge, so the search runs again: 0-32, 32-64 and
                        // 64-96 become 0-96 in two merges.
                        group[q].pos[hi] = group[d].pos[hi];
                        group.erase(group.begin() + static_cast<long>(d));
                        merged = true;
                    }
                    break;
                }
            }
        }
        out.insert(out.end(), group.begin(), group.end());
        g = e;
    }
    run.swap(out);
}

bool nearViewport(float x, float y, int vw, int vh)
{
    return x >= -16.0f && x < static_cast<float>(vw) + 16.0f && y >= -16.0f &&
           y < static_cast<float>(vh) + 16.0f;
}

void mapPoint(const Quad_t& q, const SrcRect_t& s, float x, float y, float& ox, float& oy)
{
    // The point becomes fractions u and v of the source, which weight the four corners; a source
    // side of zero length gives 0 instead of a division by zero. x and y are copies, so callers
    // may pass the same variables as output.
    const float sw = s.right - s.left, sh = s.bottom - s.top;
    const float u = sw != 0.0f ? (x - s.left) / sw : 0.0f;
    const float v = sh != 0.0f ? (y - s.top) / sh : 0.0f;
    ox = (1 - u) * (1 - v) * q.tl[0] + u * (1 - v) * q.tr[0] + (1 - u) * v * q.bl[0] + u * v * q.br[0];
    oy = (1 - u) * (1 - v) * q.tl[1] + u * (1 - v) * q.tr[1] + (1 - u) * v * q.bl[1] + u * v * q.br[1];
}

} // namespace

void resetSectionLighting()
{
    for (GLLightSystem& s : SectionLighting)
        s = GLLightSystem();
}

int coalesceLights(GLLight* lights, int count)
{
    if (count <= 0)
        return 0;
    std::sort(lights, lights + count);

    std::vector<GLLight> out;
    out.reserve(static_cast<size_t>(count));
    int i = 0;
    while (i < count)
    {
        int e = i + 1;
        while (e < count && lights[e].sameGroup(lights[i]))
            e++;
        std::vector<GLLight> run(lights + i, lights + e);
        if (lights[i].type == GL_LIGHT_BOX && run.size() > 1)
        {
            // Rows have to form before they can stack: four 32x32 tiles of a 64x64 square become
            // two 64x32 rows, then one box.
            mergeAlong(run, L, R, T, B); // side by side
            mergeAlong(run, T, B, L, R); // one above the other
        }
        for (size_t k = 1; k < run.size(); k++)
            run[k].type = GL_LIGHT_DUPLICATE;
        out.insert(out.end(), run.begin(), run.end());
        i = e;
    }

    // Merging only removes records, so the result fits; entries past the returned count are
    // leftovers.
    std::copy(out.begin(), out.end(), lights);
    return static_cast<int>(out.size());
}

int addPictureLights(GLLight* lights, int count, const GLPictureLightInfo* chain, const Quad_t& quad,
                     const SrcRect_t& src, float depth, int vw, int vh)
{
    for (const GLPictureLightInfo* l = chain; l && count < c_maxLights; l = l->next.get())
    {
        const bool twoPoints = l->type == GL_LIGHT_BAR || l->type == GL_LIGHT_BOX;
        // Point and arc lights are tested by their centre alone; the radius does not keep one
        // whose centre is outside the source.
        float box[4] = {l->pos[0], l->pos[1], l->pos[0], l->pos[1]};
        if (twoPoints)
        {
            box[0] = std::min(l->pos[0], l->pos[2]);
            box[1] = std::min(l->pos[1], l->pos[3]);
            box[2] = std::max(l->pos[0], l->pos[2]);
            box[3] = std::max(l->pos[1], l->pos[3]);
        }
        if (box[0] > src.right || box[2] < src.left || box[1] > src.bottom || box[3] < src.top)
            continue;

        GLLight light;
        light.type = static_cast<uint32_t>(l->type);
        std::memcpy(light.color, l->color, 4);
        light.radius = l->radius;
        std::memcpy(light.pos, l->pos, sizeof(light.pos));
        // Only boxes are clipped; a bar keeps ends outside the source, which mapPoint extrapolates
        // beyond the quad.
        if (l->type == GL_LIGHT_BOX)
        {
            light.pos[0] = std::max(box[0], src.left);
            light.pos[1] = std::max(box[1], src.top);
            light.pos[2] = std::min(box[2], src.right);
            light.pos[3] = std::min(box[3], src.bottom);
        }

        // For an arc, pos[2] and pos[3] are angles and must stay unmapped.
        mapPoint(quad, src, light.pos[0], light.pos[1], light.pos[0], light.pos[1]);
        bool near = nearViewport(light.pos[0], light.pos[1], vw, vh);
        if (twoPoints)
        {
            mapPoint(quad, src, light.pos[2], light.pos[3], light.pos[2], light.pos[3]);
            near = near || nearViewport(light.pos[2], light.pos[3], vw, vh);
        }
        if (!near)
            continue;
        light.depth = depth;
        lights[count++] = light;
    }
    return count;
}

} // namespace GLLighting
