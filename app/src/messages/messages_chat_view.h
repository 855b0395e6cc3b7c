// One conversation with another user: messages by day, read marks, sending text and pictures,
// and deleting the user's own messages.
#pragma once

#include "src/classes/schedule_records.h"
#include "src/messages/parts/chat_thread.h"
#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class ErrorContainer;
class IconButton;
class OverlayRoute;
class PrimaryButton;
class ChatInputField;
class QStackedWidget;
class RefreshController;
class ScaffoldUnifed;
class ServiceError;
class Spinner;
class TextEditingController;
class TextLabel;

// Callers read the state through const getters and change it through the public methods; the
// layout work stays private.
class MessagesChatView : public QWidget
{
    Q_OBJECT
public:
    // The service's notification sender: its conversation cannot be answered.
    static inline const QString kNotificationsChat = QStringLiteral("3539");
    // ChatInputField starts with a limit of 32767, so this one binds the input only once it is
    // passed to setMaxLength.
    static constexpr int kMaxLength = 512;
    // Equals the 500 that ChatBubble falls back to for a negative maxWidth. They are separate
    // literals and must be changed together. With 34 of side padding, 466 is left for text.
    static constexpr int kBubbleWidth = 500;

    explicit MessagesChatView(const QString &chatId, QWidget *parent = nullptr);
    QString chatId() const { return m_chatId; }

    // The four activity flags are stored separately, so one being false says nothing about the
    // others.
    bool isLoading() const { return m_loading; }
    bool isSending() const { return m_sending; }
    bool isDeleting() const { return m_deleting; }
    bool isUploading() const { return m_uploading; }
    // An empty optional means no error; a present but empty string would still count as one.
    std::optional<QString> error() const { return m_error; }
    // A refused send or upload: shown above the input until the next one starts.
    std::optional<QString> sendError() const { return m_sendError; }
    // This and thread() return references into the view: they follow later changes and must not be
    // kept beyond its lifetime.
    const std::optional<ScheduleUser> &contact() const { return m_contact; }
    const ChatThread &thread() const { return m_thread; }
    int unread() const { return m_unread; }
    int total() const { return m_total; }
    ChatInputField *field() const { return m_field; }
    ScaffoldUnifed *page() const { return m_page; }

    void fetch(bool fullRefresh = false);
    void readMessages();
    void sendMessage(const QString &content);
    // Has the signature of the onSelected callback that ChatMessage::getWidget takes.
    void toggleMessageSelected(const ChatMessage &message);
    void deleteSelectedMessages();
    void doDelete(OverlayRoute *dialog, PrimaryButton *button);
    void selectImage();
    // When the type is left out, mimeType arrives as an empty array, not as a default type.
    void uploadImage(const QByteArray &bytes, const QString &fileName, const QByteArray &mimeType = {});
    void openImage(const QString &address);

private:
    QString chatPath(const QString &tail = QString()) const;
    void rebuild(); // body, title and bar
    void build();
    QList<QWidget *> buildBody();
    QWidget *buildRow(const ChatMessage &message, bool dark, bool growCheck);
    void buildTitle();
    void buildBar();

    QString m_chatId;
    bool m_loading = false;
    bool m_sending = false;
    bool m_deleting = false;
    bool m_uploading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_sendError;
    std::optional<ScheduleUser> m_contact;
    ChatThread m_thread; // messages, day groups and the selection
    int m_unread = 0;
    int m_total = 0;
    // The raw pointers here have no initialiser, so the constructor must set each before anything
    // reads it.
    TextEditingController *m_input;
    RefreshController *m_refresh;
    bool m_inputEmpty = true;

    qint64 m_justSelected = -1; // its check grows in
    bool m_bodyDirty = true;
    ScaffoldUnifed *m_page;
    QWidget *m_olderArea;
    QWidget *m_titleBox;
    QWidget *m_bar;
    QStackedWidget *m_barStack;
    ErrorContainer *m_sendErrorBox;
    PrimaryButton *m_cancel;
    PrimaryButton *m_delete;
    ChatInputField *m_field;
    bool m_fieldFocused = false;
    Spinner *m_spinner;
    IconButton *m_attach;
    IconButton *m_send;
    // Declared last, so it is constructed after the state above and destroyed before it.
    CoalescedRebuild m_rebuild;
};
