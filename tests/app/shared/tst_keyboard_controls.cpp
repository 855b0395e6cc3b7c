/*
 * Drives shared controls with synthetic keys and pointer moves, and judges their look by comparing
 * grabbed images instead of asking the controls. Tests start from the window init() builds, a
 * column headed by a line edit, and Tab steps from there into whatever the test adds below. make()
 * builds the control for a data row, and its activations come back through a counter or the
 * recorded navigation, which taps() adds up. The window has to be shown and active before keys are
 * sent, because keyboard focus follows the active window.
 */
#include "support/test_main.h"

#include "src/classes/exam_records.h"
#include "src/profile/classes/profile.h"
#include "src/schedule/calendar/event/fields/picker_card.h"
#include "src/schedule/calendar/parts/calendar_bar_button.h"
#include "src/school/parts/school_users_list.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/app_text_input_control.h"
#include "src/shared/category_block.h"
#include "src/shared/guest_notify.h"
#include "src/shared/html_content/html_pieces.h"
#include "src/shared/html_content/rich_text_view.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/primary_button.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/theme_buttons.h"
#include "support/recording_navigation.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {
enum class Control { WideTile, LibraryTile, GuestNotice, CategoryChip, Segments, TextButton, Button, Row, CalendarBar,
                     SchoolUser, PickerHeader, PickerRow };
}
// QTest keeps data columns as meta-type values, so addColumn<Control>() and QFETCH need this
// declaration.
Q_DECLARE_METATYPE(Control)

// The shared controls from the keyboard: Tab reaches each, a ring shows where the focus is in
// both themes, Enter and Space run it, and tiles tint under the mouse as rows do.
class KeyboardControlsTest : public QObject
{
    Q_OBJECT
    QWidget *m_window = nullptr;
    // Start of the Tab order: a test focuses it, and the next Tab should land on the control added
    // after it.
    QLineEdit *m_before = nullptr;
    // Raised by the callbacks make() hands out, and set back to zero by init().
    int m_taps = 0;
    // Made in init() and deleted in cleanup(). Controls that are given no counting callback, such
    // as the library tile with its path, are seen to act through the paths recorded here.
    RecordingNavigation *m_navigation = nullptr;

    // Returns a widget without a parent; the test's layout gives it to the window, which then
    // deletes it. For some kinds the result is a container and the part that takes the focus is a
    // child, so callers must not expect the returned widget itself to have it.
    QWidget *make(Control kind)
    {
        const auto count = [this] { ++m_taps; };
        switch (kind) {
        case Control::WideTile: {
            PanelButtonMOptions options;
            options.subtitle = QStringLiteral("3 материала");
            options.onTap = count;
            return new PanelButtonM(QStringLiteral("Первая помощь"), 1, options);
        }
        case Control::LibraryTile:
            return new PanelButtonP(QStringLiteral("Знаки"), QStringLiteral("/library/signs"), QStringLiteral("signs"));
        case Control::GuestNotice:
            return new GuestNotify(QStringLiteral("Войдите, чтобы сохранять ответы"), count);
        case Control::CategoryChip:
            return new CategoryStripItem(appCategories().first(), count);
        case Control::Segments:
            return new AppSegmentedControl({{IconData(), QStringLiteral("Все"), {}}, {IconData(), QStringLiteral("Мои"), {}}},
                                           [this](const QVariant &) { ++m_taps; });
        case Control::TextButton:
            return new TextButton(QStringLiteral("Отмена"), count);
        case Control::Button: {
            PrimaryButtonOptions options;
            options.title = QStringLiteral("Далее");
            return new PrimaryButton(count, options);
        }
        case Control::Row: {
            auto *row = new TapArea;
            row->setOnTap(count);
            // This row has no content that could give it a size, so a minimum is set to leave an
            // area to draw in and to point at.
            row->setMinimumSize(200, 48);
            return row;
        }
        case Control::CalendarBar: {
            // It stands on the teal app bar.
            auto *bar = new QWidget;
            bar->setStyleSheet(QStringLiteral("background: #0098B9"));
            auto *button = new CalendarBarButton(Icons::rounded(Icons::close), QStringLiteral("Сводка"), count, bar);
            button->setCaptionShown(true);
            // The hint is read after the caption is turned on, so the bar has room for it. A hint
            // of 100 by 40 gives a bar of 108 by 48, and the button at (4, 4) then has a teal
            // margin of 4 pixels around it, which is part of the grabbed image.
            bar->setFixedSize(button->sizeHint() + QSize(8, 8));
            button->move(4, 4);
            return bar;
        }
        case Control::SchoolUser: {
            Profile profile;
            profile.id = 102;
            profile.name = QStringLiteral("Иванов Алексей Петрович");
            return new SchoolUserRow(profile, 0, {}, false);
        }
        case Control::PickerHeader:
        case Control::PickerRow: {
            auto *card = new PickerCard(QStringLiteral("Инструктор"));
            card->setHeader(QStringLiteral("Не выбран"));
            // Both picker kinds share one card. For the header its signal is counted; for the row
            // the header is disabled and the search button hidden, so that the first Tab can land
            // on the row.
            if (kind == Control::PickerHeader) {
                connect(card, &PickerCard::headerTapped, this, count);
                return card;
            }
            card->setHeaderEnabled(false, false);
            card->setSearchButton(PickerCard::SearchButton::Hidden);
            card->setRows({PickerRow{QStringLiteral("Сергей Волков"), {}, {}, {}, {}, {}, count, {}}});
            card->setListShown(true);
            return card;
        }
        }
        return nullptr;
    }

