// The page of a blocked account: unlink it from the school or go to the school's page.
#pragma once

#include <QWidget>
#include <optional>

class AccountPage;
class PrimaryButton;

class BlockedView : public QWidget
{
    Q_OBJECT
public:
    explicit BlockedView(QWidget *parent = nullptr);

    void unlinkAccount();

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_errorText; }
    PrimaryButton *unlinkButton() const { return m_unlink; }
    PrimaryButton *schoolButton() const { return m_school; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();

    bool m_loading = false;
    std::optional<QString> m_errorText;
    AccountPage *m_page;
    PrimaryButton *m_unlink;
    PrimaryButton *m_school;
};
