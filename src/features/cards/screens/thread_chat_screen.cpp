/*
 * Shows one of a card's WhatsApp threads as a routed page. threadChatLocation() packs the thread
 * and title into a URL and the builder in threadChatRoutes() unpacks them, so the parameter names
 * and the "1" for history must stay the same in both. The screen then frames the chat and marks a
 * read-only thread.
 */
#include "features/cards/screens/thread_chat_screen.h"

#include "core/api_path.h"
#include "shared/navigation/page_navigation.h"
#include "features/whatsapp/screens/chat_messages_screen.h"
#include "features/whatsapp/widgets/chat_style.h"
#include "framework/routing/route.h"
#include "shared/theme/theme.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/view_helpers.h"

#include <QLabel>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

} // namespace

QString threadChatLocation(const QString& cardId, const WhatsappThread& thread, const QString& title)
{
    QUrlQuery query;
    // QUrlQuery expects values that are already percent-encoded. Without this step a title such as
    // "A&B" would be cut at the ampersand; encoded it travels as "A%26B".
    query.addQueryItem(QStringLiteral("session"), QString::fromUtf8(QUrl::toPercentEncoding(thread.sessionId)));
    query.addQueryItem(QStringLiteral("title"), QString::fromUtf8(QUrl::toPercentEncoding(title)));
    if (thread.readOnly)
        query.addQueryItem(QStringLiteral("history"), QStringLiteral("1"));
    return apiPath("/cards/", cardId, "/threads/", thread.jid) + QLatin1Char('?') + query.query(QUrl::FullyEncoded);
}

std::vector<routing::Route> threadChatRoutes()
{
    routing::Route route;
    route.path = QStringLiteral("/cards/:id/threads/:jid");
    route.builder = [](const routing::RouterState& state) -> QWidget* {
        WhatsappThread thread;
        thread.jid = state.pathParam(QStringLiteral("jid"));
        thread.sessionId = state.query(QStringLiteral("session")).value_or(QString());
        // A missing parameter or any value other than "1" gives a live conversation.
        thread.readOnly = state.query(QStringLiteral("history")) == QLatin1String("1");
        // Without a title the part of the jid before "@" is used: "123@example" gives "123".
        const QString title = state.query(QStringLiteral("title")).value_or(thread.jid.section(QLatin1Char('@'), 0, 0));
        // The back callback is made before the screen exists, so it holds this shared pointer,
        // which is filled just after construction.
        auto page = std::make_shared<QPointer<QWidget>>();
        auto* screen = new ThreadChatScreen(thread, title, [page] { popFromPage(*page); });
        *page = screen;
        return screen;
    };
    return {route};
}

ThreadChatScreen::ThreadChatScreen(WhatsappThread thread, QString title, std::function<void()> back, QWidget* parent)
    : QWidget(parent), title_(std::move(title))
{
    setObjectName(QStringLiteral("threadChatScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Reads title_, not the parameter, which was moved from in the initialiser list.
    auto* frame = new ui::PageFrame(title_, std::move(back), this);
    layout->addWidget(frame);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // For a live conversation strip_ keeps its null default, which historyStrip() passes on.
    if (thread.readOnly) {
        strip_ = new QWidget(body);
        strip_->setFixedHeight(24);
        // The Window colour set below is painted only with this switched on.
        strip_->setAutoFillBackground(true);
        QPalette palette = strip_->palette();
        palette.setColor(QPalette::Window, t().colors.surfaceContainerHigh);
        strip_->setPalette(palette);
        auto* line = new QVBoxLayout(strip_);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(ui::centredText(QStringLiteral("Desconectada · solo historial"), t().font(theme::TextRole::bodySmall),
                                        t().colors.onSurfaceVariant, strip_));
        column->addWidget(strip_);
    }
    ChatMessagesArgs args;
    args.jid = thread.jid;
    args.sessionId = thread.sessionId;
    args.readOnly = thread.readOnly;
    if (thread.readOnly)
        args.readOnlyNotice = QStringLiteral("Conversación de solo historial · sesión desconectada");
    // The page's own bar names the conversation and leads back.
    args.inPane = true;
    chat_ = new ChatMessagesScreen(std::move(args), body);
    chat::applyWaTypography(chat_);
    // The stretch of 1 gives the chat all the height that the strip leaves.
    column->addWidget(chat_, 1);
    frame->setContent(body);
    frame->showContent();
}

QString ThreadChatScreen::titleText() const
{
    return title_;
}

} // namespace qm::cards
