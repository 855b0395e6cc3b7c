/*
 * Draws the card of one study element from its JSON object and builds the sheet that a tap on it
 * opens. The object's "type" string steers the texts, the status mark, the preview picture and
 * what tap() does. The constructor reads the object once to lay out the card, and buildSheet()
 * reads it again at each opening. A video goes straight to its page, while the other types open
 * the sheet, whose buttons either close it and push a path or lay a further view over it. Those
 * buttons hold the card by a weak pointer, so they do nothing once it is gone.
 */
#include "src/study/parts/study_block_element_view.h"

#include "src/classes/picture_address.h"
#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/json_kit.h"
#include "src/library/rules/pdd_rules_chapter_view.h"
#include "src/library/signs/pdd_marks_chapter_view.h"
#include "src/library/signs/pdd_signs_chapter_view.h"
#include "src/shared/alert_title.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/network_image.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/screen_services.h"
#include "toolkit/settings.h"
#include "toolkit/squircle.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Code points for mark(), which looks them up in the outlined or the rounded icon set.
// kEmptyCircle is asked from the outlined set and the other four from the rounded one, so a glyph
// and its set must be changed together.
constexpr char32_t kCheck = 61630;
constexpr char32_t kLock = 59545;
constexpr char32_t kStart = 57796;
constexpr char32_t kEmptyCircle = 61258;
constexpr char32_t kPlay = 0xE037;
const QColor kGreen = QColor::fromRgba(0xFF28A745);

QString textAt(const QJsonObject &object, const char *key) { return jsonkit::textOf(object, QLatin1String(key)); }
QJsonObject objectAt(const QJsonObject &object, const char *key) { return object.value(QLatin1String(key)).toObject(); }
QJsonArray listAt(const QJsonObject &object, const char *key) { return object.value(QLatin1String(key)).toArray(); }
// A JSON null counts as absent, just like a missing key.
bool has(const QJsonObject &object, const char *key)
{
    const QJsonValue v = object.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}
// A "main_examtype_id" of 0 (or none) means the theme has no test.
bool hasTest(const QJsonObject &theme)
{
    const QJsonValue id = theme.value(QStringLiteral("main_examtype_id"));
    if (id.isUndefined() || id.isNull())
        return false;
    // The id is compared as text, and an empty text counts as no test as well.
    const QString text = jsonkit::valueText(id);
    return !text.isEmpty() && text != QLatin1String("0");
}
// One part of a route path from a JSON id. A missing or null id goes on as an empty string, so the
// callers build their path without checking the id first.
QString segment(const QJsonValue &value)
{
    return urlSegment(value.isUndefined() || value.isNull() ? QString() : jsonkit::valueText(value));
}

// The dark theme has one border for both kinds of card, so `video` matters in the light theme
// alone.
QColor borderColor(bool dark, bool video)
{
    if (dark)
        return QColor::fromRgba(0xFF171619);
    return video ? QColor::fromRgba(0xFF616161) : QColor::fromRgba(0xFFBDBDBD);
}

// `color` is a function rather than a value, so that theme colours can be looked up when the icon
// needs them. `parent` may be null: the trial tiles hand their mark over through the tile's
// options instead.
IconView *mark(char32_t glyph, bool outlined, bool fill, int size, std::function<QColor()> color, QWidget *parent)
{
    auto *icon = new IconView(outlined ? Icons::outlined(glyph) : Icons::rounded(glyph), size, std::move(color), parent);
    icon->setFill(fill);
    return icon;
}

TextLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new TextLabel(text, fonts::text(13, 600), [] { return Theme::instance()->colors().divider; }, parent);
    // The sheet's headings share this object name, so a search by name can find several.
    label->setObjectName(QStringLiteral("sheetHeading"));
    return label;
}

