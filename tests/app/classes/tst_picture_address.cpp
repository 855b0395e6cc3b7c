// Picture addresses named by the service stay on the service and content hosts, whichever view
// builds them.
#include "support/fake_service.h"
#include "support/test_main.h"

#include "src/classes/dio_client.h"
#include "src/classes/picture_address.h"
#include "src/shared/avatar.h"
#include "src/shared/html_content/html_pieces.h"
#include "src/shared/service_picture.h"

#include <memory>

// Two local servers play the service and a foreign host. The first tests look only at the
// addresses that are built; the last one shows real widgets and counts the requests that reach
// each server.
class PictureAddressTest : public QObject
{
    Q_OBJECT
    // Made first: each fake service points the settings at itself, the own one comes last.
    std::unique_ptr<FakeService> m_stranger;
    std::unique_ptr<FakeService> m_service;

    QString own(const QString &path) const { return m_service->baseUrl() + path; }
    QString strange(const QString &path) const { return m_stranger->baseUrl() + path; }

private slots:
    // Runs once, so both servers and their base addresses stay the same for all rows; init gives
    // each row a fresh start.
    void initTestCase()
    {
        m_stranger = std::make_unique<FakeService>();
        m_service = std::make_unique<FakeService>();
    }

    // Runs before every row. The recorded requests have to go, since the view test counts them
    // from zero, and the picture replies are registered again after clearing. The foreign server
    // answers with a picture as well, so a wrong request would look like a success in the view and
    // show up only in the count.
    void init()
    {
        m_stranger->clear();
        m_service->clear();
        m_stranger->onResponse("GET", "/:name", FakeResponse::png(QSize(8, 8), Qt::red));
        m_service->onResponse("GET", "/:name", FakeResponse::png(QSize(8, 8), Qt::red));
    }

    void valuesAreJoinedOrTakenAndThenChecked_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("address"); // "-" for none; "own:" and "strange:" name the bases
        QTest::newRow("a path") << "/a.png" << "own:/a.png";
        QTest::newRow("a path with a query") << "/a.png?w=1" << "own:/a.png?w=1";
        QTest::newRow("an address of the service") << "own:/u/a.png" << "own:/u/a.png";
        // Appended straight to a base address, this turns the service's host and port into the
        // user part, and the host after the at sign becomes the real one. That is why the check
        // must look at the joined address and not at the value.
        QTest::newRow("another host after an at") << "@strange:/a.png" << "-";
        QTest::newRow("another host outright") << "strange:/a.png" << "-";
        // A user part is refused even when the host is the service's own.
        QTest::newRow("a user part") << "https://me@own:/a.png" << "-";
        QTest::newRow("a local file") << "file:///etc/passwd" << "-";
        QTest::newRow("the picture itself") << "data:image/png;base64,iVBORw0KGgo=" << "-";
        QTest::newRow("a script") << "javascript:alert(1)" << "-";
        QTest::newRow("empty") << "" << "-";
    }

    void valuesAreJoinedOrTakenAndThenChecked()
    {
        QFETCH(QString, value);
        QFETCH(QString, address);
        const auto expand = [this](QString text) {
            // These two come first because an at sign must be followed by a bare host. If "own:"
            // or "strange:" were replaced earlier, a full base address with its scheme would land
            // after the at sign.
            text.replace("https://me@own:", "https://me@" + m_service->host());
            text.replace("@strange:", "@" + m_stranger->host());
            text.replace("own:", m_service->baseUrl());
            text.replace("strange:", m_stranger->baseUrl());
            return text;
        };
        const QUrl url = picture_address::onService(expand(value));
        // A refused value gives an empty QUrl, whose text is empty; "-" stands for that in the
        // table.
        QCOMPARE(url.toString(QUrl::FullyEncoded), address == "-" ? QString() : expand(address));
    }

    void rulesOfTheOlderHelpersStay_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a path") << "/u/a.png" << true;
        QTest::newRow("a relative picture of rich text") << "a.png" << true;
        QTest::newRow("another host") << "https://evil.example/x" << false;
        // Two slashes start with a slash like a path, but in a URL they introduce a host, so both
        // helpers must refuse this value.
        QTest::newRow("two slashes") << "//evil.example/x" << false;
    }

    void rulesOfTheOlderHelpersStay()
    {
        QFETCH(QString, value);
        QFETCH(bool, kept);
        QCOMPARE(html::imageUrl(value).isEmpty(), !kept);
        // Only values starting with a slash go to servicePathUrl, so the relative "a.png" is
        // checked for rich text alone.
        if (value.startsWith('/'))
            QCOMPARE(servicePathUrl(value).isEmpty(), !kept);
    }

    // What the fault looked like: the view asked the other host for the picture.
    void viewsAskOnlyOurHostsForPictures_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("value");
        QTest::newRow("an avatar of another host") << "avatar" << "strange:/a.png";
        QTest::newRow("a joined path naming another host") << "picture" << "@strange:/a.png";
        QTest::newRow("an avatar of ours") << "avatar" << "own:/a.png";
        QTest::newRow("a joined path of ours") << "picture" << "/a.png";
    }

    void viewsAskOnlyOurHostsForPictures()
    {
        QFETCH(QString, view);
        QFETCH(QString, value);
        // Has to be worked out before the replacements below, since afterwards the marker is gone
        // from the value.
        const bool ours = !value.contains("strange:");
        static int picture = 0; // a name of its own each time: the disk cache keeps earlier ones
        const QString path = QStringLiteral("/p%1.png").arg(++picture);
        value.replace("/a.png", path);
        // "@strange:" contains "strange:", so the longer marker must be replaced first.
        value.replace("@strange:", "@" + m_stranger->host());
        value.replace("strange:", m_stranger->baseUrl());
        value.replace("own:", m_service->baseUrl());
        std::unique_ptr<QWidget> widget;
        if (view == "avatar")
            widget = std::make_unique<Avatar>(value, 40);
        else
            widget = std::make_unique<ServicePicture>(value);
        widget->resize(120, 120);
        widget->show();
        if (ours) {
            QTRY_COMPARE(m_service->requestsTo(path).size(), 1);
        } else {
            // A request that should not happen can't be waited for, so the foreign rows allow 200
            // ms for one to arrive. The other branch waits until the request is seen and goes on
            // at once.
            QTest::qWait(200);
        }
        QCOMPARE(m_stranger->requestCount(), 0);
        // Waits while the widget is still alive, so a transfer in progress ends here and isn't
        // counted in the next row.
        QVERIFY(FakeService::waitForClientsToSettle());
    }
};

VELORA_TEST_MAIN(PictureAddressTest)
#include "tst_picture_address.moc"
