#pragma once

#include "core/api/poscallslot.h"
#include "core/api/posjson.h"
#include "shared/widgets/posfiledialog.h"
#include "shared/widgets/pospaneldialog.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class BranchProvider;
class PosApi;
class PosFilledButton;
class PosIconButton;
class PosRowModel;
class PosSpinner;
class PosSwitch;
class PosTextButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTabWidget;
class QWidget;

// "الذكاء الاصطناعي": questions to the store's AI assistant, typed and optionally with one
// photo, asked in the workspace's branch scope; and the assistant's options, among them the
// store's part in the medicine-availability network. The provider and model are the server's.
// A photo is read and encoded away from the event loop and refused above maxImageBytes. The
// conversation lives only while the hub is open. The close button answers yes; Escape or a
// tap beside answer none.
class AiHubScreen : public PosPanelDialog
{
    Q_OBJECT

public:
    static inline const QSize hubSize{920, 680};
    static constexpr qint64 maxImageBytes = 10 * 1024 * 1024;

    // A photo ready to go with the next question.
    struct Attachment
    {
        QString base64;
        QString mime;
        QString fileName;
    };

    AiHubScreen(QWidget *window, PosApi *api, BranchProvider *branches, bool startOnSettings);

    bool isLoading() const { return m_loading; }
    bool isSending() const { return m_sending; }
    bool isSaving() const { return m_saving; }
    bool isReadingImage() const { return m_readingActive; }
    QString errorText() const { return m_error; }
    int currentTab() const;
    const QList<QJsonObject> &messages() const { return m_messages; }
    std::optional<qint64> conversationId() const { return m_conversationId; }
    const std::optional<Attachment> &attachment() const { return m_attachment; }
    const QJsonObject &overview() const { return m_overview; }

    // The four rows of the provider section, as "label|value".
    QStringList providerRows() const;

    // "image/png", "image/webp", "image/gif", "image/bmp" or "image/jpeg" by the extension.
    static QString mimeFromName(const QString &fileName);
    // The body of a question, in the order the server reads it.
    static PosJsonObject chatBody(const QString &message,
                                  std::optional<qint64> conversationId,
                                  const std::optional<Attachment> &attachment,
                                  const QJsonObject &branchQuery);
    // The settings body: all four keys, the area trimmed or null when empty.
    static PosJsonObject settingsBody(bool enabled, bool network, bool phone, const QString &area);
    // The subtitle under the title.
    static QString headerSubtitle(const QJsonObject &overview);

    void load();
    void send();
    void clear();
    void saveSettings();
    // Opens the file dialog for one image.
    void pickImage();
    // The picker of a product photo, as pickImage() opens it.
    static PosFileDialog::Options imageDialogOptions();
    // Attaches the image at `path`: refused above maxImageBytes, read off the event loop.
    void attachFile(const QString &path);
    void dropAttachment();

private:
    QWidget *buildChatTab();
    void buildAttachmentRow();
    QHBoxLayout *buildInputRow();
    QWidget *buildSettingsTab();
    void readSettings();
    void render();
    // After an answer: the focus back in the question field.
    void askNext();
    void appendMessage(const QJsonObject &message);
    void appendFailure(const QString &text);

    PosApi *m_api;
    BranchProvider *m_branches;

    QJsonObject m_overview;
    bool m_loading = true;
    bool m_sending = false;
    bool m_saving = false;
    QString m_error;
    std::optional<qint64> m_conversationId;
    QList<QJsonObject> m_messages;
    std::optional<Attachment> m_attachment;
    PosCallSlot m_reading; // the read of the latest pick
    bool m_readingActive = false;

    QTabWidget *m_tabs;
    QStackedWidget *m_stack;
    PosSpinner *m_spinner;
    QLabel *m_errorLabel;
    PosTextButton *m_clear;
    QLabel *m_warning;
    QListView *m_list;
    PosRowModel *m_model;
    QWidget *m_attachmentRow;
    QLabel *m_attachmentLabel;
    PosIconButton *m_image;
    QLineEdit *m_question;
    PosFilledButton *m_send;
    PosSpinner *m_sendSpinner;
    QList<QLabel *> m_rowValues;
    PosSwitch *m_enabled;
    PosSwitch *m_network;
    PosSwitch *m_phone;
    QLineEdit *m_area;
    PosFilledButton *m_save;
};
