/*
 * Tests rich text on two levels: RichTextLayout alone, where lines, runs and boxes are measured
 * without a window, and HtmlContent as a shown widget that is clicked, held and grabbed as an
 * image. For the layout the order is fonts, paragraphs, then layout(width), and layout() again
 * after an image size changes. Boxes in the widget are addressed by paragraph and piece index, and
 * plain text between chips, links or images counts as a piece too. One FakeService serves the
 * whole class and is cleared before each test.
 */
#include "support/long_press_hold.h"
#include "support/test_main.h"

#include "src/shared/html_content/html_content.h"
#include "src/shared/html_content/rich_text_layout.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "support/recording_launcher.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QSignalSpy>

using html::Piece;
using html::PieceKind;
using html::RichTextLayout;

namespace {

// All four fonts share the size of 14 pixels and differ only in weight or slant, so the line
// height expected below follows from one number.
html::RichFonts appFonts()
{
    html::RichFonts f;
    f.regular = QApplication::font();
    f.regular.setPixelSize(14);
    f.bold = f.regular;
    f.bold.setWeight(QFont::Bold);
    f.italic = f.regular;
    f.italic.setItalic(true);
    f.chip = f.regular;
    f.chip.setWeight(QFont::Black);
    return f;
}

// Mixes what makes breaking hard: three chips, bold and italic runs, a forced break and a long
// address without spaces that has to be split inside the word on narrow widths.
const QString longText = QStringLiteral(
    "<p>Водитель механического транспортного средства обязан перед выездом проверить "
    "[[p 2.3.1]] исправное техническое состояние <strong>транспортного средства</strong> в пути, "
    "а также знак [[z 3.1]] и линию [[r 1.1]]; адрес "
    "https://example.org/очень-длинный-адрес-без-пробелов-который-не-помещается-в-строку "
    "<em>и ещё немного текста</em>.</p><p>Второй абзац<br>со строкой.</p>");

QPoint centreOf(const QRectF &r)
{
    return r.center().toPoint();
}

// Press, hold and release happen at one point, so the gesture cannot be taken for a drag.
void longPress(QWidget *w, QPoint at)
{
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    holdForLongPress();
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// Share of pixels close to `colour` inside `rect` of the grabbed widget.
double colourShare(const QImage &image, const QRect &rect, const QColor &colour)
{
    int hits = 0, total = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++total;
            // The tolerance of 40 per channel accepts the blended pixels at letter edges. An
            // accent with red 0x00, for example, matches red values from 0 to 39.
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
                && std::abs(c.blue() - colour.blue()) < 40)
                ++hits;
        }
    }
    // An empty rectangle has no pixels and gives 0 instead of a division by zero.
    return total ? double(hits) / total : 0;
}

} // namespace

class TestHtmlContent : public QObject
{
    Q_OBJECT
    FakeService *m_service = nullptr;

private slots:
    void initTestCase()
    {
        m_service = new FakeService(this);
        // With animation off a new mode applies at once, so themeColours can compare colours
        // straight after setMode().
        Theme::instance()->setAnimated(false);
    }
    void init() { m_service->clear(); }
    void linesStayWithinTheWidth_data();
    void linesStayWithinTheWidth();
    void paragraphsAndGaps();
    void chipsSitCentredOnTheirLine();
    void imagesKeepTheirSizeWithinTheParagraph();
    void longPressShowsTheSourceAndBack();
    void chipTapOpensItsPopup();
    void linksOpenOnlyWebMailAndPhone();
    void mailLinksKeepOnlyTheirSubjectAndBody_data();
    void mailLinksKeepOnlyTheirSubjectAndBody();
    void themeColours_data();
    void themeColours();
    void imagesComeOnlyFromTheContentHost();
};

void TestHtmlContent::linesStayWithinTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("700") << 700;
    QTest::newRow("320") << 320;
    QTest::newRow("120") << 120;
    // At 30 pixels hardly a word fits, which forces breaks inside words; 700 leaves room for long
    // lines.
    QTest::newRow("30") << 30;
}

