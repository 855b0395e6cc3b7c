#include "support/test_main.h"

#include "toolkit/network_image.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

class NetworkImageTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QUrl writePicture(const QString &name, const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_dir.filePath(name);
        image.save(path);
        return QUrl::fromLocalFile(path);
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
        image.setUrl(writePicture("big.png", QSize(3200, 1800)));
        QCOMPARE(image.state(), NetworkImage::State::Loading);
        QVERIFY(placeholder->isVisible());
        QCOMPARE(placeholder->geometry(), QRect(30, 30, 260, 120));
        QVERIFY(loaded.wait(5000));
        QVERIFY(!placeholder->isVisible());
        image.grab();
        QCOMPARE(image.decodedSize(), QSize(320, 180) * image.devicePixelRatioF());
    }

    void missingPictureShowsTheErrorWidget()
    {
        NetworkImage image;
        auto *error = new QLabel("Ошибка загрузки изображения");
        image.setErrorWidget(error);
        image.resize(200, 100);
        image.show();
        QSignalSpy failed(&image, &NetworkImage::failed);
        image.setUrl(QUrl::fromLocalFile(m_dir.filePath("none.png")));
        QVERIFY(failed.wait(5000));
        QCOMPARE(image.state(), NetworkImage::State::Failed);
        QVERIFY(error->isVisible());
    }
};

VELORA_TEST_MAIN(NetworkImageTest)
#include "tst_network_image.moc"
