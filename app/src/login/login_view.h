// The sign-in page: an e-mail address, checked and handed to the e-mail sign-in dialog.
#pragma once

#include <QWidget>

class QLineEdit;
class QLabel;
class QScrollArea;
class TextEditingController;

enum class LoginViewStateType { start };

class LoginView : public QWidget
{
    Q_OBJECT
public:
    explicit LoginView(QWidget *parent = nullptr);

    void doEmailCheck();
    // What the dialog calls after a sign-in; true: onboarding still to do.
    void onLogin(bool onboarding);

    TextEditingController *loginController() const { return m_loginController; }
    bool invalidAddress() const { return m_invalidAddress; }
    QLineEdit *addressField() const { return m_field; }
    QWidget *panel() const { return m_panel; }
    QWidget *badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void openPage(const QString &title, const QString &path);

    TextEditingController *m_loginController;
    bool m_invalidAddress = false;
    LoginViewStateType m_state = LoginViewStateType::start;

    QScrollArea *m_scroll;
    QWidget *m_panel;
    QLineEdit *m_field;
    QWidget *m_badge;
};