// Paints the rounded, darkened frame over a preview picture.
class PreviewShade : public QWidget
{
public:
    // `surround`: the colour around the card, painted over the picture's corners.
    PreviewShade(std::function<QColor()> surround, QWidget *parent) : QWidget(parent), m_surround(std::move(surround))
    {
        // The shade lies on top of the picture; without this it would take the mouse events meant
        // for what is beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = Theme::instance()->isDark();
        // The half-pixel inset keeps the 1 px border inside the widget: at a width of 100 the path
        // runs from 0.5 to 99.5 and its stroke covers 0 to 100.
        const QPainterPath shape = squircle::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20);
        // Everything outside the rounded shape takes the sheet's colour, so the picture gets its corners.
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        // The surround is asked for at each paint, so a repaint after a theme change picks up the
        // new colour.
        p.fillPath(outside.subtracted(shape), m_surround());
        // Dark enough under white text for a bright preview too, in both themes.
        p.fillPath(shape, QColor(0, 0, 0, dark ? 120 : 140));
        p.setPen(QPen(borderColor(dark, true), 1));
        p.drawPath(shape);
    }

private:
    std::function<QColor()> m_surround;
};

// A picture card of a video: the preview darkened, "Видеоролик", the title and a play mark.
class VideoCard : public QWidget
{
public:
    // `redCircle` picks the mark at the right: a filled red one of 32, or a plain white one of 28.
    // With an empty `previewUrl` the picture gets no address, but the shade is still drawn, so the
    // white texts keep a dark ground.
    VideoCard(const QString &title, const QString &previewUrl, bool redCircle, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("videoCard"));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(90);
        m_preview = new NetworkImage(this);
        m_preview->setFit(NetworkImage::Fit::Cover);
        if (!previewUrl.isEmpty())
            m_preview->setUrl(picture_address::checked(QUrl(previewUrl)));
        // The shade is a child of the picture, so it is painted over it, yet stays below the texts
        // and the mark, which are children of the card.
        m_shade = new PreviewShade([] { return Theme::instance()->colors().sheet; }, m_preview);
        m_preview->lower();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(20, 20, 20, 20);
        row->setSpacing(10);
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        // Alpha 204 of 255 is 80 % white, which sets this line back from the fully white title
        // below it.
        auto *kind = new TextLabel(QStringLiteral("Видеоролик"), fonts::text(14), [] { return QColor(255, 255, 255, 204); }, this);
        auto *name = new TextLabel(title, fonts::text(14, 600), [] { return QColor(Qt::white); }, this);
        name->setElide(true);
        column->addWidget(kind);
        column->addWidget(name);
        row->addLayout(column, 1);
        if (redCircle)
            row->addWidget(mark(kStart, false, true, 32, [] { return QColor::fromRgba(0xFFF44336); }, this), 0, Qt::AlignVCenter);
        else
            row->addWidget(mark(kPlay, false, false, 28, [] { return QColor(Qt::white); }, this), 0, Qt::AlignVCenter);
        Theme::watch(this);
        new KeyboardTap(this, [this] { tap(); });
        new FocusRing(this, 20);
    }
    // Shared by the mouse and the keyboard; a card made with an empty callback ignores the tap.
    void tap()
    {
        if (m_onTap)
            m_onTap();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The picture and its shade are in no layout, so they are sized by hand here. The shade
        // uses the picture's own coordinates because that is its parent.
        m_preview->setGeometry(rect());
        m_shade->setGeometry(m_preview->rect());
    }
    // Nothing to paint here: the picture and its shade cover the whole card.
    void paintEvent(QPaintEvent *) override {}
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            tap();
            return true;
        }
        return QWidget::event(e);
    }

private:
    NetworkImage *m_preview;
    PreviewShade *m_shade;
    std::function<void()> m_onTap;
};

} // namespace

