// Draws the program's pictures and icons and writes them into a directory (by default the source
// tree's resources/). The outputs are committed, so that building the program or its package
// needs no tool; run this by hand after changing a picture.

#include "tools/bmp_writer.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QVector>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>

namespace {

const QColor Black(0, 0, 0);
const QColor Light(236, 250, 238); // white with a touch of green
const QColor Green(40, 170, 80);
const QColor FieldTop(150, 150, 150);
const QColor FieldBottom(104, 104, 104);
const QColor Red(200, 36, 28);

// The "64" in blocky strokes on a 14 x 12 grid: a thin accent line on row 0, the digits on rows
// 2 to 11, two units of stroke, outer corners cut at 45 degrees. Whole units keep the 16-pixel
// icon crisp at one pixel per unit.
QPainterPath Digits()
{
    const auto shape = [](std::initializer_list<QPointF> points, double dx) {
        QPolygonF polygon;
        for (const QPointF &p : points)
            polygon << p + QPointF(dx, 2);
        polygon << polygon.first();
        QPainterPath path;
        path.addPolygon(polygon);
        return path;
    };
    const double c = 2;
    QPainterPath six = shape({ { c, 0 }, { 6, 0 }, { 6, 2 }, { 2, 2 }, { 2, 4 }, { 6, 4 },
                                 { 6, 10 - c }, { 6 - c, 10 }, { 0, 10 }, { 0, c } },
        0);
    six = six.subtracted(shape({ { 2, 6 }, { 4, 6 }, { 4, 8 }, { 2, 8 } }, 0));
    const QPainterPath four
        = shape({ { c, 0 }, { 2, 0 }, { 2, 4 }, { 4, 4 }, { 4, 0 }, { 6, 0 }, { 6, 10 - c },
                    { 6 - c, 10 }, { 4, 10 }, { 4, 6 }, { 0, 6 }, { 0, c } },
            8);
    return six.united(four);
}

// The badge: black square, accent line, light digits, `unit` pixels to a grid unit. The digits'
// grid sits one unit in from the sides and two from the top and bottom of a 16-unit square.
QImage DrawBadge(int size, int unit)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((size - 14 * unit) / 2, (size - 12 * unit) / 2);
    painter.fillRect(QRectF(0, 0, 14 * unit, (unit + 1) / 2), Green);
    painter.scale(unit, unit);
    painter.fillPath(Digits(), Light);
    return image;
}

QString SvgNumber(double value)
{
    return QString::number(value, 'g', 10);
}

// The badge as a scalable picture: the same path on the 16-unit square, with the accent line
// half a unit high as in the even-unit pixel sizes.
QByteArray DrawScalableBadge()
{
    const QPainterPath digits = Digits();
    QString data;
    for (int i = 0; i < digits.elementCount(); ++i) {
        const QPainterPath::Element element = digits.elementAt(i);
        if (element.isMoveTo() && i > 0)
            data += QStringLiteral("Z ");
        // The boolean operations on polygons leave straight lines only.
        data += element.isMoveTo() ? QStringLiteral("M") : QStringLiteral("L");
        data += SvgNumber(element.x) + QLatin1Char(' ') + SvgNumber(element.y) + QLatin1Char(' ');
    }
    data += QLatin1Char('Z');
    const QString fillRule = digits.fillRule() == Qt::OddEvenFill ? QStringLiteral("evenodd")
                                                                  : QStringLiteral("nonzero");
    const QString svg
        = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
                         "viewBox=\"0 0 16 16\">\n"
                         "  <rect width=\"16\" height=\"16\" fill=\"%1\"/>\n"
                         "  <rect x=\"1\" y=\"2\" width=\"14\" height=\"0.5\" fill=\"%2\"/>\n"
                         "  <path transform=\"translate(1 2)\" fill=\"%3\" fill-rule=\"%4\"\n"
                         "        d=\"%5\"/>\n"
                         "</svg>\n")
              .arg(Black.name(), Green.name(), Light.name(), fillRule, data);
    return svg.toUtf8();
}

QFont Font(const QString &family, int pixelSize, QFont::Weight weight)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (QFontInfo(font).family() != family)
        std::fprintf(stderr, "warning: font %s not found, using %s\n", qPrintable(family),
            qPrintable(QFontInfo(font).family()));
    return font;
}

// Draws a line of text squeezed into the given width: the glyphs are hinted at their natural
// size first, so the rows of the letters stay sharp and only the columns blur.
void DrawSqueezedText(QPainter &painter, const QString &text, const QFont &font,
    const QColor &colour, const QRectF &target)
{
    const QFontMetrics metrics(font);
    QImage line(
        metrics.horizontalAdvance(text), metrics.height(), QImage::Format_ARGB32_Premultiplied);
    line.fill(Qt::transparent);
    QPainter linePainter(&line);
    linePainter.setFont(font);
    linePainter.setPen(colour);
    linePainter.drawText(0, metrics.ascent(), text);
    linePainter.end();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(target.left(), target.top(), target.width(), line.height()), line);
    painter.restore();
}