    // A control either calls back or pushes a path, so the sum lets one check serve both sorts.
    int taps() const { return m_taps + int(m_navigation->pushedPaths().size()); }

    // Pending events run first, so a focus change or repaint still in the queue is in the image.
    static QImage look(QWidget *w)
    {
        QCoreApplication::processEvents();
        return w->grab().toImage();
    }

private slots:
    void init()
    {
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(Theme::Mode::Light);
        m_taps = 0;
        m_navigation = new RecordingNavigation(QStringLiteral("/library"));
        m_window = new QWidget;
        auto *column = new QVBoxLayout(m_window);
        m_before = new QLineEdit(m_window);
        column->addWidget(m_before);
        m_window->resize(420, 300);
    }

    void cleanup()
    {
        // Leave the pointer over nothing of the next test's window.
        if (m_window->isVisible())
            QTest::mouseMove(m_window, QPoint(2, m_window->height() - 2));
        // The window goes first, taking its controls with it, while the navigation they may have
        // used still exists.
        delete m_window;
        delete m_navigation;
        // The theme is shared by the whole process, and everyControlWorksFromTheKeyboard() ends in
        // dark mode.
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void textFieldsShowTheRingWhileTheyHoldTheKeyboard_data()
    {
        // The number picks the branch that builds the field: 0 a complete input control, 1 a bare
        // line edit with a ring of its own, 2 a line edit whose ring is drawn round the box that
        // holds it.
        QTest::addColumn<int>("kind");
        QTest::newRow("form field") << 0;
        QTest::newRow("plain field with a ring") << 1;
        QTest::newRow("field in a box with a button") << 2;
    }
    // Counts accent pixels before the field has the focus, while it has it and after Backtab takes
    // it away. The zero counts at both ends show that the pixels found in between come from the
    // focus and not from the field's usual look.
    void textFieldsShowTheRingWhileTheyHoldTheKeyboard()
    {
        QFETCH(int, kind);
        QWidget *box = nullptr;
        QLineEdit *field = nullptr;
        if (kind == 0) {
            auto *input = new AppTextInputControl(nullptr, QStringLiteral("Имя"));
            box = input;
            field = input->field();
        } else if (kind == 2) {
            // The ring goes round the whole box, clear of the text and past the button beside it.
            box = new QWidget;
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(16, 4, 4, 4);
            field = new QLineEdit(box);
            field->setFrame(false);
            row->addWidget(field, 1);
            auto *button = new QPushButton(QStringLiteral("→"), box);
            // The button takes no focus, which leaves the field as the only Tab stop in the box.
            button->setFocusPolicy(Qt::NoFocus);
            row->addWidget(button);
            new FocusRing(field, 12, {}, box);
        } else {
            field = new QLineEdit;
            field->setFrame(false);
            new FocusRing(field, 8);
            box = field;
        }
        m_window->layout()->addWidget(box);
        m_window->show();
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        const QColor accent = Theme::instance()->colors().accent;
        // The ring runs along the box's edge: count accent pixels on its middle row.
        const auto ringPixels = [&] {
            // A fresh grab is made on each call, so the count follows the focus. The middle row
            // crosses the two upright sides of the ring: 2 pixels on the left and 2 on the right
            // give the 4 asked for below.
            const QImage image = look(box);
            const int y = image.height() / 2;
            int n = 0;
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Each channel may be up to 39 away from the accent, which still accepts pixels
                // blended a little with the background.
                if (qAbs(c.red() - accent.red()) < 40 && qAbs(c.green() - accent.green()) < 40 && qAbs(c.blue() - accent.blue()) < 40)
                    ++n;
            }
            return n;
        };
        m_before->setFocus();
        QTRY_VERIFY(m_before->hasFocus());
        QCOMPARE(ringPixels(), 0);
        QTest::keyClick(m_before, Qt::Key_Tab);
        QVERIFY(field->hasFocus());
        // Two pixels of ring on each side (a form box has its one-pixel border besides).
        QVERIFY2(ringPixels() >= 4, qPrintable(QStringLiteral("%1 ring pixels").arg(ringPixels())));
        // The count alone would also pass for a ring round the inner field. That field starts 16
        // pixels in, so accent at column 1 or 2, and at column 298 or 297 of a box 300 wide, shows
        // that the ring follows the box.
        if (kind == 2) {
            const QImage image = look(box);
            const auto isAccent = [&](int x) {
                const QColor c = image.pixelColor(x, image.height() / 2);
                return qAbs(c.red() - accent.red()) < 40 && qAbs(c.green() - accent.green()) < 40 &&
                       qAbs(c.blue() - accent.blue()) < 40;
            };
            QVERIFY2(isAccent(1) || isAccent(2), "the ring is not at the box's left edge");
            QVERIFY2(isAccent(image.width() - 2) || isAccent(image.width() - 3), "the ring is not at the box's right edge");
        }
        QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(!field->hasFocus());
        QCOMPARE(ringPixels(), 0);
    }