// The texts, the mark and the preview are worked out here from the copied element and not updated
// later, so a changed element, such as one that has become solved, needs a new view.
StudyBlockElementView::StudyBlockElementView(const QJsonObject &element, int categoryId, int block, QWidget *parent)
    : QWidget(parent), m_element(element), m_categoryId(categoryId), m_block(block)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    new KeyboardTap(this, [this] { tap(); });
    new FocusRing(this, 20); // above the preview, which covers the card
    // For other types m_preview stays null, which paintEvent() and resizeEvent() take as the sign
    // of a card without a picture.
    if (type() == QLatin1String("video")) {
        m_preview = new NetworkImage(this);
        m_preview->setFit(NetworkImage::Fit::Cover);
        const QString preview = textAt(objectAt(m_element, "video"), "video_preview");
        if (!preview.isEmpty())
            m_preview->setUrl(picture_address::checked(QUrl(preview)));
        // Lets the mouse events through to the card, where mouseReleaseEvent() handles them. The
        // attribute covers the picture's children too.
        m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
        // No pointer to the shade is kept: resizeEvent() finds it among the picture's direct
        // children. Its corners take the page's background, whereas the video cards in the sheet
        // use the sheet's colour.
        new PreviewShade([] { return Theme::instance()->colors().background; }, m_preview);
    }

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(10);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    // Copied into the colour functions below, which may be called after the constructor has
    // returned.
    const bool video = type() == QLatin1String("video");
    // A custom block has no first line; the whole row is then left out and the title stands alone.
    if (!firstLine().isEmpty()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(5);
        if (video) {
            const QString platform = textAt(objectAt(m_element, "video"), "video_type");
            // Stays null for a platform other than the three below, and the line then starts with
            // its text.
            QWidget *picture = nullptr;
            if (platform == QLatin1String("vk_video")) {
                auto *vk = new SvgPicture(QStringLiteral("vk.svg"), QStringLiteral("vk.svg"), 16, this);
                vk->setTint([] { return QColor::fromRgba(0xFF0277FF); });
                picture = vk;
            } else if (platform == QLatin1String("kinescope_video")) {
                auto *label = new QLabel(this);
                label->setFixedSize(18, 18);
                label->setScaledContents(true);
                label->setPixmap(QPixmap(Icons::asset(QStringLiteral("kinescope.png"))));
                picture = label;
            } else if (platform == QLatin1String("video")) {
                picture = new SvgPicture(QStringLiteral("video.svg"), QStringLiteral("video.svg"), 16, this);
            }
            if (picture) {
                picture->setObjectName(QStringLiteral("platformMark"));
                line->addWidget(picture, 0, Qt::AlignVCenter);
            }
        }
        auto *first = new TextLabel(firstLine(), fonts::text(14), [video] {
            return video ? QColor(255, 255, 255, 224) : Theme::instance()->colors().textMuted;
        }, this);
        first->setObjectName(QStringLiteral("firstLine"));
        first->setElide(true);
        line->addWidget(first, 1);
        column->addLayout(line);
    }
    auto *second = new TextLabel(secondLine(), fonts::text(14, 600), [video] {
        return video ? QColor(Qt::white) : Theme::instance()->colors().text;
    }, this);
    second->setObjectName(QStringLiteral("secondLine"));
    // A custom block's title may wrap, but the card shows at most two lines of it: with a line
    // spacing of 18 the limit is 18 * 2 + 2 = 38 px. The sheet repeats the title in full.
    if (type() == QLatin1String("custom_block")) {
        second->setWordWrap(true);
        second->setMaximumHeight(QFontMetrics(second->font()).lineSpacing() * 2 + 2);
    } else {
        second->setElide(true);
    }
    column->addWidget(second);
    row->addLayout(column, 1);

    // The strings below must match those markKind() returns. An empty one leaves `status` null,
    // and the texts get the full width.
    const QString kind = markKind();
    IconView *status = nullptr;
    if (kind == QLatin1String("check"))
        status = mark(kCheck, false, true, 26, [] { return kGreen; }, this);
    else if (kind == QLatin1String("lock"))
        status = mark(kLock, false, false, 26, [] {
            QColor c = Theme::instance()->colors().divider;
            // Replaces the alpha of the divider colour, so the lock looks faint in either theme.
            c.setAlphaF(0.5f);
            return c;
        }, this);
    else if (kind == QLatin1String("start"))
        status = mark(kStart, false, true, 26, [] { return QColor::fromRgba(0xFFFFA726); }, this);
    else if (kind == QLatin1String("circle"))
        status = mark(kEmptyCircle, true, false, 26, [] { return QColor(0, 0, 0, 31); }, this);
    else if (kind == QLatin1String("play"))
        status = mark(kPlay, false, false, 26, [] { return QColor(Qt::white); }, this);
    if (status) {
        status->setObjectName(QStringLiteral("statusMark"));
        row->addWidget(status, 0, Qt::AlignVCenter);
    }
    surface::setElevation(this, 3);
    Theme::watch(this);
}

