// The password reset dialog body: ask for a code, verify it, set the new password twice.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>

class CodeField;
class ErrorContainer;
class PrimaryButton;
class QLabel;
class QVBoxLayout;
class TextEditingController;

class EmailResetPassword : public QWidget
{
    Q_OBJECT
public:
    explicit EmailResetPassword(const QString &email, QWidget *parent = nullptr);

    void startTimer();
    void request();
    void verify();
    void submit();

    // One count-down step; the timer calls it every second.
    void tick();
    bool countdownRunning() const { return m_timer.isActive(); }
    int secondsLeft() const { return m_secondsLeft; }
    bool codeSent() const { return m_codeSent; }
    bool codeVerified() const { return m_codeVerified; }

    PrimaryButton *requestButton() const { return m_requestButton; }
    PrimaryButton *verifyButton() const { return m_verifyButton; }
    PrimaryButton *submitButton() const { return m_submitButton; }
    CodeField *codeField() const { return m_codeField; }
    TextEditingController *passwordController() const { return m_passwordController; }
    TextEditingController *passwordRepeatController() const { return m_passwordRepeatController; }
    // The error box shown in the current view, empty when none.
    QString shownError() const;

    // Tests shorten the one-second step.
    static void setTickIntervalForTests(int ms);

private:
    void build();
    QString withCountdown(const QString &title) const;
    void post(const QString &path, const QJsonObject &body, const QString &fallback,
              std::function<void()> onSuccess, std::function<void(const QString &)> onError,
              std::function<void()> done);

    QString m_email;
    bool m_requestLoading = false;
    bool m_verifyLoading = false;
    bool m_submitLoading = false;
    bool m_codeSent = false;
    bool m_codeVerified = false;
    std::optional<QString> m_requestError;
    std::optional<QString> m_verifyError;
    std::optional<QString> m_submitError;
    QTimer m_timer;
    int m_secondsLeft = 0;
    TextEditingController *m_codeController;
    TextEditingController *m_passwordController;
    TextEditingController *m_passwordRepeatController;

    QWidget *m_view1;
    QWidget *m_view2;
    QWidget *m_view3;
    ErrorContainer *m_requestErrorBox;
    ErrorContainer *m_verifyErrorBox;
    ErrorContainer *m_submitErrorBox;
    PrimaryButton *m_requestButton;
    PrimaryButton *m_verifyButton;
    PrimaryButton *m_submitButton;
    CodeField *m_codeField;
};
