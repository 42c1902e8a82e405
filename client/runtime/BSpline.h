#pragma once
// Samples an open uniform B-spline (Cox-de Boor); the turn arrow uses order 3
// over three control points.
#include <vector>

struct BSplinePoint2 {
    double x = 0;
    double y = 0;
};

using BSplinePointList = std::vector<BSplinePoint2>;

void BuildBSplinePath(int samples, BSplinePointList control, BSplinePointList* out);
int BSplineKnots(int* knots, int n, int t);
double BSplineBasis(int k, int t, const int* knots, double v);
void BSplinePoint(const int* knots, int n, int t, double v, const BSplinePointList& control,
                  BSplinePoint2* out);
void BSplineSample(const BSplinePointList& control, int n, const int* knots, int t, BSplinePoint2* out,
                   int samples);