// The leading :: is needed: without it the name would find this member, which takes two arguments,
// and the call would not compile.
QString StudyBlockElementView::declOfNum(qint64 number, const QStringList &forms) { return ::declOfNum(number, forms, true); }

QString StudyBlockElementView::type() const { return textAt(m_element, "type"); }

// Empty for a custom block and for an unknown type, which makes the constructor drop the first
// row.
QString StudyBlockElementView::firstLine() const
{
    const QString t = type();
    if (t == QLatin1String("theme"))
        return hasTest(objectAt(m_element, "theme")) ? QStringLiteral("Изучение темы и тестирование") : QStringLiteral("Изучение темы");
    if (t == QLatin1String("trial"))
        return QStringLiteral("Зачет");
    if (t == QLatin1String("video"))
        return QStringLiteral("Видеоролик");
    return {};
}

QString StudyBlockElementView::secondLine() const
{
    const QString t = type();
    if (t == QLatin1String("theme"))
        return textAt(objectAt(m_element, "theme"), "title");
    // A trial has no title of its own here, so the card shows how many themes it holds: 1 gives "1
    // тема", 3 gives "3 темы" and 5 gives "5 тем". A missing count is taken as 0.
    if (t == QLatin1String("trial"))
        return declOfNum(objectAt(m_element, "trial").value(QStringLiteral("themes_count")).toInteger(0),
                         {QStringLiteral("тема"), QStringLiteral("темы"), QStringLiteral("тем")});
    if (t == QLatin1String("video"))
        return textAt(objectAt(m_element, "video"), "title");
    if (t == QLatin1String("custom_block"))
        return textAt(m_element, "title");
    return {};
}

// The checks run from strongest to weakest. A video is always "play", solved or not; then elements
// without a test drop out; then "solved" wins over "solvable". So a trial with solved = false and
// solvable = true gives "start", the same trial with solvable = false gives "lock", and an
// unsolved theme with a test gives "circle".
QString StudyBlockElementView::markKind() const
{
    const QString t = type();
    if (t == QLatin1String("video"))
        return QStringLiteral("play");
    const bool isTrial = t == QLatin1String("trial");
    // Lets through trials and themes with a test; a theme without one, a custom block or an
    // unknown type gets no mark.
    if (!isTrial && !(t == QLatin1String("theme") && hasTest(objectAt(m_element, "theme"))))
        return {};
    if (m_element.value(QStringLiteral("solved")).toBool(false))
        return QStringLiteral("check");
    if (isTrial)
        return objectAt(m_element, "trial").value(QStringLiteral("solvable")).toBool(false) ? QStringLiteral("start") : QStringLiteral("lock");
    return QStringLiteral("circle");
}

// Has no case for a video, since tap() opens its page and not the sheet.
QString StudyBlockElementView::sheetTitle() const
{
    const QString t = type();
    if (t == QLatin1String("theme"))
        return textAt(objectAt(m_element, "theme"), "title");
    if (t == QLatin1String("trial"))
        return QStringLiteral("Зачет");
    if (t == QLatin1String("custom_block"))
        return QStringLiteral("Блок");
    return {};
}

// Reached from the mouse through mouseReleaseEvent() and from the keyboard through KeyboardTap, so
// both act alike.
void StudyBlockElementView::tap()
{
    // Videos that are elements themselves live under /videos/study/, while those listed in a sheet
    // use /videos/. No sheet is open on this way, hence `false`.
    if (type() == QLatin1String("video"))
        openVideo(QStringLiteral("/videos/study/") + segment(objectAt(m_element, "video").value(QStringLiteral("id"))), false);
    else
        openSheet();
}

