/*
 * Runs the school screens against canned FakeService replies and checks what they show, hand to
 * the launcher and keep in the store. Small helpers build the school JSON, turn it into the text
 * the store holds and click a row by its caption. The first tests call the school_details
 * functions directly; the later ones build a whole SchoolView or SchoolExternalView. A view test
 * fills the store and registers its replies before it constructs the view, then waits with the
 * QTRY_ macros, because a load ends only while the event loop runs.
 */
#include "support/test_main.h"

#include "src/school/parts/school_details.h"
#include "src/school/school_view.h"
#include "src/schools/school_external_view.h"
#include "src/shared/icon_button.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "support/fake_service.h"
#include "support/tab_walk.h"
#include "support/recording_launcher.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/refresh_scroll_area.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The views are not handed a store, so the tests must write to the same named one that SchoolView
// reads and rewrites.
KeyValueStore &store() { return KeyValueStore::get("default"); }

// Defaults describe a school with every contact filled in and no places. Tests vary the id or the
// title to tell a stored school from a fetched one, and pass an empty phone to make its row
// disappear.
QJsonObject schoolJson(int id, QJsonArray locations = {}, const QString &phone = "+7 843 200-00-00")
{
    return QJsonObject{{"id", id},          {"title", "Велора Центр"},        {"title_full", "Автошкола «Велора Центр»"},
                       {"phone", phone},    {"email", "info@velora.local"}, {"address", "ул. Баумана, 1"},
                       {"website", "https://velora.local"}, {"locations", locations}};
}

QJsonObject location(int id, const QString &icon, double lat, double lon)
{
    return QJsonObject{{"id", id}, {"title", QString("Место %1").arg(id)}, {"address", "ул. Баумана, 1"},
                       {"icon", icon}, {"lat", lat}, {"lon", lon}};
}

// Goes through DrivingSchool and back instead of dumping the raw JSON, so the text has the fields
// and layout that the model itself writes.
QString storedText(const QJsonObject &school)
{
    return QString::fromUtf8(QJsonDocument(DrivingSchool::fromJson(school).toJson()).toJson(QJsonDocument::Compact));
}

// Finds the row by its accessible name and sends the events straight to it, so the card need not
// be shown or laid out first. When no row matches, QFAIL records the failure and leaves only this
// helper; the calling test runs on.
void clickRow(QWidget *root, const QString &caption)
{
    for (QWidget *row : root->findChildren<QWidget *>("schoolRow")) {
        if (row->accessibleName() == caption) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
            // On release the list of held buttons is already empty, as Qt reports it for a real
            // mouse; the press still names the left one.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, {});
            QCoreApplication::sendEvent(row, &press);
            QCoreApplication::sendEvent(row, &release);
            return;
        }
    }
    QFAIL(qPrintable("no row " + caption));
}

} // namespace

class TestSchoolView : public QObject
{
    Q_OBJECT
    FakeService m_service;

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row
    // starts with a school or a reply left by another.
    void init()
    {
        store_fixture::reset();
        m_service.clear();
    }

