// The drop-down lists of the program: the list opens under its field, as wide, and its current
// entry reads against its row in both themes.
#include "support/test_main.h"
#include "support/contrast.h"

#include "src/schedule/calendar/event/fields/event_date_time_selector.h"
#include "src/shared/theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The strongest contrast of any pixel of `row` against the row's own background (its left edge).
qreal textContrast(const QImage &image, const QRect &row)
{
    // Three pixels in from the left, at half height, the row is taken to show bare background and
    // no text.
    const QRgb background = image.pixel(row.left() + 3, row.center().y());
    // Smoothed letter edges blend into the background, so only the strongest pixel comes near the
    // real text colour. A ratio of 1 means equal colours and is the lowest possible.
    qreal best = 1;
    // The bounds are inclusive because bottom() and right() of a QRect name the last pixel inside
    // it.
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            best = qMax(best, contrast::ratio(image.pixel(x, y), background));
    return best;
}
} // namespace

class AppDropDownTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { Theme::instance()->setAnimated(false); }
    // The theme object is shared by all tests, so the dark row must not leave its mode to the next
    // one.
    void cleanup() { Theme::instance()->setMode(Theme::Mode::Light); }

    void theLengthListOpensUnderItsFieldAndMarksTheCurrentEntry_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theLengthListOpensUnderItsFieldAndMarksTheCurrentEntry()
    {
        QFETCH(bool, dark);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        QWidget host;
        host.resize(420, 300);
        auto *layout = new QVBoxLayout(&host);
        const QDateTime start(QDate(2024, 3, 5), QTime(10, 0));
        // From 10:00 to 11:30 is 90 minutes, so the list starts on "90". That must not be the
        // first entry, because the current row is later compared with row 0.
        auto *selector = new EventDateTimeSelector(start, start.addSecs(90 * 60), {}, std::nullopt, &host);
        layout->addWidget(selector);
        layout->addStretch();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QComboBox *list = selector->durationList();
        QCOMPARE(list->currentText(), QStringLiteral("90"));
        QWidget *field = list->parentWidget(); // the bordered box around the list
        QTest::mouseClick(list, Qt::LeftButton, {}, list->rect().center());
        QAbstractItemView *view = list->view();
        QTRY_VERIFY(view->isVisible());
        QWidget *popup = view->window();
        // The list opens in a window of its own with its geometry in screen coordinates, so the
        // field is converted to them as well.
        const QRect fieldOnScreen(field->mapToGlobal(QPoint(0, 0)), field->size());
        // bottom() is the last pixel row of the field: for a top of 50 and a height of 40 it is
        // 89, and a list starting at 89 or lower passes.
        QVERIFY2(popup->geometry().top() >= fieldOnScreen.bottom(), "the list covers its field and caption");
        QVERIFY(popup->width() >= field->width());

        const QImage image = view->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        // Row rectangles are in logical pixels, the picture in device pixels. At a ratio of 2, a
        // row at y 30 with height 20 covers 60 to 99 in the picture.
        const auto rowRect = [&](int row) {
            const QRect r = view->visualRect(list->model()->index(row, 0));
            return QRect(r.topLeft() * ratio, r.size() * ratio);
        };
        const QRect current = rowRect(list->currentIndex());
        const QRect other = rowRect(0);
        // Checked before any pixel is read, since an invalid rectangle has no row to sample.
        QVERIFY(current.isValid() && other.isValid());
        QVERIFY2(textContrast(image, current) >= 4.5, "the current entry cannot be read");
        QVERIFY2(textContrast(image, other) >= 4.5, "an entry cannot be read");
        // The current entry stands out from the others.
        QVERIFY(image.pixel(current.left() + 3, current.center().y()) != image.pixel(other.left() + 3, other.center().y()));
        list->hidePopup();
    }

    void choosingAnEntryChangesTheLength()
    {
        QWidget host;
        host.resize(420, 300);
        auto *layout = new QVBoxLayout(&host);
        const QDateTime start(QDate(2024, 3, 5), QTime(10, 0));
        // Stays null until the selector reports a change, so the wait below cannot pass before the
        // callback has run.
        QDateTime end;
        auto *selector = new EventDateTimeSelector(start, start.addSecs(60 * 60),
                                                   [&](const QDateTime &, const QDateTime &e) { end = e; }, std::nullopt, &host);
        layout->addWidget(selector);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QComboBox *list = selector->durationList();
        QTest::mouseClick(list, Qt::LeftButton, {}, list->rect().center());
        QAbstractItemView *view = list->view();
        QTRY_VERIFY(view->isVisible());
        // From the current 60 two down to 120, then Enter.
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        // The start stays at 10:00 and 120 minutes are added, so the reported end is 12:00.
        QTRY_COMPARE(end, start.addSecs(120 * 60));
        QVERIFY(!view->isVisible());
        QCOMPARE(list->currentText(), QStringLiteral("120"));
    }
};

VELORA_TEST_MAIN(AppDropDownTest)
#include "tst_app_drop_down.moc"
