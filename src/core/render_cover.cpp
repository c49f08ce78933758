/*
 * Cuts one rectangle out of a list of pieces: overlapped pieces are emptied, their remainders
 * appended, and the list then compacted in place.
 */
#include "core/render_cover.h"

bool coverSubtract(std::vector<CoverRect>& pieces, const CoverRect& c, size_t cap)
{
    if (c.empty())
        return true;
    // Fixed before the loop: the parts appended below already lie outside `c` and need no second
    // visit.
    const size_t n = pieces.size();
    for (size_t i = 0; i < n; i++)
    {
        const CoverRect p = pieces[i];
        const CoverRect in = p.cut(c);
        if (in.empty())
            continue;
        // the bands above and below the overlap, then its left and right
        const CoverRect parts[4] = {{p.x0, p.y0, p.x1, in.y0},
                                    {p.x0, in.y1, p.x1, p.y1},
                                    {p.x0, in.y0, in.x0, in.y1},
                                    {in.x1, in.y0, p.x1, in.y1}};
        pieces[i].x1 = pieces[i].x0; // emptied; swept below
        // Taking (4,4)-(6,6) from (0,0)-(10,10) leaves (0,0)-(10,4), (0,6)-(10,10), (0,4)-(4,6)
        // and (6,4)-(10,6).
        for (const CoverRect& part : parts)
        {
            if (!part.empty())
                pieces.push_back(part);
        }
    }

    // `kept` never passes `i`, so only slots already read are overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < pieces.size(); i++)
    {
        if (!pieces[i].empty())
            pieces[kept++] = pieces[i];
    }
    pieces.resize(kept);
    return pieces.size() <= cap;
}
