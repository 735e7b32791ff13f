#pragma once
// Window and control positions are kept in twips (1/1440 inch); these convert them with the
// screen's resolution.
#include <QGuiApplication>
#include <QScreen>

namespace platform {

inline double TwipsPerPixelX() {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}
inline double TwipsPerPixelY() {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}
inline int TwipsToPixelsX(double twips) { return int(twips / TwipsPerPixelX() + 0.5); }
inline int TwipsToPixelsY(double twips) { return int(twips / TwipsPerPixelY() + 0.5); }
inline double PixelsToTwipsX(int px) { return px * TwipsPerPixelX(); }
inline double PixelsToTwipsY(int px) { return px * TwipsPerPixelY(); }

}  // namespace platform