void StudyBlockElementView::openVideo(const QString &path, bool keepSheet)
{
    // Looked up before the screen is turned, so without a router the orientation stays as it was.
    Router *router = Router::of(this);
    if (!router)
        return;
    screen::setPreferredOrientations({screen::Orientation::LandscapeLeft});
    // Undoes the landscape setting and brings the system bars back. It captures nothing, so it
    // does not depend on this card still being there when the router calls it.
    const auto back = [](const QVariant &) {
        screen::setPreferredOrientations({screen::Orientation::PortraitUp});
        screen::showSystemBars();
    };
    // Set for the video cards inside the sheet, so that the sheet is still open when the user
    // comes back from the video.
    if (keepSheet)
        router->pushKeepingOverlays(path, back);
    else
        router->push(path, back);
}

void StudyBlockElementView::closeSheetThenPush(const QString &path)
{
    // The router is found before the sheet closes, and held weakly in case closing it has side
    // effects that remove the router.
    QPointer<Router> router = Router::of(this);
    // Null when no sheet was opened or its route is already destroyed; the push then goes ahead
    // without a close.
    if (m_sheet)
        m_sheet->close();
    if (router)
        router->push(path);
}

// Builds new content for each opening. m_sheet is a weak pointer to the route, so it empties by
// itself when the route is destroyed.
void StudyBlockElementView::openSheet()
{
    BottomSheetOptions options;
    options.useRootNavigator = true;
    options.scrollControlled = true;
    m_sheet = showAppBottomSheet(this, buildSheet(), options);
}

