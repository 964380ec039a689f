#pragma once

#include <QByteArray>
#include <QImage>

// Decodes the program's own pictures: an uncompressed Windows BMP file with a BITMAPINFOHEADER
// or a later header, rows bottom-up or top-down. 8 bits per pixel give Format_Indexed8 with
// the colour table as stored; 24 and 32 bits give opaque Format_RGB32. Any other file, and
// any malformed one, gives a null image. Qt's image readers are avoided on purpose: the first
// use of one scans the image-format plugins, which slows the program's start.
QImage LoadBitmap(const QByteArray &file);
