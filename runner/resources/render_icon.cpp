// Draws the program's icon 101 from the logo: a 192 by 192 PNG in 32-bit colour, and the same
// image as a one-entry .ico for the Windows resource script.
//   render_icon LOGO.svg OUT.png OUT.ico
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4)
        return 2;
    QSvgRenderer logo(QString::fromLocal8Bit(argv[1]));
    if (!logo.isValid())
        return 1;
    QImage image(192, 192, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    logo.render(&painter, QRectF(0, 0, 192, 192));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QFile pngFile(QString::fromLocal8Bit(argv[2]));
    if (!pngFile.open(QIODevice::WriteOnly) || pngFile.write(png) != png.size())
        return 1;
    // ICONDIR, one ICONDIRENTRY, then the PNG itself.
    QByteArray ico(6 + 16, '\0');
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, ico.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, ico.data() + at); };
    put16(2, 1); // icon
    put16(4, 1); // one image
    ico[6] = char(192);
    ico[7] = char(192);
    put16(10, 1);  // planes
    put16(12, 32); // bits per pixel
    put32(14, quint32(png.size()));
    put32(18, 6 + 16);
    ico += png;
    QFile icoFile(QString::fromLocal8Bit(argv[3]));
    return icoFile.open(QIODevice::WriteOnly) && icoFile.write(ico) == ico.size() ? 0 : 1;
}
