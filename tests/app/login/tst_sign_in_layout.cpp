/*
 * Types into the login page as a user would, then measures where labels and buttons ended up. Two
 * tests show a bare LoginView at set sizes; the third opens a whole AppWindow, because the dialogs
 * appear in its window after a faked answer from the auth path. Each test takes its rows from the
 * _data slot of the same name, lets events run so that the layout is final, and then compares
 * rectangles in one common coordinate system. The fake service is shared by the tests and emptied
 * before each row.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "src/login/email_login_modal.h"
#include "src/login/email_reset_password.h"
#include "src/login/login_view.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/dialogs.h"
#include "src/shared/primary_button.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/router/router.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {
const QString kAuth = QStringLiteral("/api/mobile/v2/auth/email");
// 64 characters and no place where a line may break on its own.
const QString kLongAddress = QString(53, QLatin1Char('a')) + QStringLiteral("@example.ru");

// The text without zero-width spaces (U+200B). A label may carry them as break chances, and with
// them left in, a search for the unbroken address would find nothing.
QString shownText(const QLabel *label)
{
    QString text = label->text();
    return text.remove(QChar(0x200B));
}

// Every visible label below `root` whose text holds `part`.
QList<QLabel *> labelsWith(QWidget *root, const QString &part)
{
    // isVisibleTo(root) ignores whether root itself is on screen, but leaves out labels hidden
    // somewhere below it, such as those of a step not shown.
    QList<QLabel *> out;
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root) && shownText(label).contains(part))
            out << label;
    return out;
}
} // namespace

// How the sign-in screen and its dialogs lay out their texts and buttons in the room they get.
class SignInLayoutTest : public QObject
{
    Q_OBJECT
    FakeService m_service;

private slots:
    void initTestCase() { Theme::instance()->setAnimated(false); }

    // Runs before each data row, not just each test, so no row sees another's stored values or
    // answers.
    void init()
    {
        store_fixture::reset();
        m_service.clear();
    }

    void badgeHoldsItsTextUncut_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1000;
        QTest::newRow("narrow") << 360;
    }

    void badgeHoldsItsTextUncut()
    {
        QFETCH(int, width);
        LoginView view;
        view.resize(width, 900);
        view.show();
        // "abc" is no address, so Return brings up the error badge instead of a dialog.
        QTest::keyClicks(view.addressField(), "abc");
        QTest::keyClick(view.addressField(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(view.badge()->isVisible());
        const QList<QLabel *> labels = labelsWith(view.badge(), "Введите корректный адрес");
        QCOMPARE(labels.size(), 1);
        QLabel *label = labels.first();
        const QFontMetrics metrics(label->font());
        // The advance of the whole text on one line: a label at least this wide neither cuts nor
        // wraps it. The message gives both widths on failure.
        QVERIFY2(label->width() >= metrics.horizontalAdvance(label->text()),
                 qPrintable(QStringLiteral("%1 < %2").arg(label->width()).arg(metrics.horizontalAdvance(label->text()))));
        QVERIFY(label->height() >= metrics.height());
        // geometry() is in the coordinates of the label's parent, so this comparison relies on the
        // label sitting directly in the badge.
        QVERIFY(view.badge()->rect().contains(label->geometry()));
        // The badge is its text's size, not the panel's.
        QVERIFY(view.badge()->width() < view.panel()->width());
    }

    // The scroll bar takes its room beside the panel, never over the arrow button.
    void arrowButtonStaysClearOfTheScrollBar_data()
    {
        // The widths lie on both sides of the panel's 400 limit. At 405 the bar's own width can
        // push the viewport below 400, though the window is wider than that.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("narrow and low") << QSize(399, 420) << true;
        QTest::newRow("just over 400 and low") << QSize(405, 420) << true;
        QTest::newRow("narrow and tall") << QSize(399, 1000) << false;
        QTest::newRow("wide and low") << QSize(1000, 420) << true;
    }

    void arrowButtonStaysClearOfTheScrollBar()
    {
        QFETCH(QSize, window);
        QFETCH(bool, scrolls);
        LoginView view;
        view.resize(window);
        view.show();
        // The scroll bar's coming or going resizes the viewport, and the panel after it.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        auto *scroll = view.findChild<QScrollArea *>();
        QCOMPARE(scroll->verticalScrollBar()->isVisible(), scrolls);
        // The arrow is recognised by its empty title; the panel's other PrimaryButtons must
        // therefore have one.
        PrimaryButton *arrow = nullptr;
        for (PrimaryButton *b : view.panel()->findChildren<PrimaryButton *>())
            if (b->options().title.isEmpty())
                arrow = b;
        QVERIFY(arrow);
        QWidget *viewport = scroll->viewport();
        // Mapped to the viewport, since the button's own position is relative to its parent.
        // right() is the last pixel inside: a button at x 340 and 50 wide ends at 389 and fits a
        // viewport of 390.
        const QRect onViewport(arrow->mapTo(viewport, QPoint(0, 0)), arrow->size());
        QVERIFY2(onViewport.right() < viewport->width(),
                 qPrintable(QStringLiteral("arrow ends at %1, room %2").arg(onViewport.right()).arg(viewport->width())));
        // The panel fills the viewport up to 400: a 1000 wide window gives 400, a 399 wide one
        // what the viewport has.
        QCOMPARE(view.panel()->width(), qMin(400, viewport->width()));
    }

    // An address without a break chance wraps inside the dialog instead of running past its edge.
    void longAddressWrapsInsideTheDialog_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("reset");
        QTest::newRow("password step") << "exists" << false;
        QTest::newRow("new account step") << "new" << false;
        QTest::newRow("password reset") << "exists" << true;
    }

    void longAddressWrapsInsideTheDialog()
    {
        QFETCH(QString, answer);
        QFETCH(bool, reset);
        // The answer picks the dialog's step: "exists" replies {"exists": true} for the password
        // step, anything else {"confirmed": false} for the new account. It is captured by value,
        // so the handler does not lean on this function's locals.
        m_service.on("POST", kAuth, [answer](const FakeRequest &) {
            return FakeResponse::json(answer == "exists" ? QJsonObject{{"exists", true}} : QJsonObject{{"confirmed", false}});
        });
        AppWindow app;
        app.open(QStringLiteral("/login"), {900, 760});
        QCoreApplication::processEvents();
        auto *view = qobject_cast<LoginView *>(app->router()->currentPage());
        QVERIFY(view);
        QTest::keyClicks(view->addressField(), kLongAddress);
        QTest::keyClick(view->addressField(), Qt::Key_Return);
        QTRY_VERIFY(app->findChild<EmailLoginModal *>());
        auto *modal = app->findChild<EmailLoginModal *>();
        // Three waits in order: the dialog exists, its request is done, and the step with the
        // address is shown. Measuring earlier would look at the loading state.
        QTRY_VERIFY(!modal->isLoading());
        QTRY_VERIFY(!labelsWith(modal, kLongAddress).isEmpty());
        // The widget to be measured; the reset row swaps it for the dialog opened from the
        // password step.
        QWidget *dialogBody = modal;
        if (reset) {
            PrimaryButton *forgot = nullptr;
            for (PrimaryButton *b : modal->findChildren<PrimaryButton *>())
                if (b->options().title == QStringLiteral("Забыли пароль?"))
                    forgot = b;
            QVERIFY(forgot);
            forgot->press();
            QTRY_VERIFY(app->findChild<EmailResetPassword *>());
            dialogBody = app->findChild<EmailResetPassword *>();
        }
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        const QList<QLabel *> labels = labelsWith(dialogBody, kLongAddress);
        QVERIFY(!labels.isEmpty());
        for (QLabel *label : labels) {
            const QRect onBody(label->mapTo(dialogBody, QPoint(0, 0)), label->size());
            QVERIFY2(dialogBody->rect().contains(onBody),
                     qPrintable(QStringLiteral("label %1 outside the dialog's %2").arg(onBody.right()).arg(dialogBody->width())));
            // A label whose minimum is wider than the dialog would force the layout outwards, even
            // if its present rectangle happens to fit.
            QVERIFY2(label->minimumSizeHint().width() <= dialogBody->width(),
                     qPrintable(QStringLiteral("label needs %1 of %2").arg(label->minimumSizeHint().width()).arg(dialogBody->width())));
            // The wrapped lines need this height at the present width; with less, the last of them
            // would be cut off.
            QVERIFY(label->heightForWidth(label->width()) <= label->height());
        }
        // The window is 900 wide, so a dialog could grow past 600; staying below shows that the
        // address did not stretch it.
        QVERIFY(dialogBody->width() < 600);
    }
};

// The .moc include has to follow, because the Q_OBJECT class is declared in this source file and
// not in a header.
VELORA_TEST_MAIN(SignInLayoutTest)
#include "tst_sign_in_layout.moc"
