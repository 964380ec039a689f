#include "toolkit/bitmap.h"
#include "tools/bmp_writer.h"

#include <QFile>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decodes from a heap block of exactly the file's size, so that AddressSanitizer sees any read
// past the end.
QImage Decode(const QByteArray &bytes)
{
    const auto block = std::make_unique<char[]>(size_t(std::max<qsizetype>(bytes.size(), 1)));
    std::copy(bytes.begin(), bytes.end(), block.get());
    return LoadBitmap(QByteArray::fromRawData(block.get(), bytes.size()));
}

void Patch16(QByteArray &file, int at, std::uint16_t v)
{
    file[at] = char(v & 0xFF);
    file[at + 1] = char(v >> 8);
}

void Patch32(QByteArray &file, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        file[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The pixels of the made-up test files: palette indices or colours that differ in every
// position, so a mirrored or shifted row shows.
int IndexAt(int x, int y, int colours)
{
    return (x + 3 * y) % colours;
}
QRgb ColourAt(int x, int y)
{
    return qRgb(40 * x + 10, 60 * y + 20, 7 * x + 13 * y + 1);
}
QRgb PaletteEntry(int i)
{
    return qRgb(i, 255 - i, (i * 37) & 0xFF);
}

struct Layout {
    int width = 3;
    int height = 2;
    int bits = 8;
    std::uint32_t coloursField = 4; // biClrUsed
    bool topDown = false;
    std::uint32_t headerSize = 40;
};

QByteArray MakeBmp(const Layout &l)
{
    BmpLayout layout;
    layout.width = l.width;
    layout.height = l.height;
    layout.bits = l.bits;
    const int colours = l.bits == 8 ? (l.coloursField == 0 ? 256 : int(l.coloursField)) : 0;
    for (int i = 0; i < colours; ++i)
        layout.palette << PaletteEntry(i);
    layout.coloursField = l.coloursField;
    layout.topDown = l.topDown;
    layout.headerSize = l.headerSize;
    // The fourth byte of a 32-bit pixel is unused and must not become transparency.
    layout.unusedByte = 0;
    return EncodeBmp(layout,
        [&](int x, int y) { return l.bits == 8 ? QRgb(IndexAt(x, y, colours)) : ColourAt(x, y); });
}

QByteArray Patched16(QByteArray file, int at, std::uint16_t v)
{
    Patch16(file, at, v);
    return file;
}

QByteArray Patched32(QByteArray file, int at, std::uint32_t v)
{
    Patch32(file, at, v);
    return file;
}

} // namespace

Q_DECLARE_METATYPE(QImage::Format)

class TestBitmap : public QObject {
    Q_OBJECT

private slots:
    void committedPictures_data();
    void committedPictures();
    void installedIconsMatchRuntimeIcons_data();
    void installedIconsMatchRuntimeIcons();
    void layouts_data();
    void layouts();
    void refused_data();
    void refused();
    void everyTruncationIsRejected();
};

void TestBitmap::committedPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("colours");

    QTest::newRow("16-pixel icon") << "icon-16.bmp" << QSize(16, 16) << QImage::Format_RGB32 << 0;
    QTest::newRow("32-pixel icon") << "icon-32.bmp" << QSize(32, 32) << QImage::Format_RGB32 << 0;
    QTest::newRow("badge") << "amd64.bmp" << QSize(48, 48) << QImage::Format_Indexed8 << 32;
    QTest::newRow("word mark") << "tarnel.bmp" << QSize(48, 48) << QImage::Format_Indexed8 << 256;
}

