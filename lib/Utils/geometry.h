/*
 * Plain value types for layout and hit testing, in whole and floating coordinates. The point and
 * rectangle templates carry the shared logic, and Qel_Rect and Qel_RectF add what depends on the
 * coordinate type. Whole numbers convert to doubles implicitly, while the way back must be written
 * out because it drops fractions. Rectangles store their far edges beside the size, so reads and
 * collision tests need no additions, but each change has to update both.
 */
#pragma once

// Small size, point and rectangle records (fonts, renderer, scene helpers).

#include <cstdint>

struct Qel_Size
{
    int32_t width = 0;
    int32_t height = 0;

    Qel_Size() = default;
    Qel_Size(int32_t w, int32_t h) : width(w), height(h) {}

    void setSize(int32_t w, int32_t h)
    {
        width = w;
        height = h;
    }
    void setWidth(int32_t w) { width = w; }
    void setHeight(int32_t h) { height = h; }
    int32_t w() const { return width; }
    int32_t h() const { return height; }
    // Both sides must be zero: a size of 10 by 0 is not null.
    bool isNull() const { return width == 0 && height == 0; }
};

struct Qel_SizeF
{
    double width = 0.0;
    double height = 0.0;

    Qel_SizeF() = default;
    Qel_SizeF(double w, double h) : width(w), height(h) {}
    // Implicit on purpose of use: a double holds each 32-bit integer exactly, so nothing is lost.
    Qel_SizeF(const Qel_Size& s) : width(s.width), height(s.height) {}

    void setSize(double w, double h)
    {
        width = w;
        height = h;
    }
    void setWidth(double w) { width = w; }
    void setHeight(double h) { height = h; }
    double w() const { return width; }
    double h() const { return height; }
    bool isNull() const { return width == 0.0 && height == 0.0; }
};

template <typename T> struct Qel_PointT
{
    T x = 0;
    T y = 0;

    Qel_PointT() = default;
    Qel_PointT(T px, T py) : x(px), y(py) {}
    //! From the other coordinate type; doubles are truncated toward zero.
    template <typename U>
    explicit Qel_PointT(const Qel_PointT<U>& o) : x(static_cast<T>(o.x)), y(static_cast<T>(o.y))
    {
    }

    void setPoint(T px, T py)
    {
        x = px;
        y = py;
    }
    void setX(T px) { x = px; }
    void setY(T py) { y = py; }
    bool isNull() const { return x == 0 && y == 0; }
    // Exact comparison, also for doubles; there is no tolerance for rounding.
    bool operator==(const Qel_PointT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Qel_PointT& o) const { return !(*this == o); }
};

typedef Qel_PointT<int32_t> Qel_Point;
typedef Qel_PointT<double> Qel_PointF;

/**
 * A rectangle kept as left, top, width, height, right and bottom; every setter
 * keeps the six consistent (right = left + width, bottom = top + height).
 */
