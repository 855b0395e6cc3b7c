// The account deletion page (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class DeleteAccountView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit DeleteAccountView(QWidget *parent = nullptr);

private:
};