void TestHtmlContent::linesStayWithinTheWidth()
{
    QFETCH(int, width);
    RichTextLayout layout;
    layout.setFonts(appFonts());
    layout.setParagraphs(html::parse(longText));
    layout.layout(width);

    QString shown;
    int chips = 0;
    for (const RichTextLayout::Line &line : layout.lines()) {
        // Run and box ranges are half-open: the end index belongs to the next line.
        for (int r = line.runBegin; r < line.runEnd; ++r) {
            const auto &run = layout.runs()[r];
            const QString text = layout.runText(run);
            // The width is measured from trimmed text, because a space at the end of a line may
            // hang over the edge without being seen. One pixel is allowed below for rounding.
            const qreal right = run.origin.x()
                                + QFontMetricsF(layout.runFont(run)).horizontalAdvance(text.trimmed());
            // A single character wider than the line is the one thing that may stick out.
            if (text.trimmed().size() > 1)
                QVERIFY2(right <= width + 1, qPrintable(QString("%1 ends at %2").arg(text).arg(right)));
            shown += text;
        }
        // Only the left edge of a box is checked; unlike for text, nothing is demanded of its
        // right edge.
        for (int b = line.boxBegin; b < line.boxEnd; ++b) {
            ++chips;
            QVERIFY(layout.boxes()[b].rect.left() >= 0);
        }
    }
    // Counted over all lines, so a chip skipped or placed on two lines would change the sum.
    QCOMPARE(chips, 3);
    // Nothing is lost or doubled by the line breaking.
    QString expected;
    for (const html::Paragraph &p : layout.paragraphs())
        for (const Piece &piece : p)
            if (!html::isChip(piece.kind))
                expected += piece.text;
    // Spaces may vanish where a line breaks, so both texts are compared without them. Letters
    // still have to come in the same order.
    expected.remove(QRegularExpression("\\s"));
    shown.remove(QRegularExpression("\\s"));
    QCOMPARE(shown, expected);
    // Guards against breaking far too often. The narrow widths have no such limit, as they need
    // many lines.
    if (width >= 320)
        QVERIFY(layout.lines().size() < 20);
}

void TestHtmlContent::paragraphsAndGaps()
{
    RichTextLayout layout;
    layout.setFonts(appFonts());
    layout.setParagraphs(html::parse("<p>a</p><p></p><p>b<br>c</p>"));
    const qreal line = 1.5 * 14;
    // The lines are a, the empty paragraph, b and c, each 1.5 * 14 = 21 high. That makes 84, and
    // three gaps of 5 bring it to 99: one gap more than there are spaces between three paragraphs.
    QCOMPARE(layout.layout(500), 4 * line + 3 * 5);
    QCOMPARE(layout.lines().size(), 4);

    layout.setParagraphs(html::parse("без абзацев"));
    // Text outside any p element yields no lines and no height. The same layout object is used
    // again, so this also shows that the old paragraphs are gone.
    QCOMPARE(layout.layout(500), 0.0);
}

void TestHtmlContent::chipsSitCentredOnTheirLine()
{
    RichTextLayout layout;
    layout.setFonts(appFonts());
    layout.setParagraphs(html::parse("<p>слово [[z 1.1]] слово</p>"));
    layout.layout(500);
    QCOMPARE(layout.boxes().size(), 1);
    const auto &line = layout.lines().first();
    const QRectF chip = layout.boxes().first().rect;
    QVERIFY(chip.top() >= line.top && chip.bottom() <= line.bottom);
    // Half the line's height is the target; 1.5 pixels are left for rounding.
    QVERIFY(qAbs(chip.center().y() - (line.top + line.bottom) / 2) < 1.5);
    // The chip stands between the words with its own margins as the only spacing.
    const auto &before = layout.runs()[line.runBegin];
    // Runs hold text only. The chip is kept among the boxes, so the word after it is the very next
    // run.
    const auto &after = layout.runs()[line.runBegin + 1];
    // The space before the chip is dropped from the run, so it cannot add to the chip's margin.
    QCOMPARE(layout.runText(before), QString("слово"));
    QVERIFY(chip.left() > before.origin.x());
    // Exact equality works because the chip's rectangle already includes its outer margins.
    QCOMPARE(after.origin.x(), chip.right());
}