// Returns a widget without a parent, so the caller must take it over; openSheet() passes it
// straight to showAppBottomSheet(). The order from the top is materials, videos, a custom block's
// text, then the tests with their start button. Sections without data are left out along with
// their headings.
QWidget *StudyBlockElementView::buildSheet()
{
    // The sheet's column is at most 700 wide, centred in the sheet.
    auto *holder = new QWidget;
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *sheet = new QWidget(holder);
    sheet->setObjectName(QStringLiteral("studyElementSheet"));
    sheet->setMaximumWidth(700);
    centre->addWidget(sheet, 1, Qt::AlignHCenter);
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new AlertTitle(sheetTitle(), {}, true, sheet));

    auto *scroll = new QScrollArea(sheet);
    // Makes the content follow the width of the viewport; with the horizontal bar off, anything
    // wider would be cut.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    // The callbacks below test this pointer before use, because the sheet's buttons may still be
    // there when the card has been deleted.
    QPointer<StudyBlockElementView> self(this);

    const QJsonArray lessons = listAt(m_element, "lessons");
    const QJsonArray signs = listAt(m_element, "sign_types");
    const QJsonArray marks = listAt(m_element, "mark_types");
    const bool hasRule = has(m_element, "pdd_rule");
    // Lessons, the rule, signs and marks share this one heading, so it is shown as soon as one of
    // the four is present.
    if (hasRule || !signs.isEmpty() || !marks.isEmpty() || !lessons.isEmpty())
        column->addWidget(heading(QStringLiteral("Материалы по теме"), content));

    for (const QJsonValue &v : lessons) {
        const QJsonObject lesson = v.toObject();
        PanelButtonMOptions options;
        options.subtitle = QStringLiteral("Материал ОСВ");
        auto *logo = new SvgPicture(QStringLiteral("velora-logo-simple.svg"), QStringLiteral("velora-logo-simple.svg"), 24);
        logo->setTint([] { return Theme::instance()->colors().disabled; });
        options.trailing = logo;
        // For category 2, block 3 and a lesson with type_id 4 and id 15 the path is
        // /study/2/3/lessons/4/15. It is built now and copied into the callback, which runs after
        // this function has returned.
        const QString path = QStringLiteral("/study/") + urlSegment(m_categoryId) + QLatin1Char('/') + urlSegment(m_block)
            + QStringLiteral("/lessons/") + segment(lesson.value(QStringLiteral("type_id"))) + QLatin1Char('/')
            + segment(lesson.value(QStringLiteral("id")));
        options.onTap = [self, path] {
            if (self)
                self->closeSheetThenPush(path);
        };
        column->addWidget(new PanelButtonM(textAt(lesson, "title"), 1, options, content));
    }
    // Captures the locals by reference, so it may be called only while buildSheet() runs. The tap
    // handler inside it runs later and therefore copies `key` and `modal`.
    const auto chapterTile = [&](const QJsonObject &chapter, const QString &subtitle, const QString &icon,
                                 std::function<QWidget *(const QString &)> modal) {
        PanelButtonMOptions options;
        options.subtitle = subtitle;
        options.icon = icon;
        const QString key = textAt(chapter, "id");
        options.onTap = [self, key, modal] {
            if (!self)
                return;
            BottomSheetOptions sheetOptions;
            sheetOptions.useRootNavigator = true;
            // The chapter opens over the element's sheet, and its route is not stored: m_sheet
            // keeps pointing at the sheet below. `modal` makes the chapter view at the tap, not
            // when the tile is built.
            showAppBottomSheet(self, modal(key), sheetOptions);
        };
        column->addWidget(new PanelButtonM(textAt(chapter, "title"), 1, options, content));
    };
    // The rule is a single object, while signs and marks come as lists with one tile for each
    // entry.
    if (hasRule)
        chapterTile(objectAt(m_element, "pdd_rule"), QStringLiteral("Раздел ПДД"), QStringLiteral("assets/icons/book-open-cover-light.svg"),
                    [](const QString &key) { return new PddRulesChapterModal(key); });
    for (const QJsonValue &v : signs)
        chapterTile(v.toObject(), QStringLiteral("Дорожные знаки"), QStringLiteral("assets/icons/diamond-turn-right-light.svg"),
                    [](const QString &key) { return new PddSignsChapterModal(key); });
    for (const QJsonValue &v : marks)
        chapterTile(v.toObject(), QStringLiteral("Дорожная разметка"), QStringLiteral("assets/icons/road-light.svg"),
                    [](const QString &key) { return new PddMarksChapterModal(key); });

    const QJsonArray videos = listAt(m_element, "videos");
    if (!videos.isEmpty()) {
        column->addWidget(heading(QStringLiteral("Видеоролики ОСВ"), content));
        for (const QJsonValue &v : videos) {
            const QJsonObject video = v.toObject();
            const QString preview = textAt(video, "video_preview");
            const QString path = QStringLiteral("/videos/") + segment(video.value(QStringLiteral("id")));
            // The first `true` picks the red mark; the one in openVideo() keeps this sheet open
            // under the video.
            auto *card = new VideoCard(textAt(video, "title"), picture_address::onContent(preview).toString(QUrl::FullyEncoded), true,
                                       [self, path] {
                                           if (self)
                                               self->openVideo(path, true);
                                       },
                                       content);
            column->addWidget(card);
        }
    }

    const QString t = type();
    if (t == QLatin1String("custom_block")) {
        // The full title, as the card may have cut it after two lines.
        auto *text = new TextLabel(textAt(m_element, "title"), fonts::text(14), [] { return Theme::instance()->colors().text; }, content);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    // Also captures by reference and is called only from within this function; the button's own
    // callback copies the path.
    const auto startButton = [&](const QString &title, const QString &path, bool enabled) {
        column->addSpacing(10);
        PrimaryButtonOptions options;
        options.title = title;
        options.height = 60;
        options.icon = Icons::rounded(kStart);
        options.iconAfter = true;
        options.isEnabled = enabled;
        auto *button = new PrimaryButton([self, path] {
            if (self)
                self->closeSheetThenPush(path);
        }, options, content);
        button->setObjectName(QStringLiteral("startButton"));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(button);
    };
    if (t == QLatin1String("trial")) {
        const QJsonObject trial = objectAt(m_element, "trial");
        const QJsonArray themes = listAt(trial, "themes");
        // A trial without themes gets neither the heading nor the start button.
        if (!themes.isEmpty()) {
            column->addWidget(heading(QStringLiteral("Решите все тестирования, входящие в зачет"), content));
            for (const QJsonValue &v : themes) {
                const QJsonObject theme = v.toObject();
                // Themes without a test have nothing to solve, so they get no tile.
                if (!hasTest(theme))
                    continue;
                PanelButtonMOptions options;
                options.subtitleWidget = nullptr;
                auto *status = theme.value(QStringLiteral("solved")).toBool(false)
                    ? mark(kCheck, false, true, 26, [] { return kGreen; }, nullptr)
                    : mark(kEmptyCircle, true, false, 26, [] { return QColor(0, 0, 0, 31); }, nullptr);
                status->setObjectName(theme.value(QStringLiteral("solved")).toBool(false) ? QStringLiteral("themeSolved")
                                                                                             : QStringLiteral("themeOpen"));
                options.trailing = status;
                options.subtitle = textAt(theme, "title");
                const QString path = QStringLiteral("/start/") + segment(theme.value(QStringLiteral("main_examtype_id")));
                options.onTap = [self, path] {
                    if (self)
                        self->closeSheetThenPush(path);
                };
                auto *tile = new PanelButtonM(QStringLiteral("Тестирование по теме"), 1, options, content);
                tile->setObjectName(QStringLiteral("trialTheme"));
                column->addWidget(tile);
            }
            // "solvable" alone enables the button; "solved" is not looked at. A trial with both
            // flags set shows a check on its card and can still be started again.
            startButton(QStringLiteral("Начать зачет"), QStringLiteral("/start/trials/") + segment(trial.value(QStringLiteral("id"))),
                        trial.value(QStringLiteral("solvable")).toBool(false));
        }
    } else if (t == QLatin1String("theme")) {
        const QJsonObject theme = objectAt(m_element, "theme");
        // A theme's test has no "solvable" flag to wait for, so its button is always enabled.
        // Without a test the sheet ends with the materials.
        if (hasTest(theme))
            startButton(QStringLiteral("Начать тестирование"), QStringLiteral("/start/") + segment(theme.value(QStringLiteral("main_examtype_id"))),
                        true);
    }
    // Takes up the spare height, so that a short list stays at the top.
    column->addStretch(1);
    // The content must have its layout before this call, or the scroll area would not show it. The
    // scroll area owns the content from here on.
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    // The centred alignment would let the column shrink to its preferred width, so a minimum holds
    // it open: a window 360 wide gives 320, one 1200 wide gives 700, which is also the maximum. It
    // is worked out once, when the sheet is built.
    sheet->setMinimumWidth(qMin(700, window() ? window()->width() - 40 : 700));
    return holder;
}

