// One element of a study block: its card, and the sheet of its materials and tests.
#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class NetworkImage;
class OverlayRoute;

class StudyBlockElementView : public QWidget
{
    Q_OBJECT
public:
    StudyBlockElementView(const QJsonObject &element, int categoryId, int block, QWidget *parent = nullptr);

    // The number, a blank and the plural form of `forms` (one, few, many).
    static QString declOfNum(qint64 number, const QStringList &forms);

    QString type() const;
    QString firstLine() const;
    QString secondLine() const;
    // "check", "lock", "start", "circle", "play" or "" (none).
    QString markKind() const;
    QString sheetTitle() const;

    // What a tap does: the video page for a video, else the sheet.
    void tap();
    OverlayRoute *sheet() const;
    // The sheet's content (also used by tests through sheet()).
    QWidget *buildSheet();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void openSheet();
    void closeSheetThenPush(const QString &path);
    void openVideo(const QString &path, bool keepSheet);

    QJsonObject m_element;
    int m_categoryId;
    int m_block;
    NetworkImage *m_preview = nullptr;
    QPointer<OverlayRoute> m_sheet;
};