void TestHtmlContent::imagesKeepTheirSizeWithinTheParagraph()
{
    RichTextLayout layout;
    layout.setFonts(appFonts());
    layout.setParagraphs(html::parse("<p>до <img src=\"/a.png\"> после</p>"));
    layout.layout(500);
    // While loading, a full-width stand-in on a line of its own.
    QCOMPARE(layout.boxes().first().rect.width(), 500.0);

    // The indices are paragraph 0 and piece 1, since the word before the image is piece 0. The new
    // size shows only after the next layout().
    layout.setImageSize(0, 1, QSizeF(40, 80));
    layout.layout(500);
    const QRectF small = layout.boxes().first().rect;
    QCOMPARE(small.size(), QSizeF(40, 80));
    const auto &line = layout.lines().first();
    // The line grows from its usual 21 to the height of the image.
    QCOMPARE(line.bottom - line.top, 80.0);
    QCOMPARE(small.bottom(), line.bottom);
    QVERIFY(layout.runs()[line.runBegin].origin.y() > line.top + 60); // text sits at the bottom

    layout.setImageSize(0, 1, QSizeF(2000, 100));
    layout.layout(500);
    // An image wider than the paragraph is scaled down in proportion: 500 / 2000 is a quarter, so
    // the height goes from 100 to 25.
    QCOMPARE(layout.boxes().first().rect.size(), QSizeF(500, 25));
}

void TestHtmlContent::longPressShowsTheSourceAndBack()
{
    HtmlContent view("<p>первый</p>\n<p>второй</p>");
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    longPress(&view, {5, 5});
    QVERIFY(view.rawView());
    // Grabbing makes the widget paint itself, so the drawing of the source text is run as well and
    // not just the switch.
    QVERIFY(view.grab().height() > 0);
    QTest::mouseClick(&view, Qt::LeftButton, {}, {5, 5});
    QVERIFY(view.rawView()); // a short press changes nothing
    longPress(&view, {5, 5});
    QVERIFY(!view.rawView());
}

void TestHtmlContent::chipTapOpensItsPopup()
{
    HtmlContent view("<p>см. пункт [[p 2.1 ]] и знак [[z 1.1]]</p>");
    view.resize(500, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy opened(&view, &HtmlContent::chipOpened);

    // This point lies on plain text, which must not open anything.
    QTest::mouseClick(&view, Qt::LeftButton, {}, {2, 2});
    QCOMPARE(opened.size(), 0);

    QTest::mouseClick(&view, Qt::LeftButton, {}, centreOf(view.boxRect(0, 1)));
    QCOMPARE(opened.size(), 1);
    // The source has a space after the number; the signal carries the number without it.
    QCOMPARE(opened[0][0].toString(), QString("2.1"));
    const auto target = opened[0][1].value<html::ChipTarget>();
    QCOMPARE(target.pluralKind, QString("pdd"));
    QCOMPARE(target.titlePrefix, QString("Раздел ПДД"));

    // Text, chip, text, chip: the second chip is therefore piece 3.
    QTest::mouseClick(&view, Qt::LeftButton, {}, centreOf(view.boxRect(0, 3)));
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened[1][0].toString(), QString("1.1"));
    QCOMPARE(opened[1][1].value<html::ChipTarget>().singularKind, QString("sign"));

    // Holding the chip is a long press, not a tap.
    longPress(&view, centreOf(view.boxRect(0, 1)));
    // The count is unchanged from the two taps above, while the hold has switched to the source
    // view.
    QCOMPARE(opened.size(), 2);
    QVERIFY(view.rawView());
}