void TestBitmap::committedPictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QFETCH(int, colours);

    const QString path = ":/" + name;
    const QByteArray file = ReadFile(path);
    QVERIFY(!file.isEmpty());
    const QImage image = Decode(file);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), format);
    QCOMPARE(image.colorCount(), colours);
    const QList<QRgb> table = image.colorTable();
    QCOMPARE(QSet<QRgb>(table.begin(), table.end()).size(), colours);

    QImage reference;
    QVERIFY(reference.load(path, "BMP"));
    QCOMPARE(reference.size(), size);
    if (format == QImage::Format_Indexed8)
        QCOMPARE(reference.colorTable(), table);
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
        reference.convertToFormat(QImage::Format_ARGB32));
}

void TestBitmap::installedIconsMatchRuntimeIcons_data()
{
    QTest::addColumn<QString>("bitmap");
    QTest::addColumn<QString>("png");

    QTest::newRow("16") << "icon-16.bmp"
                        << "zentrova-16.png";
    QTest::newRow("32") << "icon-32.bmp"
                        << "zentrova-32.png";
}

void TestBitmap::installedIconsMatchRuntimeIcons()
{
    QFETCH(QString, bitmap);
    QFETCH(QString, png);

    const QImage runtime = Decode(ReadFile(":/" + bitmap));
    QImage installed;
    QVERIFY(installed.load(QStringLiteral(ZENTROVA_RESOURCES_DIR "/") + png, "PNG"));
    installed = installed.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < installed.height(); ++y) {
        for (int x = 0; x < installed.width(); ++x)
            QCOMPARE(qAlpha(installed.pixel(x, y)), 255);
    }
    QCOMPARE(installed, runtime.convertToFormat(QImage::Format_ARGB32));
}

void TestBitmap::layouts_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<uint>("coloursField");

    // The two kinds the pictures are. Three pixels wide, so every 8-bit row ends in padding.
    QTest::newRow("8-bit") << 8 << 4u;
    QTest::newRow("8-bit, 256 colours") << 8 << 256u;
    QTest::newRow("32-bit") << 32 << 0u;
}

void TestBitmap::layouts()
{
    QFETCH(int, bits);
    QFETCH(uint, coloursField);

    Layout layout;
    layout.bits = bits;
    layout.coloursField = coloursField;
    const QByteArray file = MakeBmp(layout);
    const QImage image = Decode(file);
    QCOMPARE(image.size(), QSize(layout.width, layout.height));

    if (bits == 8) {
        const int colours = int(coloursField);
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image.colorCount(), colours);
        for (int i = 0; i < colours; ++i)
            QCOMPARE(image.color(i), PaletteEntry(i));
        for (int y = 0; y < layout.height; ++y) {
            for (int x = 0; x < layout.width; ++x)
                QCOMPARE(image.pixelIndex(x, y), IndexAt(x, y, colours));
        }
    } else {
        QCOMPARE(image.format(), QImage::Format_RGB32);
        for (int y = 0; y < layout.height; ++y) {
            // The stored words themselves, alpha included: callers may hand them on as they are.
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < layout.width; ++x)
                QCOMPARE(line[x], ColourAt(x, y));
        }
    }

    QImage reference;
    QVERIFY(reference.loadFromData(file, "BMP"));
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32),
        reference.convertToFormat(QImage::Format_RGB32));
}