    void everyControlWorksFromTheKeyboard_data()
    {
        QTest::addColumn<Control>("kind");
        // False leaves out just the hover part at the end; the focus and key checks run for every
        // row.
        QTest::addColumn<bool>("tintsOnHover");
        QTest::newRow("wide tile") << Control::WideTile << true;
        QTest::newRow("library tile") << Control::LibraryTile << true;
        QTest::newRow("guest notice") << Control::GuestNotice << true;
        QTest::newRow("category chip") << Control::CategoryChip << true;
        QTest::newRow("segments") << Control::Segments << false;
        QTest::newRow("text button") << Control::TextButton << true;
        QTest::newRow("button") << Control::Button << true;
        QTest::newRow("row") << Control::Row << true;
        QTest::newRow("calendar bar button") << Control::CalendarBar << false;
        QTest::newRow("school user row") << Control::SchoolUser << false;
        QTest::newRow("picker header") << Control::PickerHeader << false;
        QTest::newRow("picker row") << Control::PickerRow << false;
    }

    // For each theme, compares a grab taken with the focus elsewhere with one taken after Tab; any
    // difference passes as the ring. Return and Space must then add one tap each, and the controls
    // marked for it must change once more under the pointer.
    void everyControlWorksFromTheKeyboard()
    {
        QFETCH(Control, kind);
        QFETCH(bool, tintsOnHover);
        QWidget *control = make(kind);
        m_window->layout()->addWidget(control);
        // The stretch takes up the spare height, so the control is not pulled down to fill the
        // window.
        static_cast<QVBoxLayout *>(m_window->layout())->addStretch();
        m_window->show();
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // The pointer is parked on the line edit, so that a hover tint cannot pass for a focus
        // ring.
        QTest::mouseMove(m_before);

        for (Theme::Mode mode : {Theme::Mode::Light, Theme::Mode::Dark}) {
            Theme::instance()->setMode(mode);
            // The pass before left the focus in the control. It has to go back, and the plain
            // image has to be taken in the same theme, or the change of colours alone would make
            // the two images differ.
            m_before->setFocus();
            QTRY_VERIFY(m_before->hasFocus());
            const QImage unfocused = look(control);
            QTest::keyClick(m_before, Qt::Key_Tab);
            // A compound control hands the focus to a child, so a focused descendant counts as
            // well.
            QVERIFY2(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()), "Tab does not reach the control");
            QVERIFY2(look(control) != unfocused, "no focus ring");
        }

