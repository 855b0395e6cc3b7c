/*
 * Builds the app's dialogs, login prompt, bottom sheets and snack bars, and hands each to the
 * Overlay found from the caller's context. DialogFrame stacks a title, a content box and a row of
 * actions, and takes its width from the content. Dialogs and the login prompt use that frame,
 * while sheets and snack bars have small wrappers of their own. The show functions choose the
 * barrier, placement and transition, and the overlay does the showing.
 */
#include "src/shared/dialogs.h"

#include "src/shared/alert_title.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "toolkit/focus_chain.h"
#include "toolkit/navigation.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/squircle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

DialogFrame::DialogFrame(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setAttribute(Qt::WA_TranslucentBackground);
    Theme::watch(this);
}

void DialogFrame::setTitle(QWidget *title)
{
    // Goes in at the top whatever was added before. A second call would put another title above
    // the first rather than replace it.
    m_layout->insertWidget(0, title);
    // A title set after the content still comes first for Tab, as it reads.
    QList<QWidget *> order = focus_chain::tabStops(title);
    // The title is already a child of the frame, so its own stops turn up again here and are
    // skipped. The others follow in their present order.
    for (QWidget *w : focus_chain::tabStops(this))
        if (!order.contains(w))
            order.append(w);
    focus_chain::chain(order);
}

void DialogFrame::setContent(QWidget *content, QMargins padding, int contentWidth)
{
    // A content width of 420 with 20 of padding on each side makes 460, which sizeHint() reports
    // as the frame's width.
    m_width = contentWidth + padding.left() + padding.right();
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    // Null content still adds the box, which then holds only the padding.
    if (content) {
        content->setParent(box);
        content->setMaximumWidth(contentWidth);
        layout->addWidget(content);
    }
    m_content = content;
    // Appended, as the actions are, so setContent() has to come before setActions() for the
    // content to stand above them.
    m_layout->addWidget(box);
}

namespace {

// The actions spread apart on one line, or stacked and centred when they do not fit on it.
// The size a child asks for, within its own limits (a child without a layout reports none).
QSize itemSize(const QWidget *w)
{
    // The maximum is applied after the minimum, so a fixed size, which sets both, overrides the
    // hint: a hint 120 wide on a widget fixed at 100 gives 100.
    return w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize()).expandedTo(QSize(0, 0));
}

// Places its children by hand, without a layout. layoutFor() both measures and places, so the
// height reported for a width matches what resizeEvent() lays out.
class ActionsRow : public QWidget
{
public:
    ActionsRow(QList<QWidget *> actions, QWidget *parent) : QWidget(parent), m_actions(std::move(actions))
    {
        for (QWidget *action : m_actions)
            action->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // The height depends on the width because a narrow row stacks its actions; this makes the
    // parent layout ask heightForWidth().
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layoutFor(width, false); }
    QSize sizeHint() const override
    {
        int w = 0, h = 0;
        for (QWidget *a : m_actions) {
            // Asks for the one-line form and counts a gap after each action, the last included.
            // Two actions of 100 by 48 give 216 + 40 = 256 by 68.
            w += itemSize(a).width() + kGap;
            h = qMax(h, itemSize(a).height());
        }
        return QSize(w + 40, h + 20);
    }
    bool stacked() const { return rowWidth() > width() - 40; }

protected:
    void resizeEvent(QResizeEvent *) override { layoutFor(width(), true); }

private:
    static constexpr int kGap = 8;
    int rowWidth() const
    {
        int w = 0;
        for (QWidget *a : m_actions)
            w += itemSize(a).width();
        // One gap fewer than there are actions; qMax keeps an empty list at 0 instead of a
        // negative width.
        return w + kGap * qMax<int>(0, m_actions.size() - 1);
    }
    // Returns the height needed at `width` and moves the children only when `apply` is set, so
    // measuring has no side effects. The margins are 20 at the left, right and bottom, with none
    // on top.
    int layoutFor(int width, bool apply) const
    {
        const int inner = width - 40;
        if (rowWidth() <= inner) {
            int h = 0;
            for (QWidget *a : m_actions)
                h = qMax(h, itemSize(a).height());
            if (apply) {
                const int n = m_actions.size();
                // The spare width goes between the actions. At width 460 the inner width is 420;
                // two actions of 100 take 208 and leave 212, so they start at 20 and 340, and the
                // second ends at 440, just at the right margin.
                const int free = inner - rowWidth();
                int x = 20;
                for (int i = 0; i < n; ++i) {
                    QWidget *a = m_actions[i];
                    const QSize s = itemSize(a);
                    // A lone action has no gap to widen, so it is centred; the n > 1 test below
                    // also avoids a division by zero.
                    if (n == 1)
                        x = 20 + free / 2;
                    a->setGeometry(x, (h - s.height()) / 2, s.width(), s.height());
                    x += s.width() + kGap + (n > 1 ? free / (n - 1) : 0);
                }
            }
            return h + 20;
        }
        int y = 0;
        for (QWidget *a : m_actions) {
            // A stacked action wider than the inner width is narrowed to it, and the rest are
            // centred.
            const QSize s = itemSize(a).boundedTo(QSize(inner, QWIDGETSIZE_MAX));
            if (apply)
                a->setGeometry(20 + (inner - s.width()) / 2, y, s.width(), s.height());
            y += s.height() + kGap;
        }
        // Takes back the gap after the last action: two actions 48 high bring y to 112, and the
        // height is 112 - 8 + 20 = 124.
        return y - kGap + 20;
    }
    QList<QWidget *> m_actions;
};

} // namespace

