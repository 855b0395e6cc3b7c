// Dialogs, bottom sheets, snack bars and the sign-in invitation, all over the window's overlay.
#pragma once

#include "src/shared/icons.h"

#include <QList>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

class OverlayRoute;
class QVBoxLayout;
class QBoxLayout;

// The body of the app's dialogs: a squircle card (radius 20) with a title, content and actions.
class DialogFrame : public QWidget
{
    Q_OBJECT
public:
    explicit DialogFrame(QWidget *parent = nullptr);
    void setTitle(QWidget *title);
    // `content` in a box `contentWidth` wide inside `padding`.
    void setContent(QWidget *content, QMargins padding, int contentWidth);
    // Actions spread apart; `fullWidth` stretches a single one across the dialog.
    void setActions(QList<QWidget *> actions, bool fullWidth = false);
    QWidget *content() const { return m_content; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QWidget *m_actions = nullptr;
    int m_width = 460;
};

// The standard dialog: `AlertTitle(title)`, the content 420 wide, the actions.
class VeloraDialog : public DialogFrame
{
    Q_OBJECT
public:
    VeloraDialog(const QString &title, QWidget *content, QList<QWidget *> actions = {},
                 std::optional<QMargins> contentPadding = std::nullopt, QWidget *parent = nullptr,
                 bool fullWidthAction = false);
};

struct VeloraDialogOptions
{
    QList<QWidget *> actions;
    std::optional<Qt::Alignment> alignment;
    bool animated = false;
    bool barrierDismissible = true;
    std::optional<QMargins> contentPadding;
    // A single action stretched across the dialog (a confirmation's one button).
    bool fullWidthAction = false;
    // Once shown, the dialog keeps its top edge and grows downwards as its content grows.
    bool keepTop = false;
};

// Shows `content` in the standard dialog over the current screen; the caller need not wait.
OverlayRoute *showVeloraDialog(QWidget *content, const QWidget *context, const QString &title,
                               VeloraDialogOptions options = {});

// Invites a guest to sign in; `header` replaces the empty-folder picture.
OverlayRoute *showLoginAlert(const QWidget *context, QWidget *header = nullptr);

// The dialog barrier of the app: black at 80 % in the dark theme, 70 % in the light one.
QColor dialogBarrierColor();

struct BottomSheetOptions
{
    bool useRootNavigator = false;
    bool scrollControlled = true;
    bool isDismissible = true;
};

// A modal bottom sheet (top corners 10, at most 900 wide) holding `content`.
OverlayRoute *showAppBottomSheet(const QWidget *context, QWidget *content, BottomSheetOptions options = {});

namespace snack {
// The colours and icons callers pass to showSnackbar.
inline QColor success() { return QColor::fromRgba(0xFF66BB6A); }
inline QColor failure() { return QColor::fromRgba(0xFFFF5252); }
inline QColor prefixedFailure() { return QColor::fromRgba(0xFFF44336); }
inline QColor warning() { return QColor::fromRgba(0xFFFFA726); }
inline IconData successIcon() { return Icons::rounded(Icons::check); }
inline IconData failureIcon() { return Icons::outlined(Icons::error); }
inline IconData warningIcon() { return Icons::outlined(Icons::cancel); }
} // namespace snack

// Replaces the window's snack bar with a new one: `icon`, `text` and a close button on `color`.
// A null `icon` (IconData{}) shows none.
QWidget *showSnackbar(const QWidget *context, const QColor &color, IconData icon, const QString &text);
