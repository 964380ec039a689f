#include "toolkit/bitmap.h"

#include <QList>

#include <cstdint>
#include <cstring>

namespace {

// Far beyond any picture of ours; keeps the sizes of rows and images well inside an int.
constexpr std::int64_t MaxSide = 1 << 14;

std::uint16_t U16(const uchar *p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

std::uint32_t U32(const uchar *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
        | std::uint32_t(p[3]) << 24;
}

} // namespace

QImage LoadBitmap(const QByteArray &file)
{
    const auto *data = reinterpret_cast<const uchar *>(file.constData());
    const std::int64_t size = file.size();
    if (size < 14 + 40 || data[0] != 'B' || data[1] != 'M')
        return {};

    const std::int64_t offset = U32(data + 10);
    const std::int64_t headerSize = U32(data + 14);
    const std::int64_t width = std::int32_t(U32(data + 18));
    const std::int64_t height = std::int32_t(U32(data + 22)); // negative would be top-down
    const int planes = U16(data + 26);
    const int bits = U16(data + 28);
    const std::uint32_t compression = U32(data + 30);
    std::int64_t colours = U32(data + 46);
    if (headerSize != 40 || planes != 1 || compression != 0 || width < 1 || width > MaxSide
        || height < 1 || height > MaxSide)
        return {};
    if (bits == 8) {
        if (colours < 1 || colours > 256)
            return {};
    } else if (bits == 32) {
        colours = 0; // a palette here would only be a hint for display; nothing reads it
    } else {
        return {};
    }

    const std::int64_t palette = 14 + headerSize;
    const std::int64_t stride = (width * bits + 31) / 32 * 4;
    if (offset < palette + 4 * colours || offset + stride * height > size)
        return {};

    QImage image(
        int(width), int(height), bits == 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    if (bits == 8) {
        QList<QRgb> table(colours);
        for (std::int64_t i = 0; i < colours; ++i) {
            const uchar *entry = data + palette + 4 * i;
            table[i] = qRgb(entry[2], entry[1], entry[0]);
        }
        image.setColorTable(table);
    }

    for (std::int64_t row = 0; row < height; ++row) {
        const uchar *source = data + offset + row * stride;
        uchar *line = image.scanLine(int(height - 1 - row));
        if (bits == 8) {
            for (std::int64_t x = 0; x < width; ++x) {
                if (source[x] >= colours)
                    return {};
            }
            std::memcpy(line, source, size_t(width));
        } else {
            auto *pixels = reinterpret_cast<QRgb *>(line);
            for (std::int64_t x = 0; x < width; ++x) {
                const uchar *p = source + 4 * x;
                pixels[x] = qRgb(p[2], p[1], p[0]);
            }
        }
    }
    return image;
}