void TestHtmlContent::linksOpenOnlyWebMailAndPhone()
{
    RecordingLauncher recorder;

    HtmlContent view("<p><a href=\"https://example.org/правила\">сайт</a> "
                     "<a href=\"file:///etc/passwd\">файл</a> <a href=\"tel:+70000000000\">т</a> "
                     "<a href='https://single.example'>нет</a></p>");
    view.resize(500, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Link positions are looked up by kind, because the text between the links may take up pieces
    // of its own.
    QList<int> links;
    for (int i = 0; i < view.paragraphs()[0].size(); ++i)
        if (view.paragraphs()[0][i].kind == PieceKind::Link)
            links << i;
    // The link with a single-quoted address is counted too: it is still a link piece, although
    // clicking it opens nothing.
    QCOMPARE(links.size(), 4);

    QTest::mouseClick(&view, Qt::LeftButton, {}, centreOf(view.boxRect(0, links[0])));
    // Must be set before the click that causes the warning. Qt Test also fails the test if the
    // expected message never appears, so this proves the file address was turned down.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not launch file:///etc/passwd"));
    QTest::mouseClick(&view, Qt::LeftButton, {}, centreOf(view.boxRect(0, links[1])));
    QTest::mouseClick(&view, Qt::LeftButton, {}, centreOf(view.boxRect(0, links[2])));
    QTest::mouseClick(&view, Qt::LeftButton, {}, centreOf(view.boxRect(0, links[3])));

    // Four clicks, two launches, in click order: the web address and the phone number.
    QCOMPARE(recorder.opened, QList<QUrl>({QUrl("https://example.org/правила"),
                                           QUrl("tel:+70000000000")}));
}

void TestHtmlContent::mailLinksKeepOnlyTheirSubjectAndBody_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("handed");
    // When no parameter is kept, the question mark goes as well.
    QTest::newRow("an attachment") << "mailto:a@b.c?attach=/etc/passwd" << "mailto:a@b.c";
    // Attach, cc and the fragment are dropped, while subject and body keep their order and their
    // percent-encoding.
    QTest::newRow("subject and body kept, the rest dropped")
        << "mailto:a@b.c?Attach=%2Fetc%2Fpasswd&subject=%D0%92%D0%BE%D0%BF%D1%80%D0%BE%D1%81&cc=x@y.z&body=Hi%20there#f"
        << "mailto:a@b.c?subject=%D0%92%D0%BE%D0%BF%D1%80%D0%BE%D1%81&body=Hi%20there";
    QTest::newRow("no query") << "mailto:a@b.c" << "mailto:a@b.c";
}

void TestHtmlContent::mailLinksKeepOnlyTheirSubjectAndBody()
{
    QFETCH(QString, href);
    QFETCH(QString, handed);
    RecordingLauncher recorder;
    HtmlContent view("<p><a href=\"" + href + "\">написать</a></p>");
    view.resize(500, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    int link = 0;
    while (link < view.paragraphs()[0].size() && view.paragraphs()[0][link].kind != PieceKind::Link)
        ++link;
    // Without a link the loop stops at the end of the list, and that index must not reach
    // boxRect().
    QVERIFY(link < view.paragraphs()[0].size());
    QTest::mouseClick(&view, Qt::LeftButton, {}, centreOf(view.boxRect(0, link)));
    QCOMPARE(recorder.opened.size(), 1);
    // Compared fully encoded, because the default form of toString() would decode the Cyrillic
    // subject and no longer match the row.
    QCOMPARE(recorder.opened.first().toString(QUrl::FullyEncoded), handed);
}

void TestHtmlContent::themeColours_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("accent");
    QTest::addColumn<QColor>("text");
    // The light text is black with alpha 222, not opaque, so the colour seen on screen depends on
    // what lies behind it.
    QTest::newRow("light") << false << QColor(0x00, 0x98, 0xB9) << QColor(0, 0, 0, 222);
    QTest::newRow("dark") << true << QColor(0x31, 0x9E, 0xF4) << QColor(Qt::white);
}

