// The e-mail sign-in dialog body: address check, then the password or a new account's code.
#pragma once

#include "toolkit/coalesced_rebuild.h"
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class KeyValueStore;
class QVBoxLayout;
class TextEditingController;

enum class EmailState { unknown, exists, notExistsNotConfirmed, notexists, notexistsConfirmed };

class EmailLoginModal : public QWidget
{
    Q_OBJECT
public:
    // `onLogin(true)`: signed in and onboarding still to do.
    EmailLoginModal(const QString &email, std::function<void(bool)> onLogin, QWidget *parent = nullptr);

    void check(bool confirmRegister = false);
    void login(const QString &password);
    void confirm();

    EmailState state() const { return m_state; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_errorText; }
    QString avatar() const { return m_avatar; }
    std::optional<QString> invited() const { return m_invited; }
    bool obscurePassword() const { return m_obscure; }
    TextEditingController *passwordController() const { return m_passwordController; }
    TextEditingController *codeController() const { return m_codeController; }
    TextEditingController *nameController() const { return m_nameController; }

signals:
    void built();

private:
    void rebuild();
    void build();
    void storeSession(const QJsonObject &answer);
    QWidget *passwordStep();
    QWidget *newAccountStep();
    QWidget *confirmationStep();
    void openReset();

    QString m_email;
    std::function<void(bool)> m_onLogin;
    KeyValueStore *m_store;
    TextEditingController *m_passwordController;
    TextEditingController *m_codeController;
    TextEditingController *m_nameController;
    EmailState m_state = EmailState::unknown;
    QString m_avatar;
    std::optional<QString> m_invited;
    bool m_obscure = true;
    bool m_loading = false;
    std::optional<QString> m_errorText;

    QVBoxLayout *m_layout;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