void StudyBlockElementView::mouseReleaseEvent(QMouseEvent *event)
{
    // The release comes to the card that was pressed even if the pointer has left it, so the
    // position test lets the user cancel a tap by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void StudyBlockElementView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_preview) {
        m_preview->setGeometry(rect());
        // Finds the shade that the constructor put on the picture and stretches it over the whole
        // of it.
        for (QWidget *shade : m_preview->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            shade->setGeometry(m_preview->rect());
        // The picture was created after the focus ring and would cover it; at the bottom of the
        // stack it also stays under the texts and the mark.
        m_preview->lower();
    }
}

void StudyBlockElementView::paintEvent(QPaintEvent *)
{
    if (m_preview)
        return; // the preview and its shade draw the card
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::instance()->isDark();
    // Same shape and radius as in PreviewShade, so cards with and without a picture have matching
    // outlines.
    const QPainterPath shape = squircle::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20);
    p.fillPath(shape, dark ? QColor::fromRgba(0xFF2C2933) : QColor(Qt::white));
    p.setPen(QPen(borderColor(dark, false), 1));
    p.drawPath(shape);
}

// Null before the first opening and again once the route has been destroyed, so callers must check
// it.
OverlayRoute *StudyBlockElementView::sheet() const { return m_sheet.data(); }
