// The page that deletes the signed-in account for good, after a confirmation.
#pragma once

#include <QWidget>
#include <optional>

class AccountPage;
class PrimaryButton;

class DeleteAccountView : public QWidget
{
    Q_OBJECT
public:
    explicit DeleteAccountView(QWidget *parent = nullptr);

    void deleteAccount();

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_errorText; }
    PrimaryButton *deleteButton() const { return m_delete; }

private:
    void build();

    bool m_loading = false;
    std::optional<QString> m_errorText;
    AccountPage *m_page;
    PrimaryButton *m_delete;
};
