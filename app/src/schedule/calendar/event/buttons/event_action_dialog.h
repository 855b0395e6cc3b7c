// The confirmation dialogs of the lesson actions: title row, a column of texts, the error box and
// one full-width button, at the top centre of the window; a tap beside closes them.
#pragma once

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "toolkit/http/http_client.h"

class ErrorContainer;
class OverlayRoute;
class PrimaryButton;
class QVBoxLayout;

namespace event_actions {

// The orange of the cancel and no-show actions, with dark text on it.
inline QColor orange() { return QColor::fromRgba(0xFFFFA726); }
inline QColor onOrange() { return QColor::fromRgba(0xDD000000); }

// The column a dialog's texts go in.
class DialogColumn : public QWidget
{
    Q_OBJECT
public:
    explicit DialogColumn(QWidget *parent = nullptr);
    // One wrapped text at `size` pixels in the text colour.
    QWidget *addText(const QString &text, int size = 16);
    // A small caption over a control, in the muted text colour.
    QWidget *addCaption(const QString &text);
    void addWidget(QWidget *widget);
    // The error box, last in the column; hidden while there is no error.
    ErrorContainer *addErrorBox();

private:
    QVBoxLayout *m_layout;
};

// Opens `content` under the title row with `button` across the bottom; `width` is the content's.
OverlayRoute *openDialog(QWidget *context, const QString &title, int width, QWidget *content, PrimaryButton *button);

// The text of an answer that did not take: its "error", else "Неизвестная ошибка".
QString refusal(const QJsonObject &answer);

// Posts `body` to the lesson `eventId`'s `action` path ("cancel", "count", ...) for `owner`. `read`
// takes the answer and gives the refusal it holds, nothing when the action took; a failed request
// gives its own text. `done` gets that outcome last, and only while `owner` is still there.
void postAction(QObject *owner, qint64 eventId, const QString &action, const http::Body &body,
                std::function<std::optional<QString>(const QJsonObject &answer)> read,
                std::function<void(const std::optional<QString> &error)> done);

// Shows `error` in `box` (hidden when none); a box already gone is skipped.
void showError(ErrorContainer *box, const std::optional<QString> &error);

} // namespace event_actions