QImage DrawWordMark()
{
    QImage image(48, 48, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient field(0, 0, 0, 48);
    field.setColorAt(0, FieldTop);
    field.setColorAt(1, FieldBottom);
    painter.fillRect(image.rect(), field);
    painter.fillRect(QRectF(0, 0, 48, 1), FieldTop.lighter(120));
    painter.fillRect(QRectF(0, 47, 48, 1), FieldBottom.darker(130));

    const QString family = QStringLiteral("Liberation Sans");
    const QFont word = Font(family, 15, QFont::Bold);
    const QString name = QStringLiteral("Tarnel");
    const QPointF origin((48 - QFontMetricsF(word).horizontalAdvance(name)) / 2, 24);
    painter.setFont(word);
    painter.setPen(QColor(64, 64, 64));
    painter.drawText(origin + QPointF(1, 1), name);
    painter.setPen(Qt::white);
    painter.drawText(origin, name);
    painter.fillRect(QRectF(2, 27, 44, 1), Red);
    DrawSqueezedText(painter, QStringLiteral("HARDWARE TOOLS"), Font(family, 6, QFont::Bold),
        QColor(232, 232, 232), QRectF(2, 29, 44, 0));
    return image;
}

QColor Mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
        a.greenF() + (b.greenF() - a.greenF()) * t, a.blueF() + (b.blueF() - a.blueF()) * t);
}

// Appends the steps strictly between a and b, or with an end when asked.
void Ramp(
    QVector<QRgb> &palette, const QColor &a, const QColor &b, int steps, bool withA, bool withB)
{
    for (int i = withA ? 0 : 1; i <= (withB ? steps : steps - 1); ++i)
        palette.append(Mix(a, b, double(i) / steps).rgb());
}

// 32 colours: 16 from black to light, 8 from black to green, 8 from green to light: the blends
// that the badge's edges hold.
QVector<QRgb> BadgePalette()
{
    QVector<QRgb> palette;
    Ramp(palette, Black, Light, 15, true, true);
    Ramp(palette, Black, Green, 8, false, true);
    Ramp(palette, Green, Light, 9, false, false);
    return palette;
}

// 256 colours: 240 greys and 16 steps from the field's grey to the accent.
QVector<QRgb> WordMarkPalette()
{
    QVector<QRgb> palette;
    for (int i = 0; i < 240; ++i) {
        const int v = qRound(i * 255.0 / 239);
        palette.append(qRgb(v, v, v));
    }
    Ramp(palette, QColor(126, 126, 126), Red, 16, false, true);
    return palette;
}

QImage Quantise(const QImage &image, const QVector<QRgb> &palette)
{
    QImage result(image.size(), QImage::Format_Indexed8);
    result.setColorTable(palette);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            int best = 0;
            int bestDistance = std::numeric_limits<int>::max();
            for (int i = 0; i < palette.size(); ++i) {
                const int dr = qRed(pixel) - qRed(palette[i]);
                const int dg = qGreen(pixel) - qGreen(palette[i]);
                const int db = qBlue(pixel) - qBlue(palette[i]);
                const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = i;
                }
            }
            result.setPixel(x, y, uint(best));
        }
    }
    return result;
}

QByteArray EncodeBmp(const QImage &image)
{
    BmpLayout layout;
    layout.width = image.width();
    layout.height = image.height();
    if (image.format() == QImage::Format_Indexed8) {
        layout.palette = image.colorTable();
        layout.coloursField = std::uint32_t(layout.palette.size());
        return EncodeBmp(layout, [&](int x, int y) { return QRgb(image.pixelIndex(x, y)); });
    }
    layout.bits = 32;
    layout.unusedByte = char(0xFF);
    return EncodeBmp(layout, [&](int x, int y) { return image.pixel(x, y); });
}

bool WriteFile(const QDir &dir, const QString &name, const QByteArray &data)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

bool WritePng(const QDir &dir, const QString &name, const QImage &image)
{
    if (!image.save(dir.filePath(name), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dir.filePath(name)));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() > 2) {
        std::fprintf(stderr, "usage: draw_pictures [directory]\n");
        return 2;
    }
    const QDir dir(arguments.size() == 2 ? arguments[1] : QStringLiteral(ZENTROVA_RESOURCES_DIR));
    if (!dir.exists()) {
        std::fprintf(stderr, "no directory %s\n", qPrintable(dir.path()));
        return 1;
    }

    const QImage icon16 = DrawBadge(16, 1);
    const QImage icon32 = DrawBadge(32, 2);
    const QImage badge = Quantise(DrawBadge(48, 3), BadgePalette());
    const QImage wordMark = Quantise(DrawWordMark(), WordMarkPalette());
    if (badge.colorCount() != 32 || wordMark.colorCount() != 256) {
        std::fprintf(stderr, "palettes of %d and %d colours, not 32 and 256\n",
            int(badge.colorCount()), int(wordMark.colorCount()));
        return 1;
    }

    bool ok = WriteFile(dir, QStringLiteral("icon-16.bmp"), EncodeBmp(icon16))
        && WriteFile(dir, QStringLiteral("icon-32.bmp"), EncodeBmp(icon32))
        && WritePng(dir, QStringLiteral("zentrova-16.png"), icon16)
        && WritePng(dir, QStringLiteral("zentrova-32.png"), icon32)
        && WriteFile(dir, QStringLiteral("amd64.bmp"), EncodeBmp(badge))
        && WriteFile(dir, QStringLiteral("tarnel.bmp"), EncodeBmp(wordMark));
    // The desktop's larger icons: each size drawn afresh on its own whole-pixel grid, so the
    // edges stay as crisp as in the designed sizes.
    for (const int size : { 48, 64, 128, 256 }) {
        ok = ok
            && WritePng(
                dir, QStringLiteral("zentrova-%1.png").arg(size), DrawBadge(size, size / 16));
    }
    ok = ok && WriteFile(dir, QStringLiteral("zentrova.svg"), DrawScalableBadge());
    return ok ? 0 : 1;
}
