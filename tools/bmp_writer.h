#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <cstdint>
#include <functional>

// Writes uncompressed BMP files by hand: Qt turns 32-bit images into 24-bit files and writes
// small palettes as 4-bit, and the decoder's tests need layouts that no other writer makes.
struct BmpLayout {
    int width = 0;
    int height = 0;
    int bits = 8; // 8 with a palette, 24 or 32
    QList<QRgb> palette; // for 8 bits
    std::uint32_t coloursField = 0; // biClrUsed as written
    bool topDown = false;
    std::uint32_t headerSize = 40; // the bytes past 40 are written as zeros
    char unusedByte = 0; // the fourth byte of a 32-bit pixel
};

// Each pixel is a palette index for 8 bits, otherwise a colour.
inline QByteArray EncodeBmp(const BmpLayout &l, const std::function<QRgb(int x, int y)> &pixel)
{
    const auto put16 = [](QByteArray &out, std::uint16_t v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    const auto put32 = [](QByteArray &out, std::uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            out.append(char((v >> shift) & 0xFF));
    };
    const int colours = l.bits == 8 ? int(l.palette.size()) : 0;
    const int stride = (l.width * l.bits + 31) / 32 * 4;
    const std::uint32_t offset = 14 + l.headerSize + 4 * std::uint32_t(colours);
    const std::uint32_t dataSize = std::uint32_t(stride) * std::uint32_t(l.height);

    QByteArray out;
    out.append("BM");
    put32(out, offset + dataSize);
    put32(out, 0);
    put32(out, offset);
    put32(out, l.headerSize);
    put32(out, std::uint32_t(l.width));
    put32(out, std::uint32_t(l.topDown ? -l.height : l.height));
    put16(out, 1);
    put16(out, std::uint16_t(l.bits));
    put32(out, 0); // BI_RGB
    put32(out, dataSize);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, l.coloursField);
    put32(out, 0);
    out.append(QByteArray(qsizetype(l.headerSize) - 40, '\0'));
    for (const QRgb c : l.palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    for (int row = 0; row < l.height; ++row) {
        const int y = l.topDown ? row : l.height - 1 - row;
        const qsizetype rowStart = out.size();
        for (int x = 0; x < l.width; ++x) {
            const QRgb c = pixel(x, y);
            if (l.bits == 8) {
                out.append(char(c));
                continue;
            }
            out.append(char(qBlue(c)));
            out.append(char(qGreen(c)));
            out.append(char(qRed(c)));
            if (l.bits == 32)
                out.append(l.unusedByte);
        }
        out.append(QByteArray(stride - (out.size() - rowStart), '\0'));
    }
    return out;
}
