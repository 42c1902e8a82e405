/*
 * Turns control points into samples of a curve, evenly spaced in the parameter rather than in
 * distance. BuildBSplinePath lays out the knots, and BSplineSample walks the parameter, adding up
 * the control points by their basis weights. Throughout, n is the index of the last control point
 * and t the order.
 */
#include "BSpline.h"

#include <cstddef>

// The caller's array needs n + t + 1 entries: n = 2 and t = 3 give 0 0 0 1 1 1.
int BSplineKnots(int* knots, int n, int t) {
    for (int j = 0; j <= n + t; ++j) {
        if (j < t)
            knots[j] = 0;
        else if (j <= n)
            knots[j] = j - t + 1;
        else
            knots[j] = n - t + 2;
    }
    return n + t + 1;
}

double BSplineBasis(int k, int t, const int* u, double v) {
    if (t == 1)
        return u[k] <= v && v < u[k + 1] ? 1.0 : 0.0;
    // Repeated knots would divide by zero, so their term counts as 0.
    bool leftZero = u[k + t - 1] == u[k];
    bool rightZero = u[k + t] == u[k + 1];
    if (leftZero && rightZero)
        return 0.0;
    double left = leftZero ? 0.0 : (v - u[k]) / (u[k + t - 1] - u[k]) * BSplineBasis(k, t - 1, u, v);
    double right =
        rightZero ? 0.0 : (u[k + t] - v) / (u[k + t] - u[k + 1]) * BSplineBasis(k + 1, t - 1, u, v);
    return left + right;
}

void BSplinePoint(const int* u, int n, int t, double v, const BSplinePointList& control, BSplinePoint2* out) {
    out->x = 0;
    out->y = 0;
    for (int k = 0; k <= n; ++k) {
        double b = BSplineBasis(k, t, u, v);
        out->x += b * control[static_cast<size_t>(k)].x;
        out->y += b * control[static_cast<size_t>(k)].y;
    }
}

void BSplineSample(const BSplinePointList& control, int n, const int* u, int t, BSplinePoint2* out,
                   int samples) {
    // Below one sample there is nowhere to write.
    if (samples < 1)
        return;
    if (samples > 1) {
        double increment = static_cast<double>(n - t + 2) / (samples - 1);
        double v = 0;
        for (int i = 0; i <= samples - 2; ++i) {
            BSplinePoint(u, n, t, v, control, &out[i]);
            v += increment;
        }
    }
    // The basis intervals are half open, so every weight is 0 at the end of the range; the last
    // control point is copied instead.
    out[samples - 1] = control[static_cast<size_t>(n)];
}

void BuildBSplinePath(int samples, BSplinePointList control, BSplinePointList* out) {
    if (!out)
        return;
    out->clear();
    if (control.empty() || samples < 1)
        return;
    const int t = 3;
    int n = static_cast<int>(control.size()) - 1;
    std::vector<int> knots(static_cast<size_t>(n + t + 1));
    BSplineKnots(knots.data(), n, t);
    std::vector<BSplinePoint2> points(static_cast<size_t>(samples));
    BSplineSample(control, n, knots.data(), t, points.data(), samples);
    out->assign(points.begin(), points.end());
}