template <typename T> class Qel_RectT
{
public:
    Qel_RectT() = default;
    // Negative sizes are stored as given and put the right or bottom edge before the left or top
    // one.
    Qel_RectT(T x, T y, T w, T h) : m_x(x), m_y(y), m_w(w), m_h(h), m_r(x + w), m_b(y + h) {}
    Qel_RectT(const Qel_PointT<T>& pos, const Qel_Size& size)
        : Qel_RectT(pos.x, pos.y, static_cast<T>(size.width), static_cast<T>(size.height))
    {
    }
    //! From the other coordinate type; doubles are truncated toward zero, all six values.
    template <typename U>
    explicit Qel_RectT(const Qel_RectT<U>& o)
        : m_x(static_cast<T>(o.left())), m_y(static_cast<T>(o.top())), m_w(static_cast<T>(o.width())),
          m_h(static_cast<T>(o.height())), m_r(static_cast<T>(o.right())), m_b(static_cast<T>(o.bottom()))
    {
    }

    T x() const { return m_x; }
    T y() const { return m_y; }
    T left() const { return m_x; }
    T top() const { return m_y; }
    T width() const { return m_w; }
    T height() const { return m_h; }
    T right() const { return m_r; }
    T bottom() const { return m_b; }

    void setRect(T x, T y, T w, T h)
    {
        m_x = x;
        m_y = y;
        m_w = w;
        m_h = h;
        m_r = x + w;
        m_b = y + h;
    }

    // Moving setters keep the size.
    void setX(T x)
    {
        m_x = x;
        m_r = x + m_w;
    }
    void setY(T y)
    {
        m_y = y;
        m_b = y + m_h;
    }
    void setPos(T x, T y)
    {
        // Moves the whole box, unlike setTopLeft, which keeps the right and bottom edges and so
        // changes the size.
        setX(x);
        setY(y);
    }
    // Goes through setX so that the right edge moves along.
    void addX(T dx) { setX(m_x + dx); }
    void addY(T dy) { setY(m_y + dy); }

    // Edge setters keep the opposite edge.
    void setLeft(T l)
    {
        m_x = l;
        // With left 10 and right 30, setLeft(15) gives width 15. An edge moved past its opposite
        // gives a negative width: setLeft(40) makes it -10.
        m_w = m_r - l;
    }
    void setTop(T t)
    {
        m_y = t;
        m_h = m_b - t;
    }
    void setRight(T r)
    {
        m_r = r;
        m_w = r - m_x;
    }
    void setBottom(T b)
    {
        m_b = b;
        m_h = b - m_y;
    }

    void setWidth(T w)
    {
        m_w = w;
        // The left edge is the fixed one here, so the box grows or shrinks on its right side.
        m_r = m_x + w;
    }
    void setHeight(T h)
    {
        m_h = h;
        m_b = m_y + h;
    }
    void setSize(T w, T h)
    {
        setWidth(w);
        setHeight(h);
    }

    void setTopLeft(T l, T t)
    {
        // Each call touches one axis only, so the order of the two does not matter; the opposite
        // corner stays where it is.
        setLeft(l);
        setTop(t);
    }
    void setTopRight(T r, T t)
    {
        setRight(r);
        setTop(t);
    }
    void setBottomLeft(T l, T b)
    {
        setLeft(l);
        setBottom(b);
    }
    void setBottomRight(T r, T b)
    {
        setRight(r);
        setBottom(b);
    }
    void setTopLeft(const Qel_PointT<T>& p) { setTopLeft(p.x, p.y); }
    void setTopRight(const Qel_PointT<T>& p) { setTopRight(p.x, p.y); }
    void setBottomLeft(const Qel_PointT<T>& p) { setBottomLeft(p.x, p.y); }
    void setBottomRight(const Qel_PointT<T>& p) { setBottomRight(p.x, p.y); }

    Qel_PointT<T> topLeft() const { return Qel_PointT<T>(m_x, m_y); }
    Qel_PointT<T> topRight() const { return Qel_PointT<T>(m_r, m_y); }
    Qel_PointT<T> bottomLeft() const { return Qel_PointT<T>(m_x, m_b); }
    Qel_PointT<T> bottomRight() const { return Qel_PointT<T>(m_r, m_b); }

    // Whole-number boxes truncate the half: left 10 and width 5 give 12, where doubles give 12.5.
    T centerX() const { return m_x + m_w / 2; }
    T centerY() const { return m_y + m_h / 2; }
    Qel_PointT<T> center() const { return Qel_PointT<T>(centerX(), centerY()); }

    Qel_SizeF sizeF() const { return Qel_SizeF(static_cast<double>(m_w), static_cast<double>(m_h)); }

    // Edges count: touching boxes collide.
    bool collidePoint(T px, T py) const { return px >= m_x && px <= m_r && py >= m_y && py <= m_b; }
    // A box from 0 to 10 collides with one that starts at x = 10 and misses one that starts at 11.
    // The test assumes w and h are not negative.
    bool collideRect(T x, T y, T w, T h) const { return !(x > m_r || y > m_b || x + w < m_x || y + h < m_y); }
    bool collideRect(const Qel_RectT& o) const
    {
        // Reads the stored far edges of both boxes, so a setter that left m_r or m_b stale would
        // break collisions.
        return !(o.m_x > m_r || o.m_y > m_b || o.m_r < m_x || o.m_b < m_y);
    }

    bool operator==(const Qel_RectT& o) const
    {
        return m_x == o.m_x && m_y == o.m_y && m_w == o.m_w && m_h == o.m_h && m_r == o.m_r && m_b == o.m_b;
    }
    bool operator!=(const Qel_RectT& o) const { return !(*this == o); }

protected:
    // A default box is all zeros: a single point at the origin, which collidePoint(0, 0) still
    // hits because edges count.
    T m_x = 0;
    T m_y = 0;
    T m_w = 0;
    T m_h = 0;
    T m_r = 0;
    T m_b = 0;
};

class Qel_Rect : public Qel_RectT<int32_t>
{
public:
    using Qel_RectT<int32_t>::Qel_RectT;
    // Needed because default constructors are not inherited and the constructor below suppresses
    // the implicit one.
    Qel_Rect() = default;
    // Explicit, since the conversion drops fractions.
    explicit Qel_Rect(const Qel_RectT<double>& o) : Qel_RectT<int32_t>(o) {}

    Qel_Size size() const { return Qel_Size(m_w, m_h); }
};

class Qel_RectF : public Qel_RectT<double>
{
public:
    using Qel_RectT<double>::Qel_RectT;
    Qel_RectF() = default;
    // Implicit, so a whole-number box can be passed where a Qel_RectF is expected.
    Qel_RectF(const Qel_RectT<int32_t>& o) : Qel_RectT<double>(o) {}

    Qel_SizeF size() const { return Qel_SizeF(m_w, m_h); }

    Qel_RectF withMargin(double m) const { return withMargin(m, m); }
    Qel_RectF withMargin(double mx, double my) const
    {
        // Writes all six fields directly, since setters would recompute one from another midway.
        // The margin goes on both sides: 10 to 30 with mx = 5 becomes 5 to 35, width 20 + 10 = 30.
        // A negative margin shrinks the box.
        Qel_RectF r;
        r.m_x = m_x - mx;
        r.m_y = m_y - my;
        r.m_r = m_r + mx;
        r.m_b = m_b + my;
        r.m_w = m_w + 2 * mx;
        r.m_h = m_h + 2 * my;
        return r;
    }

    //! The boxes overlap by at least dx across and dy down.
    bool collideRectDeep(const Qel_RectF& o, double d) const { return collideRectDeep(o, d, d); }
    // The other box must reach at least dx past this left edge and begin at least dx before this
    // right edge, and likewise down with dy. For this box from 0 to 10 and another from 8 to 20,
    // dx = 2 passes (8 > 8 is false) and dx = 3 fails (8 > 7). Zero depths give the same answer as
    // collideRect.
    bool collideRectDeep(const Qel_RectF& o, double dx, double dy) const
    {
        return !(o.m_r < m_x + dx || o.m_b < m_y + dy || o.m_x > m_r - dx || o.m_y > m_b - dy);
    }
};