void TestHtmlContent::themeColours()
{
    QFETCH(bool, dark);
    QFETCH(QColor, accent);
    QFETCH(QColor, text);

    Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
    HtmlContent view("<p>ЖЖЖЖЖЖЖЖ [[p 1.1]]</p>");
    QPalette palette = view.palette();
    // A known opaque background is painted by the widget itself, so the blended text colour can be
    // worked out.
    palette.setColor(QPalette::Window, dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white));
    view.setPalette(palette);
    view.setAutoFillBackground(true);
    QFont font = view.font();
    // Larger letters have more solid pixels, which the colour shares below rely on.
    font.setPixelSize(24);
    view.setFont(font);
    view.resize(500, 60);
    QCOMPARE(view.accentColor(), accent);
    QCOMPARE(view.textColor(), text);

    const QImage image = view.grab().toImage();
    const QRect chip = view.boxRect(0, 1).toAlignedRect();
    QVERIFY(colourShare(image, chip, accent) > 0.05);
    // Covers the letters to the left of the chip and stops 4 pixels short, so that the chip's edge
    // cannot add accent pixels.
    const QRect words(0, chip.top(), chip.left() - 4, chip.height());
    // Black with alpha 222 over white leaves 255 - 222 = 33, which is 0x21 in each channel.
    const QColor shownText = dark ? QColor(Qt::white) : QColor(0x21, 0x21, 0x21);
    QVERIFY(colourShare(image, words, shownText) > 0.05);
    // Exactly zero: not one pixel near the accent may appear among the plain words.
    QCOMPARE(colourShare(image, words, accent), 0.0);
}

void TestHtmlContent::imagesComeOnlyFromTheContentHost()
{
    FakeService &service = *m_service;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes into png, so the reply below serves a real encoded picture that the view
    // has to decode.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    service.onResponse("GET", "/uploads/a.png", FakeResponse::bytes(png, "image/png"));
    service.onResponse("GET", "/uploads/missing.png", FakeResponse::error(404, "нет"));

    // With text between them the images are pieces 1, 3, 5 and 7. The one starting with two
    // slashes looks like a local path but names another host.
    HtmlContent view(QStringLiteral("<p>до <img src=\"/uploads/a.png\"> и "
                                    "<img src=\"https://evil.test/uploads/a.png\"> "
                                    "<img src=\"//evil.test/b.png\"> <img src=\"/uploads/missing.png\"></p>"));
    view.resize(500, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The picture arrives later, so the test waits until the box changes from its loading size to
    // the real 40 by 30.
    QTRY_COMPARE(view.boxRect(0, 1).size(), QSizeF(40, 30));
    QTRY_VERIFY(view.boxRect(0, 7).height() < 40); // the failed one shrinks to a caption line
    // Images from other hosts take up no room at all, unlike the failed one, which keeps a line.
    QCOMPARE(view.boxRect(0, 3).size(), QSizeF(0, 0));
    QCOMPARE(view.boxRect(0, 5).size(), QSizeF(0, 0));
    QStringList paths;
    for (const FakeRequest &r : service.requests())
        paths << r.path;
    // The order in which the images are requested does not matter, only the exact set: one request
    // for each local path and none for the other two.
    paths.sort();
    QCOMPARE(paths, QStringList({"/uploads/a.png", "/uploads/missing.png"}));

    const QImage shot = view.grab().toImage();
    // A red centre shows that the picture was really drawn, not just given the right space.
    QCOMPARE(shot.pixelColor(view.boxRect(0, 1).center().toPoint()), QColor(Qt::red));
}

VELORA_TEST_MAIN(TestHtmlContent)
#include "tst_html_content.moc"
