/*
 * Draws the program's pictures at run time with QPainter: a splash picture sized by its caller,
 * and toolbar icons. The splash places every shape and font as a fraction of the given width and
 * height. Each toolbar picture is drawn on a 32-unit grid that is scaled to the pixel size asked
 * for. ToolbarIcon draws every picture at two sizes, once as drawn and once greyed. The greyed
 * copy is made by recolouring the drawn pixmap pixel by pixel.
 */
#include "shell/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

// Every position is a fraction of w or h, so any size works; at 400×200 the title font is int(200
// × 0.22) = 44 pixels.
QPixmap SplashPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(18, 52, 96));
    sky.setColorAt(1, QColor(36, 118, 140));
    p.fillRect(pm.rect(), sky);

    // A house outline with a ruler: interior design and renovation.
    QPen line(QColor(255, 255, 255, 70), 3);
    p.setPen(line);
    const QPointF roof[] = {{w * 0.06, h * 0.62}, {w * 0.22, h * 0.30}, {w * 0.38, h * 0.62}};
    p.drawPolyline(roof, 3);
    p.drawRect(QRectF(w * 0.09, h * 0.62, w * 0.26, h * 0.28));
    p.drawRect(QRectF(w * 0.19, h * 0.72, w * 0.06, h * 0.18));
    p.setPen(QPen(QColor(255, 210, 90, 170), 2));
    p.drawLine(QPointF(w * 0.04, h * 0.94), QPointF(w * 0.96, h * 0.94));
    // The ruler has 25 ticks, 0.92w / 24 apart (about 15.3 px at w = 400); every fourth one
    // reaches up to 0.90h instead of 0.92h.
    for (int i = 0; i <= 24; ++i) {
        const qreal x = w * 0.04 + i * (w * 0.92 / 24);
        p.drawLine(QPointF(x, h * 0.94), QPointF(x, h * (i % 4 == 0 ? 0.90 : 0.92)));
    }

    QFont title = p.font();
    title.setPixelSize(int(h * 0.22));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(w * 0.40, h * 0.12, w * 0.58, h * 0.28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Vosk III"));
    QFont sub = p.font();
    sub.setPixelSize(int(h * 0.10));
    sub.setBold(false);
    p.setFont(sub);
    p.setPen(QColor(255, 230, 160));
    p.drawText(QRectF(w * 0.40, h * 0.40, w * 0.58, h * 0.14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("維斯克 III  報價管理"));

    // The 2-pixel pen centred one pixel in keeps the whole frame inside the pixmap.
    p.setPen(QPen(QColor(8, 28, 56), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    return pm;
}

namespace {

// Head of radius 0.22s centred on (x, y) and a shoulder shape 0.84s wide from y + 0.28s down to y
// + 0.80s, filled without outline; Customers at s = 26, y = 9 ends at 29.8, inside the 32 grid.
void drawPerson(QPainter &p, qreal x, qreal y, qreal s, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(x, y), s * 0.22, s * 0.22);
    QPainterPath body;
    body.moveTo(x - s * 0.42, y + s * 0.80);
    body.quadTo(x - s * 0.42, y + s * 0.28, x, y + s * 0.28);
    body.quadTo(x + s * 0.42, y + s * 0.28, x + s * 0.42, y + s * 0.80);
    body.closeSubpath();
    p.drawPath(body);
}

// The pixmap starts transparent so that what no shape covers stays see-through; scaling by size /
// 32 (0.75 at 24 px) lets every case use the same 32-unit coordinates.
QPixmap drawPicture(ToolbarPicture picture, int size, bool disabled)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    const QColor ink(40, 40, 48);
    QPen pen(ink, 1.6);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);

    switch (picture) {
    case ToolbarPicture::Quotation:
        p.setPen(pen);
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(QRectF(7, 3, 18, 26));
        p.setPen(QPen(QColor(60, 110, 200), 1.6));
        for (int y = 9; y <= 21; y += 4)
            p.drawLine(QPointF(10, y), QPointF(22, y));
        p.setPen(QPen(QColor(200, 60, 40), 2));
        p.drawText(QRectF(14, 20, 10, 9), Qt::AlignCenter, QStringLiteral("$"));
        break;
    case ToolbarPicture::Customers:
        drawPerson(p, 16, 9, 26, QColor(40, 120, 200));
        break;
    case ToolbarPicture::Vendors:
        p.setPen(pen);
        p.setBrush(QColor(230, 150, 40));
        p.drawRect(QRectF(3, 10, 17, 12));
        p.setBrush(QColor(240, 190, 90));
        p.drawPolygon(QPolygonF({QPointF(20, 13), QPointF(26, 13), QPointF(29, 17), QPointF(29, 22), QPointF(20, 22)}));
        p.setBrush(ink);
        p.drawEllipse(QPointF(9, 24), 3, 3);
        p.drawEllipse(QPointF(24, 24), 3, 3);
        break;
    case ToolbarPicture::Staff:
        drawPerson(p, 11, 10, 20, QColor(60, 150, 90));
        drawPerson(p, 21, 10, 20, QColor(40, 110, 70));
        break;
    case ToolbarPicture::Vocabulary:
        p.setPen(pen);
        p.setBrush(QColor(170, 60, 60));
        p.drawRect(QRectF(6, 4, 20, 24));
        p.setBrush(QColor(250, 245, 230));
        p.drawRect(QRectF(9, 7, 14, 18));
        p.setPen(QPen(ink, 1.2));
        for (int y = 11; y <= 21; y += 3)
            p.drawLine(QPointF(11, y), QPointF(21, y));
        break;
    case ToolbarPicture::Settings: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 110, 130));
        QPainterPath gear;
        // Eight 6×6 teeth, each reaching 7 to 13 units above the centre, are turned in 45° steps
        // about (16, 16); simplified() merges them with the disc of radius 9 into one outline.
        for (int i = 0; i < 8; ++i) {
            QPainterPath tooth;
            tooth.addRect(QRectF(-3, -13, 6, 6));
            gear.addPath(QTransform().translate(16, 16).rotate(i * 45).map(tooth));
        }
        gear.addEllipse(QPointF(16, 16), 9, 9);
        p.drawPath(gear.simplified());
        p.setBrush(QColor(235, 235, 240));
        p.drawEllipse(QPointF(16, 16), 4, 4);
        break;
    }
    case ToolbarPicture::Exit:
        p.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree: starting at 120° and spanning 300° leaves a
        // 60° gap at the top, where the vertical stroke goes.
        p.drawArc(QRectF(6, 7, 20, 20), 120 * 16, 300 * 16);
        p.drawLine(QPointF(16, 4), QPointF(16, 16));
        break;
    case ToolbarPicture::Hide:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 90, 160));
        p.drawPolygon(QPolygonF({QPointF(16, 6), QPointF(27, 18), QPointF(5, 18)}));
        p.drawRect(QRectF(5, 22, 22, 4));
        break;
    }
    // The painter is ended before the pixmap is read back as an image.
    p.end();
    if (disabled) {
        QImage img = pm.toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Grey runs from 150 to 235 and alpha is halved; the ink colour (40, 40, 48) has
                // qGray 41 and becomes 150 + 13 = 163.
                const int g = 150 + qGray(c.rgb()) / 3;
                img.setPixelColor(x, y, QColor(g, g, g, c.alpha() / 2));
            }
        return QPixmap::fromImage(img);
    }
    return pm;
}

} // namespace

QIcon ToolbarIcon(ToolbarPicture picture)
{
    QIcon icon;
    // Both states are added at 24 and 32 pixels, and QIcon chooses among them by the size it is
    // shown at.
    for (int size : {24, 32}) {
        icon.addPixmap(drawPicture(picture, size, false), QIcon::Normal);
        icon.addPixmap(drawPicture(picture, size, true), QIcon::Disabled);
    }
    return icon;
}
