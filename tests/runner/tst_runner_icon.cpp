/*
 * Parses the runner's .ico by hand and checks that it holds the expected sizes, that the images
 * decode to those sizes and that their centre pixels are visible.
 */
#include "support/test_main.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

namespace {

struct IcoEntry {
    int side = 0;
    QImage image;
};

// Reads the directory of an .ico the way Windows does: entries, then each image at its offset.
QList<IcoEntry> readIco(const QByteArray &ico)
{
    // A bad header gives an empty list and a bad entry ends the reading early. Either way the
    // test's comparison of sizes fails.
    QList<IcoEntry> entries;
    if (ico.size() < 6 || qFromLittleEndian<quint16>(ico.constData() + 2) != 1)
        return entries;
    const int count = qFromLittleEndian<quint16>(ico.constData() + 4);
    // The header takes 6 bytes and an entry 16, so reading the second entry needs 38 bytes.
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const char *e = ico.constData() + 6 + 16 * i;
        // The side is kept in one byte, where 0 stands for 256.
        const int side = quint8(e[0]) == 0 ? 256 : quint8(e[0]);
        const quint32 size = qFromLittleEndian<quint32>(e + 8);
        const quint32 offset = qFromLittleEndian<quint32>(e + 12);
        // Widened first, because the sum of two 32-bit values could wrap and pass the check.
        if (qint64(offset) + size > ico.size())
            break;
        // The format is forced, so an image that is not PNG comes out null and fails the size
        // check.
        entries.append({side, QImage::fromData(ico.mid(offset, size), "PNG")});
    }
    return entries;
}

} // namespace

class RunnerIconTest : public QObject
{
    Q_OBJECT
private slots:
    void windowsIconHoldsTheUsualSizes()
    {
        QFile file(QStringLiteral(VELORA_TESTS_DIR "/../runner/resources/icon101.ico"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<IcoEntry> entries = readIco(file.readAll());
        QList<int> sides;
        for (const IcoEntry &e : entries) {
            sides << e.side;
            QCOMPARE(e.image.size(), QSize(e.side, e.side));
            // Drawn, not blank: the logo covers the middle of every size.
            QVERIFY2(qAlpha(e.image.pixel(e.side / 2, e.side / 2)) > 0, qPrintable(QString::number(e.side)));
        }
        QCOMPARE(sides, (QList<int>{16, 32, 48, 256}));
    }
};

VELORA_TEST_MAIN(RunnerIconTest)
#include "tst_runner_icon.moc"