void DialogFrame::setActions(QList<QWidget *> actions, bool fullWidth)
{
    if (actions.isEmpty())
        return;
    // Full width applies to a single action only; with more, the flag is ignored and the usual row
    // is used.
    if (fullWidth && actions.size() == 1) {
        m_actions = new QWidget(this);
        auto *row = new QHBoxLayout(m_actions);
        row->setContentsMargins(20, 0, 20, 20);
        row->addWidget(actions.first(), 1);
    } else {
        m_actions = new ActionsRow(actions, this);
    }
    m_layout->addWidget(m_actions);
}

QSize DialogFrame::sizeHint() const
{
    // The height comes from the layout; only the width is replaced by the one worked out in
    // setContent().
    QSize s = QWidget::sizeHint();
    s.setWidth(m_width);
    return s;
}

void DialogFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(squircle::path(QRectF(rect()), 20), Theme::instance()->colors().dialog);
}

VeloraDialog::VeloraDialog(const QString &title, QWidget *content, QList<QWidget *> actions,
                           std::optional<QMargins> contentPadding, QWidget *parent, bool fullWidthAction)
    : DialogFrame(parent)
{
    setTitle(new AlertTitle(title));
    setContent(content, contentPadding.value_or(QMargins(20, 20, 20, 20)), 420);
    setActions(actions, fullWidthAction);
}

// Alpha 204 of 255 is 80 percent black in the dark theme, and 178 is about 70 percent in the light
// one.
QColor dialogBarrierColor() { return QColor(0, 0, 0, Theme::instance()->isDark() ? 204 : 178); }

OverlayRoute *showVeloraDialog(QWidget *content, const QWidget *context, const QString &title, VeloraDialogOptions options)
{
    auto *dialog = new VeloraDialog(title, content, options.actions, options.contentPadding, nullptr, options.fullWidthAction);
    OverlayRouteOptions route;
    route.keepTop = options.keepTop;
    route.barrierColor = dialogBarrierColor();
    route.barrierDismissible = options.barrierDismissible;
    route.alignment = options.alignment.value_or(Qt::AlignCenter);
    if (options.animated) {
        route.transition = OverlayRouteOptions::Transition::GrowFade;
        route.durationMs = 250;
    }
    return Overlay::of(context)->showDialog(dialog, route);
}

