// Plane geometry of the free quadrilaterals: line intersections, distances from a line, and the
// projective corner weights that map a texture onto a quadrilateral.
#pragma once

#include <array>

namespace display {

struct Point {
    float x = 0, y = 0;
};

// The crossing of the line through a and b with the line through c and d into `out` (when
// given); false for parallel lines.
bool LineIntersection(Point* out, Point a, Point b, Point c, Point d);
// The distance of p from the line through a and b, signed by the side; 0 when a and b coincide.
float LineSignedDistance(Point a, Point b, Point p);
float LineDistance(Point a, Point b, Point p);
// Weights for the corners top-left, top-right, bottom-left, bottom-right: each corner's distance
// from the line through the vanishing point of the top and bottom edges and the crossing of the
// diagonals. All 1 when no such line exists, or when a weight is not above 1e-6 or not finite.
std::array<float, 4> QuadCornerWeights(const std::array<Point, 4>& corners);

}  // namespace display
