/*
 * Shows server and local drafts in one scrolling column, server drafts first, and opens the
 * clicked one in the composer. rebuild() does the central work: it watches the server drafts and
 * the sign-in state, reads the local drafts straight from their store, and replaces the whole
 * content widget with a spinner, an empty notice or the rows. A clicked row turns its draft into
 * compose arguments, which openCompose() pushes on the router. Local drafts are not watched, so
 * showEvent() schedules a rebuild to pick up changes made while the list was hidden.
 */
#include "features/email/screens/email_drafts_list.h"

#include "core/models/email_text.h"
#include "core/router/router_provider.h"
#include "features/auth/auth_notifier.h"
#include "features/email/state/email_compose_args.h"
#include "features/email/state/email_providers.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/widgets/mail_palette.h"
#include "framework/routing/router.h"
#include "shared/widgets/progress_circle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

namespace {

// The ignored horizontal policy keeps a long subject or body from setting the row's minimum width;
// the layout decides the width instead. The tooltip still gives the full text.
QLabel* line(const QString& text, int px, const QColor& ink, QWidget* parent)
{
    auto* l = mail::makeText(text, px, ink, parent);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setToolTip(text);
    return l;
}

// One row: avatar, "Borrador…" in the draft red with the time at the right,
// the subject, and a third line.
QPushButton* draftRow(const QString& avatarName, const QString& avatarAddress, const QString& heading,
                      const std::optional<QDateTime>& time, const QString& subject, const QString& third, QWidget* parent)
{
    auto* row = new QPushButton(parent);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setMinimumHeight(76);
    row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; } QPushButton:focus { background: %1; }")
                           .arg(mail::selectedFill().name()));
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(16, 8, 16, 8);
    l->setSpacing(12);
    l->addWidget(new mail::SenderAvatar(avatarName, avatarAddress, 40, false, row), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addWidget(line(heading, 16, mail::draft(), row), 1);
    top->addWidget(line(mailListTime(time), 12, mail::muted(), row));
    col->addLayout(top);
    col->addWidget(line(subject.isEmpty() ? QStringLiteral("(sin asunto)") : subject, 14, mail::ink(), row));
    col->addWidget(line(third, 14, mail::muted(), row));
    l->addLayout(col, 1);
    // A click or hover on a label or the avatar must reach the button underneath. findChildren()
    // sees just the widgets that exist at this point, so this loop has to stay after the last one
    // is added.
    for (QWidget* child : row->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

} // namespace

EmailDraftsList::EmailDraftsList(QWidget* parent) : state::ConsumerWidget(parent)
{
    setObjectName(QStringLiteral("draftsList"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

// Gives an empty string while no empty notice exists, such as when rows or the spinner are shown.
QString EmailDraftsList::emptyText() const
{
    const auto* empty = findChild<mail::EmptyFolder*>();
    return empty ? empty->text() : QString();
}

// Invalidates the server drafts alone; local ones need no such step because rebuild() loads them
// afresh each time.
void EmailDraftsList::refresh()
{
    if (state::Container* c = container())
        c->invalidate(emailServerDraftsProvider);
}

void EmailDraftsList::showEvent(QShowEvent* event)
{
    ConsumerWidget::showEvent(event);
    // Back from the composer: the local drafts may have changed.
    scheduleRebuild();
}

void EmailDraftsList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        refresh();
        return;
    }
    ConsumerWidget::keyPressEvent(event);
}

// Does nothing when there is no container or no router.
void EmailDraftsList::openCompose(const QVariant& args)
{
    if (state::Container* c = container())
        if (routing::Router* r = c->read(routerProvider))
            r->push(QStringLiteral("/email/compose"), args);
}

void EmailDraftsList::openServerDraft(const EmailServerDraft& draft)
{
    openCompose(QVariant::fromValue(EmailComposeArgs::fromServerDraft(draft)));
}

void EmailDraftsList::openLocalDraft(const EmailDraft& draft)
{
    openCompose(QVariant::fromValue(draft.args()));
}

void EmailDraftsList::rebuild()
{
    const auto server = watch(emailServerDraftsProvider);
    const auto auth = watch(authProvider);
    state::Container* c = container();
    // The order of the tests matters: the container is checked before it is dereferenced, and the
    // sign-in value is read only once it is present. Signed out, or with that state still loading,
    // no local drafts are listed.
    local_ = c && auth.hasValue() && auth.value() ? EmailDrafts::load(emailDeviceScope(*c)) : QList<EmailDraft>{};
    // A load without a value counts as an empty list here, so local drafts still show while the
    // server is slow or has failed.
    server_ = server.hasValue() ? server.value() : QList<EmailServerDraft>{};

    if (content_) {
        layout_->removeWidget(content_);
        // Deferred deletion keeps the old rows alive until control returns to the event loop, so a
        // rebuild reached from within a row's own signal does not destroy its sender.
        content_->deleteLater();
        content_ = nullptr;
    }
    if (local_.isEmpty() && server_.isEmpty()) {
        // The spinner appears only while the server has given neither a value nor an error. A
        // failed load with no local drafts ends in the empty notice.
        if (!server.hasValue() && !server.hasError()) {
            auto* holder = new QWidget(this);
            auto* l = new QVBoxLayout(holder);
            l->addStretch(1);
            l->addWidget(new ui::ProgressCircle(32, 3, mail::blue(), holder), 0, Qt::AlignHCenter);
            l->addStretch(1);
            content_ = holder;
        } else {
            content_ = new mail::EmptyFolder(ui::Icon::edit, QStringLiteral("No hay nada en Borradores."), this);
        }
        layout_->addWidget(content_);
        return;
    }
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Created without a parent because setWidget() below gives it to the scroll area, which then
    // goes away with content_.
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 8, 0, 96);
    col->setSpacing(0);
    auto* heading = line(QStringLiteral("Borradores"), 13, mail::muted(), list);
    QFont hf = heading->font();
    hf.setWeight(QFont::Medium);
    heading->setFont(hf);
    heading->setContentsMargins(16, 4, 16, 8);
    col->addWidget(heading);
    for (const EmailServerDraft& d : server_) {
        // With recipients a@x and b@x, the avatar uses a@x and the third line reads "Para: a@x,
        // b@x · " plus the preview. With none, the avatar gets "?" and the preview stands alone.
        const QString first = d.to.isEmpty() ? QStringLiteral("?") : d.to.first();
        const QString by = d.draftedBy ? QStringLiteral("Borrador · ") + *d.draftedBy : QStringLiteral("Borrador");
        const QString third = d.to.isEmpty() ? d.preview()
                                              : QStringLiteral("Para: ") + d.to.join(QStringLiteral(", ")) +
                                                    QStringLiteral(" · ") + d.preview();
        auto* row = draftRow(first, first, by, d.updatedAt, d.subject, third, list);
        row->setObjectName(QStringLiteral("server-draft-") + d.id);
        // The draft is captured by value, since the next rebuild replaces server_ and a reference
        // into it would dangle.
        connect(row, &QPushButton::clicked, this, [this, d] { openServerDraft(d); });
        col->addWidget(row);
    }
    for (const EmailDraft& d : local_) {
        QString body = d.body;
        // The pair goes first so that "a\r\nb" becomes "a b"; replacing the single characters
        // first would leave two spaces.
        body.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        body.replace(u'\n', u' ');
        body.replace(u'\r', u' ');
        const QString name = d.to.isEmpty() ? QStringLiteral("?") : d.to;
        auto* row = draftRow(name, d.to, QStringLiteral("Borrador"), d.updatedAt, d.subject, body, list);
        row->setObjectName(QStringLiteral("local-draft-") + d.id);
        connect(row, &QPushButton::clicked, this, [this, d] { openLocalDraft(d); });
        col->addWidget(row);
    }
    // Takes up spare height so that a few rows stay at the top instead of spreading out.
    col->addStretch(1);
    area->setWidget(list);
    content_ = area;
    layout_->addWidget(content_);
}

} // namespace qm
