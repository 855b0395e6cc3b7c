// Draws the program's icon 101 from the logo: a 192 by 192 PNG in 32-bit colour for the window,
// and an .ico of 16, 32, 48 and 256 pixels for the Windows resource script.
//   render_icon LOGO.svg OUT.png OUT.ico
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <iterator>

namespace {

QByteArray renderPng(QSvgRenderer &logo, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    logo.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4)
        return 2;
    QSvgRenderer logo(QString::fromLocal8Bit(argv[1]));
    if (!logo.isValid())
        return 1;
    const QByteArray windowPng = renderPng(logo, 192);
    QFile pngFile(QString::fromLocal8Bit(argv[2]));
    if (!pngFile.open(QIODevice::WriteOnly) || pngFile.write(windowPng) != windowPng.size())
        return 1;
    // Windows picks the entry nearest to what it shows: the title bar and task bar (16, 32),
    // Explorer's views (48, 256).
    const int sides[] = {16, 32, 48, 256};
    const int count = int(std::size(sides));
    QByteArray ico(6 + 16 * count, '\0');
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, ico.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, ico.data() + at); };
    put16(2, 1); // icon
    put16(4, quint16(count));
    for (int i = 0; i < count; ++i) {
        const QByteArray png = renderPng(logo, sides[i]);
        const int entry = 6 + 16 * i;
        ico[entry] = char(sides[i] % 256); // 0 stands for 256
        ico[entry + 1] = char(sides[i] % 256);
        put16(entry + 4, 1);  // planes
        put16(entry + 6, 32); // bits per pixel
        put32(entry + 8, quint32(png.size()));
        put32(entry + 12, quint32(ico.size()));
        ico += png;
    }
    QFile icoFile(QString::fromLocal8Bit(argv[3]));
    return icoFile.open(QIODevice::WriteOnly) && icoFile.write(ico) == ico.size() ? 0 : 1;
}