OverlayRoute *showLoginAlert(const QWidget *context, QWidget *header)
{
    auto *column = new QWidget();
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // A header given by the caller takes the place of the picture; the heading, text and button
    // stay the same.
    if (header) {
        layout->addWidget(header);
    } else {
        auto *picture = new SvgPicture(QStringLiteral("empty-folder.svg"), QStringLiteral("empty-folder-dark.svg"), 320);
        picture->setObjectName(QStringLiteral("loginAlertPicture"));
        layout->addWidget(picture, 0, Qt::AlignHCenter);
    }
    auto *heading = new TextLabel(QStringLiteral("Войдите или зарегистрируйтесь"), AlertTitle::titleFont(),
                                  [] { return Theme::instance()->colors().text; });
    heading->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading);
    auto *text = new TextLabel(
        QStringLiteral("Профиль в системе позволяет сохранять результаты ответов, вести статистику и дает другие преимущества"),
        fonts::text(14), [] { return Theme::instance()->colors().text; });
    layout->addWidget(text);
    layout->addSpacing(10);
    PrimaryButtonOptions signIn;
    signIn.title = QStringLiteral("Войти");
    signIn.height = 48;
    // Created without a handler because the handler needs the button's own pointer, set just
    // below.
    auto *button = new PrimaryButton({}, signIn);
    button->setObjectName(QStringLiteral("loginAlertButton"));
    button->setOnPressed([button] {
        // All three are looked up before the route is closed, since the lookups start from the
        // button and closing may take the dialog and its button away.
        OverlayRoute *route = OverlayRoute::of(button);
        Router *router = Router::of(button);
        Navigation *navigation = Navigation::of(button);
        if (route)
            route->close();
        // The router comes first and the navigation is the fallback. With neither, the press only
        // closes the dialog.
        if (router) {
            // Back to the home page first, so that signing in returns there.
            router->popUntil([](const RouteData &data) { return data.path == QLatin1String("/home"); });
            router->push(QStringLiteral("/login"));
        } else if (navigation) {
            navigation->push(QStringLiteral("/login"));
        }
    });
    layout->addWidget(button);

    auto *frame = new DialogFrame();
    frame->setTitle(new AlertTitle(QStringLiteral("Вход в систему")));
    frame->setContent(column, QMargins(20, 20, 20, 20), 320);

    OverlayRouteOptions route;
    route.barrierColor = QColor(0, 0, 0, 128);
    route.barrierDismissible = true;
    route.alignment = Qt::AlignTop | Qt::AlignHCenter;
    route.transition = OverlayRouteOptions::Transition::GrowFade;
    route.durationMs = 250;
    return Overlay::of(context)->showDialog(frame, route);
}

namespace {

// Adopts the content and paints the sheet colour behind it, rounding just the top corners.
class SheetFrame : public QWidget
{
public:
    explicit SheetFrame(QWidget *content)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        content->setParent(this);
        layout->addWidget(content);
        setAttribute(Qt::WA_TranslucentBackground);
        Theme::watch(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(squircle::topRoundedPath(QRectF(rect()), 10), Theme::instance()->colors().sheet);
    }
};

// A coloured bar with an optional icon, a text that takes the free width and a close button.
class SnackBar : public QWidget
{
public:
    SnackBar(const QColor &color, IconData icon, const QString &text) : m_color(color)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 6, 8, 6);
        row->setSpacing(12);
        if (!icon.isNull()) // without one the text starts at the margin, with no gap before it
            row->addWidget(new IconView(icon, 18, [] { return QColor(Qt::white); }, this));
        auto *label = new TextLabel(text, fonts::text(15), [] { return QColor(Qt::white); }, this);
        label->setObjectName(QStringLiteral("snackText"));
        label->setMinimumHeight(36);
        row->addWidget(label, 1);
        auto *close = new IconButton(Icons::outlined(Icons::close), 22, [] { return QColor(255, 255, 255, 179); }, {}, this);
        close->setObjectName(QStringLiteral("snackClose"));
        // The handler holds a guarded pointer, so a tap after the bar is gone does nothing. It
        // hides whichever snack bar the overlay holds as current, found through this bar.
        QPointer<SnackBar> self(this);
        close->setOnTap([self] {
            if (self)
                Overlay::of(self)->hideCurrentSnackBar();
        });
        row->addWidget(close);
        setMinimumHeight(48);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_color);
    }

private:
    QColor m_color;
};

} // namespace

OverlayRoute *showAppBottomSheet(const QWidget *context, QWidget *content, BottomSheetOptions options)
{
    OverlayRouteOptions route;
    route.barrierColor = QColor(0, 0, 0, 138);
    // Decides whether the barrier can dismiss the sheet; the width limit of 900 and the slide are
    // the same for every sheet shown here.
    route.barrierDismissible = options.isDismissible;
    route.transition = OverlayRouteOptions::Transition::SlideUp;
    route.durationMs = 250;
    route.maxWidth = 900;
    route.scrollControlled = options.scrollControlled;
    return Overlay::of(context)->showBottomSheet(context, new SheetFrame(content), route, options.useRootNavigator);
}

QWidget *showSnackbar(const QWidget *context, const QColor &color, IconData icon, const QString &text)
{
    // Built without a parent and handed to the overlay; `context` serves only to find that
    // overlay.
    auto *bar = new SnackBar(color, icon, text);
    Overlay::of(context)->showSnackBar(bar);
    return bar;
}
