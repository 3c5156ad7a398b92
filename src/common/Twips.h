#pragma once
// Window places and sizes are given in twips; the screen has 15 twips per pixel.
#include <QRect>
#include <QSize>
#include <QtMath>

constexpr int TwipsPerPixel = 15;

inline int twips(int t) { return qRound(double(t) / TwipsPerPixel); }
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}
inline QSize twipsSize(int width, int height) { return QSize(twips(width), twips(height)); }
