#pragma once

#include <QByteArray>
#include <QImage>

// Decodes the program's own pictures, all of one kind: an uncompressed Windows BMP file with a
// BITMAPINFOHEADER, rows bottom-up, either 8 bits per pixel with a colour table of the stated size
// (Format_Indexed8, the table as stored) or 32 bits (opaque Format_RGB32). Any other file, and any
// malformed one, gives a null image. Qt's image readers are avoided on purpose: the first use of
// one scans the image-format plugins, which slows the program's start.
QImage LoadBitmap(const QByteArray &file);
