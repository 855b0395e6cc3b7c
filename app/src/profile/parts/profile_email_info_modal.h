// The login e-mail dialog (copy on a long press, a link to the password change) and the
// password dialog, for the user's own account or, with a user id, for a school user's.
#pragma once

#include "toolkit/coalesced_rebuild.h"

#include <QWidget>
#include <optional>

class AppTextInputControl;
class PrimaryButton;
class QVBoxLayout;
class TextEditingController;

class ProfileEmailInfoModal : public QWidget
{
    Q_OBJECT
public:
    ProfileEmailInfoModal(std::optional<QString> userId, const QString &email, QWidget *parent = nullptr);
    QWidget *loginEntry() const { return m_login; }
    QWidget *passwordEntry() const { return m_password; }
    // Shows the dialog the way both callers do: title "Учетная запись ОСВ", no padding.
    static void open(std::optional<QString> userId, const QString &email, const QWidget *context);

private:
    void openPasswordDialog();

    std::optional<QString> m_userId;
    QString m_email;
    QWidget *m_login;
    QWidget *m_password;
};

class ProfileSetPasswordModal : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileSetPasswordModal(std::optional<QString> userId, QWidget *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    TextEditingController *passwordController() const { return m_passwordController; }
    TextEditingController *passwordConfirmationController() const { return m_passwordConfirmationController; }
    PrimaryButton *saveButton() const { return m_save; }
    void savePassword();

private:
    void build();

    std::optional<QString> m_userId;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    TextEditingController *m_passwordController;
    TextEditingController *m_passwordConfirmationController;
    QVBoxLayout *m_errorBox;
    PrimaryButton *m_save;
    CoalescedRebuild m_rebuild;
};