void TestBitmap::refused_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray indexed = MakeBmp({});
    Layout trueColour;
    trueColour.bits = 32;
    trueColour.coloursField = 0;
    const QByteArray rgb = MakeBmp(trueColour);
    QVERIFY(!Decode(indexed).isNull());
    QVERIFY(!Decode(rgb).isNull());

    // Offsets: 10 pixel data, 14 header size, 18 width, 22 height, 26 planes, 28 bits per pixel,
    // 30 compression, 46 colours used, 54 palette.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other signature") << QByteArray(indexed).replace(0, 2, "BA");
    QTest::newRow("truncated file header") << indexed.left(10);
    QTest::newRow("truncated info header") << indexed.left(14 + 30);
    QTest::newRow("truncated palette") << indexed.left(54 + 6);
    QTest::newRow("truncated pixel data") << indexed.chopped(1);
    QTest::newRow("truncated 32-bit pixel data") << rgb.chopped(1);
    QTest::newRow("core header") << Patched32(indexed, 14, 12);
    QTest::newRow("header past the end") << Patched32(indexed, 14, 0xFFFFFFF0);
    QTest::newRow("offset past the end")
        << Patched32(indexed, 10, std::uint32_t(indexed.size() + 1));
    QTest::newRow("offset at the largest") << Patched32(indexed, 10, 0xFFFFFFFF);
    QTest::newRow("offset into the palette") << Patched32(indexed, 10, 54 + 4);
    QTest::newRow("offset into the header") << Patched32(rgb, 10, 20);
    QTest::newRow("zero width") << Patched32(indexed, 18, 0);
    QTest::newRow("negative width") << Patched32(indexed, 18, std::uint32_t(-3));
    QTest::newRow("zero height") << Patched32(indexed, 22, 0);
    QTest::newRow("most negative height") << Patched32(rgb, 22, 0x80000000);
    QTest::newRow("largest width") << Patched32(rgb, 18, 0x7FFFFFFF);
    QTest::newRow("largest height") << Patched32(rgb, 22, 0x7FFFFFFF);
    QTest::newRow("height beyond the data") << Patched32(rgb, 22, 1 << 20);
    QTest::newRow("width and height overflowing together")
        << Patched32(Patched32(rgb, 18, 0x10000), 22, 0x10000);
    QTest::newRow("two planes") << Patched16(indexed, 26, 2);
    QTest::newRow("run-length compression") << Patched32(indexed, 30, 1);
    QTest::newRow("bit fields") << Patched32(rgb, 30, 3);
    QTest::newRow("1-bit") << Patched16(indexed, 28, 1);
    QTest::newRow("4-bit") << Patched16(indexed, 28, 4);
    QTest::newRow("16-bit") << Patched16(rgb, 28, 16);
    QTest::newRow("64-bit") << Patched16(rgb, 28, 64);
    QTest::newRow("257 colours") << Patched32(indexed, 46, 257);
    QTest::newRow("colour count at the largest") << Patched32(indexed, 46, 0xFFFFFFFF);
    QByteArray outside = indexed;
    outside[outside.size() - 2] = char(4); // a pixel of the top row names colour 4 of 0..3
    QTest::newRow("index outside the palette") << outside;

    // Well-formed files of kinds that none of the pictures is: refused rather than misread.
    const auto made
        = [](int bits, std::uint32_t coloursField, bool topDown, std::uint32_t headerSize) {
              Layout layout;
              layout.bits = bits;
              layout.coloursField = coloursField;
              layout.topDown = topDown;
              layout.headerSize = headerSize;
              return MakeBmp(layout);
          };
    QTest::newRow("8-bit top-down") << made(8, 4, true, 40);
    QTest::newRow("32-bit top-down") << made(32, 0, true, 40);
    QTest::newRow("24-bit") << made(24, 0, false, 40);
    QTest::newRow("version 4 header") << made(8, 4, false, 108);
    QTest::newRow("version 5 header") << made(32, 0, false, 124);
    QTest::newRow("colour count 0, meaning 256") << made(8, 0, false, 40);
}

void TestBitmap::refused()
{
    QFETCH(QByteArray, file);
    QVERIFY(Decode(file).isNull());
}

void TestBitmap::everyTruncationIsRejected()
{
    for (const int bits : { 8, 32 }) {
        Layout layout;
        layout.bits = bits;
        const QByteArray file = MakeBmp(layout);
        for (qsizetype n = 0; n < file.size(); ++n) {
            if (!Decode(file.left(n)).isNull())
                QFAIL(qPrintable(
                    QStringLiteral("%1-bit file cut to %2 bytes decoded").arg(bits).arg(n)));
        }
    }
}

QTEST_GUILESS_MAIN(TestBitmap)
#include "tst_bitmap.moc"
