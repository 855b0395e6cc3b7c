#include "src/shared/app_bar_search_field.h"

#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/icons.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/router/router.h"
#include "toolkit/spinner.h"

#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <memory>

namespace app_bar_search {

QLineEdit *field(const QString &objectName, const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    field->setFont(fonts::text(16));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none; "
                                        "border-radius: 8px; padding: 0 6px; }"));
    // The hint is body text too: the light bar's teal needs it nearly opaque.
    const auto paint = [field] {
        QPalette pal = field->palette();
        pal.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, Theme::instance()->isDark() ? 170 : 230));
        field->setPalette(pal);
    };
    paint();
    QObject::connect(Theme::instance(), &Theme::changed, field, paint);
    // On the app bar the accent would vanish: the ring takes the bar's text colour.
    new FocusRing(field, 8, [] { return Theme::instance()->colors().appBarForeground; });
    auto *find = new QShortcut(QKeySequence::Find, field);
    find->setContext(Qt::WindowShortcut);
    QObject::connect(find, &QShortcut::activated, field, [field] {
        field->setFocus(Qt::ShortcutFocusReason);
        field->selectAll();
    });
    return field;
}

void onEdits(QLineEdit *field, QObject *receiver, const std::function<void()> &changed)
{
    // One edit emits up to three signals (a typed letter moves the cursor too): the value is the
    // text with its cursor and selection, and each change of it is reported once.
    struct Value {
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
        bool operator==(const Value &) const = default;
    };
    auto valueOf = [field] {
        return Value{field->text(), field->cursorPosition(), field->selectionStart(), int(field->selectedText().size())};
    };
    auto last = std::make_shared<Value>(valueOf());
    auto report = [last, valueOf, changed] {
        const Value now = valueOf();
        if (now == *last)
            return;
        *last = now;
        changed();
    };
    QObject::connect(field, &QLineEdit::textChanged, receiver, report);
    QObject::connect(field, &QLineEdit::cursorPositionChanged, receiver, report);
    QObject::connect(field, &QLineEdit::selectionChanged, receiver, report);
}

QWidget *action(QWidget *page, bool busy, const QString &busyName, const QString &closeName)
{
    if (busy) {
        auto *spinner = new Spinner(16, 2, [] { return QColor(Qt::white); });
        spinner->setObjectName(busyName);
        return spinner;
    }
    QPointer<QWidget> owner(page);
    auto *close = new IconButton(Icons::rounded(Icons::close), 24, [] { return Theme::instance()->colors().appBarForeground; },
                                 [owner] {
                                     if (!owner)
                                         return;
                                     if (Router *router = Router::of(owner))
                                         router->pop();
                                 });
    close->setObjectName(closeName);
    return close;
}

} // namespace app_bar_search
