#include "display/geometry.h"

#include <cmath>

#include "base/convert.h"

namespace display {

bool LineIntersection(Point* out, Point a, Point b, Point c, Point d) {
    const double denominator = (double(d.y) - c.y) * (double(b.x) - a.x) - (double(d.x) - c.x) * (double(b.y) - a.y);
    if (denominator == 0) return false;
    const double t =
        ((double(d.y) - c.y) * (double(c.x) - a.x) - (double(d.x) - c.x) * (double(c.y) - a.y)) / denominator;
    if (out) *out = {base::StoreFloat(a.x + t * (double(b.x) - a.x)), base::StoreFloat(a.y + t * (double(b.y) - a.y))};
    return true;
}

// A line of no length has no side: 0 rather than the division by zero.
float LineSignedDistance(Point a, Point b, Point p) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return 0;
    return base::StoreFloat((dy * (double(p.x) - a.x) - dx * (double(p.y) - a.y)) / length);
}

float LineDistance(Point a, Point b, Point p) { return std::fabs(LineSignedDistance(a, b, p)); }

std::array<float, 4> QuadCornerWeights(const std::array<Point, 4>& corners) {
    const auto& [tl, tr, bl, br] = corners;
    Point v, c;
    const bool hasV = LineIntersection(&v, tl, tr, br, bl);
    const bool hasC = LineIntersection(&c, tl, br, tr, bl);
    constexpr std::array<float, 4> kFlat = {1, 1, 1, 1};
    Point a, b;
    if (hasV && hasC) {
        a = v, b = c;
    } else if (hasV) {
        a = v, b = {base::StoreFloat(double(v.x) + br.x - tl.x), base::StoreFloat(double(v.y) + br.y - tl.y)};
    } else if (hasC) {
        a = c, b = {base::StoreFloat(double(c.x) + tr.x - tl.x), base::StoreFloat(double(c.y) + tr.y - tl.y)};
    } else {
        return kFlat;
    }
    // A reference line of no length (the crossings coincide, or a corner sits on another) gives
    // no weights: the quadrilateral is mapped affinely.
    if (a.x == b.x && a.y == b.y) return kFlat;
    std::array<float, 4> weights;
    for (size_t i = 0; i < 4; ++i) {
        weights[i] = LineDistance(a, b, corners[i]);
        if (!(weights[i] > 1e-6f) || !std::isfinite(weights[i])) return kFlat;
    }
    return weights;
}

}  // namespace display
