#include "src/login/parts/account_page.h"

#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

AccountPage::AccountPage(const QString &title, const QString &headline, const QString &explanation, QWidget *parent)
    : QWidget(parent)
{
    Theme::watch(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_appBar = new AppBar(title, this);
    m_appBar->setBackArrowAllowed(false);
    if (auto *titleLabel = m_appBar->findChild<TextLabel *>())
        titleLabel->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *centre = new QHBoxLayout(body);
    centre->setContentsMargins(20, 20, 20, 100); // room for the pinned button
    auto *columnWidget = new QWidget(body);
    columnWidget->setMaximumWidth(700);
    m_column = new QVBoxLayout(columnWidget);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    centre->addWidget(columnWidget);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    m_column->addWidget(new SvgPicture(QStringLiteral("user-blocked.svg"), QStringLiteral("user-blocked-dark.svg"), 320),
                        0, Qt::AlignHCenter);
    auto *headlineLabel = new TextLabel(headline, fonts::text(20, 700), [] { return Theme::instance()->colors().text; });
    headlineLabel->setAlignment(Qt::AlignCenter);
    headlineLabel->setWordWrap(true);
    m_column->addWidget(headlineLabel);
    auto *text = new TextLabel(explanation, fonts::text(15), [] { return Theme::instance()->colors().textMuted; });
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    m_column->addWidget(text);
    m_error = new ErrorContainer(QString());
    m_error->hide();
    m_column->addWidget(m_error);
    m_column->addStretch();
}

void AccountPage::addToColumn(QWidget *widget) { m_column->insertWidget(m_column->count() - 1, widget); }

void AccountPage::setPinnedButton(QWidget *button)
{
    m_pinned = button;
    button->setParent(this);
    button->show();
    placePinned();
}

void AccountPage::setErrorText(const QString &text)
{
    m_error->setMessage(text);
    m_error->setVisible(!text.isEmpty());
}

QString AccountPage::errorShown() const { return m_error->isHidden() ? QString() : m_error->message(); }

void AccountPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePinned();
}

void AccountPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Theme::instance()->colors().background);
}

void AccountPage::placePinned()
{
    if (!m_pinned)
        return;
    const int w = qMin(width() - 40, 700);
    m_pinned->setGeometry((width() - w) / 2, height() - 20 - 60, w, 60);
    m_pinned->raise();
}