    void rowsFollowTheSchool_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("website");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("tappable");
        const QStringList all{"Полное наименование", "Контактный телефон", "Контактный email", "Основной адрес", "Вебсайт"};
        QTest::newRow("everything") << "+7 1" << "a@b.c" << "https://x" << all
                                    << QStringList{"Контактный телефон", "Контактный email", "Вебсайт"};
        // An empty phone removes its row altogether, so four captions remain of five.
        QTest::newRow("no phone") << "" << "a@b.c" << "https://x"
                                  << QStringList{"Полное наименование", "Контактный email", "Основной адрес", "Вебсайт"}
                                  << QStringList{"Контактный email", "Вебсайт"};
        // Empty mail and website behave unlike an empty phone: both rows stay in the list and only
        // stop being tappable.
        QTest::newRow("empty mail and site") << "+7 1" << "" << "" << all << QStringList{"Контактный телефон"};
    }
    void rowsFollowTheSchool()
    {
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, website);
        QJsonObject json = schoolJson(7);
        json["phone"] = phone;
        json["email"] = email;
        json["website"] = website;
        QStringList captions, tappable;
        for (const auto &row : school_details::contactRows(DrivingSchool::fromJson(json))) {
            captions << row.caption;
            // The address here is what a tap opens, not the street address. The row for the main
            // address has text to show but nothing to open, so it is in no tappable list.
            if (!row.address.isEmpty())
                tappable << row.caption;
        }
        QTEST(captions, "captions");
        QTEST(tappable, "tappable");
    }

    void addressesGoToTheLauncherAsTheyCame()
    {
        // The recorder is not passed to the card; it has to be alive before the first click to
        // collect what is opened.
        RecordingLauncher launcher;
        QJsonObject json = schoolJson(7);
        json["phone"] = "+7 (843) 200";
        // The space makes a difference between raw and encoded text visible: the expected value
        // comes from mailtoUrl given the same raw string.
        json["email"] = "a b@velora.local";
        std::unique_ptr<QWidget> card(school_details::schoolCard(DrivingSchool::fromJson(json), true));
        clickRow(card.get(), "Вебсайт");
        clickRow(card.get(), "Контактный телефон");
        clickRow(card.get(), "Контактный email");
        // This fourth click must add nothing, which is why three addresses are expected below.
        clickRow(card.get(), "Основной адрес");
        QCOMPARE(launcher.opened.size(), 3);
        QCOMPARE(launcher.opened[0], QUrl("https://velora.local"));
        QCOMPARE(launcher.opened[1], launcher::telUrl("+7 (843) 200"));
        QCOMPARE(launcher.opened[2], launcher::mailtoUrl("a b@velora.local"));

        // A website of another kind opens nothing.
        json["website"] = "file:///etc/passwd";
        std::unique_ptr<QWidget> other(school_details::schoolCard(DrivingSchool::fromJson(json), false));
        clickRow(other.get(), "Вебсайт");
        QCOMPARE(launcher.opened.size(), 3);
    }

    // The match is exact and case-sensitive: "Red" counts as little as an empty icon.
    void markerColoursFollowTheIcon_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("red");
        QTest::newRow("red") << "red" << true;
        QTest::newRow("Red") << "Red" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blue") << "blue" << false;
    }
    void markerColoursFollowTheIcon()
    {
        QFETCH(QString, icon);
        QFETCH(bool, red);
        // Compares two booleans, so the other icons only have to differ from this red; which
        // colour they get is left open.
        QCOMPARE(school_details::markerColor(icon) == QColor::fromRgba(0xFFFF5252), red);
    }

    void theCameraFitsOnlyPointsWithExtent_data()
    {
        QTest::addColumn<QVector<GeoPoint>>("points");
        QTest::addColumn<bool>("fits");
        QTest::newRow("one") << QVector<GeoPoint>{{55.7, 49.1}} << false;
        QTest::newRow("two") << QVector<GeoPoint>{{55.7, 49.1}, {55.8, 49.0}} << true;
        // Two equal points span no area, so there is nothing to fit and the map falls back to
        // centre and zoom, as with one point.
        QTest::newRow("two at one place") << QVector<GeoPoint>{{55.7, 49.1}, {55.7, 49.1}} << false;
    }
    void theCameraFitsOnlyPointsWithExtent()
    {
        QFETCH(QVector<GeoPoint>, points);
        QFETCH(bool, fits);
        const MapOptions o = school_details::mapOptions(points);
        // Centre and zoom are set in every case, even when fit points are given as well. The
        // centre is the first point, not the middle of them all.
        QCOMPARE(o.initialCenter, points.first());
        QCOMPARE(o.initialZoom, 13.0);
        QCOMPARE(o.fitPadding, 20);
        QCOMPARE(o.minZoom, 0.0);
        QCOMPARE(!o.initialFitPoints.isEmpty(), fits);
    }

    void aMarkerOpensItsAddressDialog()
    {
        RecordingLauncher launcher;
        QWidget window;
        window.resize(800, 600);
        window.show();
        const DrivingSchool school =
            DrivingSchool::fromJson(schoolJson(7, QJsonArray{location(1, "red", 55.7887, 49.1221)}));
        const QVector<MapMarker> markers = school_details::markers(school, &window);
        QCOMPARE(markers.size(), 1);
        // No map block is built here, so the marker's view is placed in the window by hand, and
        // the window then owns it.
        markers.first().view->setParent(&window);
        markers.first().view->findChild<IconButton *>("schoolMarkerPin")->click();
        QTRY_VERIFY(window.findChild<QWidget *>("addressDialog"));
        window.findChild<PrimaryButton *>("openInMaps")->press();
        // Comparing the whole list also proves that clicking the pin launched nothing by itself;
        // only the dialog's button did. The coordinates must arrive unrounded, latitude first.
        QCOMPARE(launcher.opened, QList<QUrl>{launcher::mapUrl(55.7887, 49.1221)});
    }

    // Tab goes through the pins as the map reads, whatever order the school lists its places in:
    // the top row from the left, then down.
    void tabVisitsThePinsInReadingOrder()
    {
        QWidget window;
        window.resize(800, 600);
        auto *column = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        column->addWidget(before);
        // Listed as 1, 2, 3, 4 but read on the map as 4, 2, 3, 1: places 4 and 2 share the
        // northern latitude 55.80 with 4 further west, then comes 3 at 55.75 and last 1 at 55.70.
        const DrivingSchool school = DrivingSchool::fromJson(schoolJson(
            7, QJsonArray{location(1, "red", 55.70, 49.10), location(2, "", 55.80, 49.20), location(3, "", 55.75, 49.05),
                          location(4, "red", 55.80, 49.00)}));
        MapController controller;
        column->addWidget(school_details::mapBlock(school_details::markers(school, &window), &controller));
        window.show();
        window.activateWindow();
        // Keyboard focus works only in an active window, so the walk must not begin earlier.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::TabFocusReason);
        QList<QWidget *> pins = tab_walk::round(&window);
        pins.removeAll(before);
        // Exactly four stops, each of them a pin: no other part of the map block may take the Tab
        // focus.
        QCOMPARE(pins.size(), 4);
        for (QWidget *pin : std::as_const(pins))
            QCOMPARE(pin->objectName(), QStringLiteral("schoolMarkerPin"));
        // The helper returns an empty text when the order is right, and otherwise a description
        // that becomes the failure message.
        const QString against = tab_walk::againstReadingOrder(pins);
        QVERIFY2(against.isEmpty(), qPrintable(against));
    }

    void theScreenRewritesTheStoredSchool()
    {
        store().write("token", "t");
        store().write("school", storedText(schoolJson(7)));
        // The id stays the same while title and places change, so the checks below can tell the
        // reply from the stored copy.
        QJsonObject fresh = schoolJson(7, QJsonArray{location(1, "red", 55.7, 49.1), location(2, "", 55.8, 49.0)});
        fresh["title"] = "Велора Север";
        m_service.onJson("GET", "/api/mobile/v2/school", QJsonObject{{"school", fresh}});
        SchoolView view;
        // Checked before the event loop has run, so this title can only come from the store.
        QCOMPARE(view.school()->title, QString("Велора Центр"));
        QTRY_VERIFY(!view.isLoading());
        QCOMPARE(view.school()->title, QString("Велора Север"));
        // The store keeps the school as JSON text, so it is parsed back instead of compared as a
        // string.
        QCOMPARE(DrivingSchool::fromJson(QJsonDocument::fromJson(store().read("school").toString().toUtf8()).object()).title,
                 QString("Велора Север"));
        QTRY_VERIFY(view.findChild<QWidget *>("schoolMapBlock"));
        QCOMPARE(view.findChildren<QWidget *>("schoolMarker").size(), 2);
    }

    void aSchoolWithoutLocationsHasNoMap()
    {
        store().write("school", storedText(schoolJson(7)));
        m_service.onJson("GET", "/api/mobile/v2/school", QJsonObject{{"school", schoolJson(7)}});
        SchoolView view;
        QTRY_VERIFY(!view.isLoading());
        // Waiting for the card first gives the next check its meaning: without it, a page not
        // built yet would also have no map.
        QTRY_VERIFY(view.findChild<QWidget *>("schoolCard"));
        QVERIFY(!view.findChild<QWidget *>("schoolMapBlock"));
    }

    void anAnswerAfterThePageClosedIsStillStored()
    {
        // The reply takes 200 ms and the view is deleted after about 20, so it arrives when no
        // page is left to receive it.
        m_service.onResponse("GET", "/api/mobile/v2/school",
                             FakeResponse::json(QJsonObject{{"school", schoolJson(9)}}).delayed(200));
        auto *view = new SchoolView;
        // Lets the event loop run briefly so that the request is under way before the view goes.
        QTest::qWait(20);
        delete view;
        QTRY_VERIFY_WITH_TIMEOUT(store().contains("school"), 5000);
        QCOMPARE(QJsonDocument::fromJson(store().read("school").toString().toUtf8()).object().value("id").toInt(), 9);
    }

    void aFailedFetchKeepsTheSchoolAndEndsTheRefresh()
    {
        store().write("school", storedText(schoolJson(7)));
        m_service.onResponse("GET", "/api/mobile/v2/school", FakeResponse::error(500, "нет"));
        SchoolView view;
        // Pulls while the first load may still be running. Loading and refreshing are separate
        // states, and both have to end although the server answers with an error.
        view.page()->scrollArea()->triggerRefresh();
        QTRY_VERIFY(!view.isLoading());
        QTRY_VERIFY(!view.refreshController()->isRefreshing());
        QCOMPARE(view.school()->id, 7);
        QVERIFY(store().contains("school"));
    }

    void withoutAStoredSchoolTheFirstLoadShowsItsProgress()
    {
        // The delay keeps the load open long enough for the indicator to be found before the error
        // ends it.
        m_service.onResponse("GET", "/api/mobile/v2/school", FakeResponse::error(500, "нет").delayed(150));
        SchoolView view;
        QTRY_VERIFY(view.findChild<LoadingIndicator *>());
        QTRY_VERIFY(!view.isLoading());
        QTRY_VERIFY(!view.findChild<LoadingIndicator *>());
        QVERIFY(!view.findChild<QWidget *>("schoolCard"));
    }

    void anotherSchoolIsFetchedByIdAndNeverStored()
    {
        store().write("school", storedText(schoolJson(7)));
        // Kept as text, so the later comparison notices any rewrite that changes the stored
        // school, not only a change of id.
        const QString before = store().read("school").toString();
        // The reply is registered for the route pattern, while the request is looked up below by
        // its real path with 12 in it.
        m_service.onJson("GET", "/api/mobile/v2/schools/:id",
                         QJsonObject{{"school", schoolJson(12, QJsonArray{location(1, "red", 55.7, 49.1)}, "")}});
        SchoolExternalView view(12);
        QTRY_VERIFY(view.school());
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/schools/12").size(), 1);
        QCOMPARE(store().read("school").toString(), before);
        QTRY_VERIFY(view.findChild<QWidget *>("schoolMapBlock"));
        QStringList captions;
        for (QWidget *row : view.findChildren<QWidget *>("schoolRow"))
            captions << row->accessibleName();
        QVERIFY(!captions.contains("Контактный телефон"));

        // A pull shows the spinner above the school already shown.
        m_service.onResponse("GET", "/api/mobile/v2/schools/:id",
                             FakeResponse::json(QJsonObject{{"school", schoolJson(12)}}).delayed(200));
        view.fetch();
        QTRY_VERIFY(view.findChild<LoadingIndicator *>());
        // A plain check without waiting: the card must be there at the same moment as the spinner,
        // not come back after it.
        QVERIFY(view.findChild<QWidget *>("schoolCard"));
        QTRY_VERIFY(!view.isLoading());
    }

    void anUnknownSchoolLeavesThePageEmpty()
    {
        m_service.onResponse("GET", "/api/mobile/v2/schools/:id", FakeResponse::error(404, "Автошкола не найдена"));
        SchoolExternalView view(99);
        QTRY_VERIFY(!view.isLoading());
        QTRY_VERIFY(!view.findChild<LoadingIndicator *>());
        QVERIFY(!view.findChild<QWidget *>("schoolCard"));
        // Stricter than looking for a card: no widget at all may remain on the page, neither
        // spinner nor content.
        QCOMPARE(view.page()->children().size(), 0);
    }
};

VELORA_TEST_MAIN(TestSchoolView)
#include "tst_school_view.moc"
