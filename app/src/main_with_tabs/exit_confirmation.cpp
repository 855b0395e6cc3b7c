#include "src/main_with_tabs/exit_confirmation.h"

#include "src/main_with_tabs/my_observer.h"
#include "toolkit/router/router.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class ExitConfirmationLayer : public QWidget
{
public:
    explicit ExitConfirmationLayer(Router *router) : m_router(router)
    {
        setObjectName(QStringLiteral("exitConfirmation"));
        m_box = new QWidget(this);
        m_box->setObjectName(QStringLiteral("exitConfirmationBox"));
        m_box->setAutoFillBackground(true);
        m_box->setFixedWidth(340);
        auto *layout = new QVBoxLayout(m_box);
        layout->setContentsMargins(20, 20, 20, 16);
        auto *title = new QLabel(QStringLiteral("Подтвердите действие"), m_box);
        QFont f = title->font();
        f.setPixelSize(18);
        f.setWeight(QFont::DemiBold);
        title->setFont(f);
        layout->addWidget(title);
        auto *text = new QLabel(QStringLiteral("Вы уверены, что хотите выйти?\nВесь прогресс будет утерян."), m_box);
        text->setWordWrap(true);
        layout->addWidget(text);
        auto *row = new QHBoxLayout;
        auto *leave = new QPushButton(QStringLiteral("Покинуть"), m_box);
        leave->setObjectName(QStringLiteral("leaveButton"));
        leave->setFixedSize(120, 48);
        leave->setFlat(true);
        leave->setStyleSheet(QStringLiteral("color: #E53935; background: transparent;"));
        auto *stay = new QPushButton(QStringLiteral("Остаться"), m_box);
        stay->setObjectName(QStringLiteral("stayButton"));
        stay->setFixedSize(120, 48);
        stay->setFlat(true);
        stay->setStyleSheet(QStringLiteral("color: #0098B8; background: transparent;"));
        row->addWidget(leave);
        row->addStretch();
        row->addWidget(stay);
        layout->addLayout(row);
        QObject::connect(leave, &QPushButton::clicked, this, [router = m_router] {
            exitDialogShown = false;
            if (router) {
                router->popRoot();
                router->popRoot();
            }
        });
        QObject::connect(stay, &QPushButton::clicked, this, [router = m_router] {
            exitDialogShown = false;
            if (router)
                router->pop(true);
        });
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        m_box->adjustSize();
        m_box->move((width() - m_box->width()) / 2, (height() - m_box->height()) / 2);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, 178));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!m_box->geometry().contains(event->position().toPoint()) && m_router)
            m_router->closeModal(this);
    }

private:
    QPointer<Router> m_router;
    QWidget *m_box;
};

} // namespace

void showExitConfirmation(Router *router, std::function<void()> onClosed)
{
    router->showModal(new ExitConfirmationLayer(router), {},
                      [onClosed = std::move(onClosed)](const QVariant &) { onClosed(); });
}