        QWidget *focused = QApplication::focusWidget();
        const int before = taps();
        // Right moves to the second segment. The count was read before this key, so Right and
        // Return together may report just once; Space must then report again although index 1 is
        // already the choice.
        if (kind == Control::Segments)
            QTest::keyClick(focused, Qt::Key_Right);
        QTest::keyClick(focused, Qt::Key_Return);
        QTRY_COMPARE(taps(), before + 1); // a picker's row runs its tap on the next turn
        QTest::keyClick(focused, Qt::Key_Space);
        QTRY_COMPARE(taps(), before + 2);
        if (kind == Control::Segments)
            QCOMPARE(static_cast<AppSegmentedControl *>(control)->selectedIndex(), 1);

        if (tintsOnHover) {
            // With the focus gone there is no ring in either of the next two images, and the
            // pointer is all that differs between them.
            m_before->setFocus();
            QTRY_VERIFY(!control->hasFocus());
            // Two moves: QTest drops a move to where the pointer already is.
            QTest::mouseMove(m_window, QPoint(3, m_window->height() - 3));
            QTest::mouseMove(m_window, QPoint(4, m_window->height() - 4));
            QTRY_VERIFY(!control->underMouse());
            const QImage away = look(control);
            QTest::mouseMove(control, control->rect().center());
            QTRY_VERIFY(control->underMouse());
            QVERIFY2(look(control) != away, "no hover tint");
        }
    }

    // The chips inside a text are steps of the Tab order of their own.
    void chipsOfATextAreStepsOfTheTabOrder()
    {
        auto *text = new RichTextView(RichTextView::Flavour::Full);
        // The paragraph splits into text 0, chip 1, text 2, chip 3 and the closing full stop 4.
        // The signal carries paragraph and piece, so the chips report (0, 1) and (0, 3).
        text->setParagraphs(html::parse(QStringLiteral("<p>См. [[p 1.1]] и знак [[z 2.1]].</p>")));
        auto *after = new TextButton(QStringLiteral("Далее"), [] {});
        m_window->layout()->addWidget(text);
        m_window->layout()->addWidget(after);
        m_window->show();
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QSignalSpy activated(text, &RichTextView::pieceActivated);
        m_before->setFocus();
        QTRY_VERIFY(m_before->hasFocus());
        const QImage idle = look(text);
        QTest::keyClick(m_before, Qt::Key_Tab);
        // The view itself keeps the focus while Tab goes from chip to chip, so the move to the
        // second chip can be told only from the image and from the piece reported.
        QVERIFY(text->hasFocus());
        const QImage first = look(text);
        QVERIFY2(first != idle, "no ring on the first chip");
        QTest::keyClick(text, Qt::Key_Space);
        QTest::keyClick(text, Qt::Key_Tab);
        QVERIFY(text->hasFocus());
        QVERIFY2(look(text) != first, "the ring stays on the first chip");
        QTest::keyClick(text, Qt::Key_Return);
        // Space ran the first chip and Return the second, so both keys are covered by these two
        // reports.
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated.at(0), (QVariantList{0, 1}));
        QCOMPARE(activated.at(1), (QVariantList{0, 3}));
        QTest::keyClick(text, Qt::Key_Tab);
        QVERIFY(after->hasFocus());
        // Coming back from the button enters the text at its last chip, so Return reports (0, 3)
        // again and not the first chip.
        QTest::keyClick(after, Qt::Key_Backtab);
        QVERIFY(text->hasFocus());
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(activated.last(), (QVariantList{0, 3}));
    }

    // A tile with nothing to do stays out of the Tab order.
    void idleTilesAreSkipped()
    {
        auto *idle = new PanelButtonM(QStringLiteral("Скоро"), 1, {});
        auto *next = new TextButton(QStringLiteral("Далее"), [] {});
        m_window->layout()->addWidget(idle);
        m_window->layout()->addWidget(new PanelButtonP(QStringLiteral("Пусто"), QString(), QStringLiteral("signs")));
        m_window->layout()->addWidget(next);
        m_window->show();
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_before->setFocus();
        QTRY_VERIFY(m_before->hasFocus());
        // A single Tab has to pass both idle tiles, the one with empty options and the one with an
        // empty path.
        QTest::keyClick(m_before, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
    }
};

VELORA_TEST_MAIN(KeyboardControlsTest)
#include "tst_keyboard_controls.moc"
