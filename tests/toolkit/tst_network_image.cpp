/*
 * Loads pictures from a fake service into NetworkImage widgets and checks when they are requested,
 * decoded, released and refused. Loading and decoding are separate steps: setUrl() starts a load,
 * or leaves it until the first paint for a lazy picture, and painting starts the decoding at the
 * shown size. That is why the tests force paints with grab() or repaint() and then poll
 * decodedSize(). The fake service is shared by all the tests, so those that count requests clear
 * it first.
 */
#include "support/test_main.h"

#include "support/fake_service.h"
#include "toolkit/network_image.h"

#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTemporaryDir>

class NetworkImageTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    FakeService m_service;

    // A picture the fake service serves at /pictures/<name>.
    QUrl servePicture(const QString &name, const QSize &size)
    {
        // The picture has one flat colour, so a single pixel is enough to recognise it after
        // scaling.
        m_service.onResponse("GET", "/pictures/" + name, FakeResponse::png(size, Qt::darkCyan));
        return QUrl(m_service.baseUrl() + "/pictures/" + name);
    }

private slots:
    void decodesAtTheShownSize()
    {
        NetworkImage image;
        auto *placeholder = new QLabel("…");
        image.setPlaceholder(placeholder, 30);
        image.setFit(NetworkImage::Fit::Contain);
        image.resize(320, 180);
        image.show();
        QVERIFY(QTest::qWaitForWindowExposed(&image));
        QSignalSpy loaded(&image, &NetworkImage::loaded);
        image.setUrl(servePicture("big.png", QSize(3200, 1800)));
        QCOMPARE(image.state(), NetworkImage::State::Loading);
        QVERIFY(placeholder->isVisible());
        // The margin of 30 applies on all four sides: 320 - 60 = 260 wide and 180 - 60 = 120 high.
        QCOMPARE(placeholder->geometry(), QRect(30, 30, 260, 120));
        QVERIFY(loaded.wait(5000));
        QVERIFY(!placeholder->isVisible());
        // A photo is decoded aside: the frame that asks for it does not wait for it.
        image.grab();
        // The grab has asked for the picture, but the size is still empty because decoding has not
        // finished within that paint.
        QVERIFY(image.decodedSize().isEmpty());
        // A 3200x1800 source has the same 16:9 shape as the widget, so Contain fills it and the
        // decoded size is 320x180 times the pixel ratio, not the source size.
        QTRY_COMPARE(image.decodedSize(), QSize(320, 180) * image.devicePixelRatioF());
        const QImage shot = image.grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::darkCyan));
    }

    // Thirty photos scrolled through hold no more than the budget decoded, keeping the one in
    // view; one scrolled back to is decoded again.
    void picturesOutOfSightAreLetGoBeyondTheBudget()
    {
        const QUrl url = servePicture("photo.png", QSize(1600, 1200));
        QScrollArea scroll;
        scroll.resize(800, 620);
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        QList<NetworkImage *> images;
        for (int i = 0; i < 30; ++i) {
            auto *image = new NetworkImage;
            image->setFixedSize(760, 570);
            // Lazy, so the thirty widgets do not all load at once; scrolling to one makes it paint
            // and load.
            image->setLazy(true);
            image->setUrl(url);
            layout->addWidget(image);
            images << image;
        }
        scroll.setWidget(column);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        // Sums the decoded pictures at four bytes a pixel; one that was let go has an empty size
        // and adds nothing.
        const auto held = [&images] {
            qint64 bytes = 0;
            for (NetworkImage *image : images)
                bytes += qint64(image->decodedSize().width()) * image->decodedSize().height() * 4;
            return bytes;
        };
        for (NetworkImage *image : images) {
            scroll.ensureWidgetVisible(image, 0, 0);
            QTRY_COMPARE(image->state(), NetworkImage::State::Ready);
            // The comma expression repaints at each poll and then tests the size, since decoding
            // is started by a paint. The inner parentheses keep the macro from reading the comma
            // as an argument separator.
            QTRY_VERIFY((scroll.viewport()->repaint(), !image->decodedSize().isEmpty()));
        }
        // The limit comes to 18056704 bytes. Thirty pictures of 760x570 at pixel ratio 1 would
        // take 51984000, so the check fails if nothing is let go.
        QVERIFY2(held() <= 4 * 1024 * 1024 + 2 * 760 * 570 * 4 * 4, qPrintable(QString::number(held())));
        QVERIFY(!images.last()->decodedSize().isEmpty());
        QVERIFY(images.first()->decodedSize().isEmpty());
        scroll.ensureWidgetVisible(images.first(), 0, 0);
        QTRY_VERIFY((scroll.viewport()->repaint(), !images.first()->decodedSize().isEmpty()));
    }

    void secondLoadComesFromTheDiskCache()
    {
        // Also resets the request count, so the comparisons below start from zero.
        m_service.clear();
        m_service.onResponse("GET", "/images/lessons/1.png", FakeResponse::png(QSize(64, 36), Qt::red));
        const QUrl url(m_service.baseUrl() + "/images/lessons/1.png");
        {
            // The first widget is destroyed before the second load, so the picture cannot be taken
            // from it.
            NetworkImage first;
            QSignalSpy loaded(&first, &NetworkImage::loaded);
            first.setUrl(url);
            QVERIFY(loaded.wait(5000));
        }
        QCOMPARE(m_service.requestCount(), 1);
        m_service.clear(); // the service would now answer 404
        NetworkImage second;
        QSignalSpy loaded(&second, &NetworkImage::loaded);
        second.setUrl(url);
        // wait() notices a signal emitted while it waits, so a cached picture also has to report
        // loaded after setUrl() has returned.
        QVERIFY(loaded.wait(5000));
        QCOMPARE(m_service.requestCount(), 0);
    }

    void lazyPictureWaitsUntilItIsPainted()
    {
        m_service.clear();
        m_service.onResponse("GET", "/images/lazy.png", FakeResponse::png(QSize(32, 18), Qt::blue));
        NetworkImage image;
        image.setLazy(true);
        image.setUrl(QUrl(m_service.baseUrl() + "/images/lazy.png"));
        // The widget has not been shown, so nothing paints it; the wait gives a request sent too
        // early time to be counted.
        QTest::qWait(200);
        QCOMPARE(m_service.requestCount(), 0);
        QSignalSpy loaded(&image, &NetworkImage::loaded);
        image.resize(160, 90);
        image.show();
        QVERIFY(loaded.wait(5000));
        QCOMPARE(m_service.requestCount(), 1);
    }

    void missingPictureShowsTheErrorWidget()
    {
        NetworkImage image;
        auto *error = new QLabel("Ошибка загрузки изображения");
        image.setErrorWidget(error);
        image.resize(200, 100);
        image.show();
        QSignalSpy failed(&image, &NetworkImage::failed);
        // No handler is set for this path, so the load fails at the service and not because of the
        // kind of address.
        image.setUrl(QUrl(m_service.baseUrl() + "/pictures/none.png"));
        QVERIFY(failed.wait(5000));
        QCOMPARE(image.state(), NetworkImage::State::Failed);
        QVERIFY(error->isVisible());
    }

    void onlyWebAddressesAreLoaded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a local file") << "file";
        QTest::newRow("a picture in the address") << "data";
        QTest::newRow("a resource") << "qrc";
    }

    void onlyWebAddressesAreLoaded()
    {
        QFETCH(QString, kind);
        // A valid picture, so in the file and data rows the refusal can come from the address
        // alone and not from bad content.
        const QByteArray png = FakeResponse::pngBytes(QSize(16, 16), Qt::green);
        const QString path = m_dir.filePath("local.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
        file.close();
        const QUrl url = kind == "file" ? QUrl::fromLocalFile(path)
                         : kind == "data" ? QUrl("data:image/png;base64," + png.toBase64())
                                          : QUrl("qrc:/images/nophoto.png");
        NetworkImage image;
        image.resize(40, 40);
        image.show();
        QSignalSpy loaded(&image, &NetworkImage::loaded);
        image.setUrl(url);
        // The refusal is immediate: the state is Failed as soon as setUrl() returns, with no
        // Loading in between.
        QCOMPARE(image.state(), NetworkImage::State::Failed);
        // Leaves time for a load that went on in spite of the refusal; loaded and sourceSize()
        // would then give it away.
        QTest::qWait(100);
        QCOMPARE(loaded.count(), 0);
        QVERIFY(!image.sourceSize().isValid());
    }
};

VELORA_TEST_MAIN(NetworkImageTest)
#include "tst_network_image.moc"
