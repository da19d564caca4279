/*
 * Shows a form that takes a name and a choice of labels, posts them to the board's duplicate.json
 * path and opens the board named in the answer. rebuild() watches the board and its labels: it
 * proposes a name, seeds labelIds_ once and redraws the rows when the labels change. The
 * checkboxes edit labelIds_, and createCopy() sends that list without looking at the widgets. The
 * button and the Return key both reach createCopy() through createFrom(). The request can outlast
 * the page, so the code after the wait goes through a QPointer.
 */
#include "features/boards/screens/board_duplicate_screen.h"

#include "core/api_client.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "shared/navigation/page_navigation.h"
#include "features/boards/screens/row_page.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/state/boards_provider.h"
#include "features/settings/state/board_labels_notifier.h"
#include "shared/theme/theme.h"
#include "shared/widgets/label_chip.h"
#include "shared/widgets/mutation_button.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include <boost/json/array.hpp>

namespace qm::boards {

// Tries the sources from most to least specific, so a 404 that carries "errors" shows those errors
// and not the 404 text. For example {"errors": ["a", "b"]} gives two lines, a and b. An empty
// array, or "errors" that is not an array, falls through to the status check.
QString duplicationFailureText(const ApiResponse* response)
{
    if (response) {
        if (const auto* body = response->json.if_object())
            if (const auto* errors = body->if_contains("errors"); errors && errors->is_array() && !errors->get_array().empty()) {
                QStringList lines;
                // Strings are taken with their explicit length; other elements, such as numbers or
                // objects, appear in their JSON text form.
                for (const auto& e : errors->get_array())
                    lines << (e.is_string() ? QString::fromUtf8(e.get_string().data(), qsizetype(e.get_string().size()))
                                            : jsonTextForm(e));
                return lines.join(QLatin1Char('\n'));
            }
        if (response->status == 404)
            return QStringLiteral("Actualiza el servidor para duplicar tableros.");
    }
    return QStringLiteral("No se pudo crear el tablero.");
}

namespace {

// {"duplicate": {"name", "label_ids"}}, keys in that order.
boost::json::value duplicationBody(const QString& name, const QStringList& labelIds)
{
    boost::json::array ids;
    for (const QString& id : labelIds)
        ids.push_back(boost::json::string(id.toStdString()));
    // boost::json::object keeps insertion order, so the order of these assignments is the order of
    // the keys sent.
    boost::json::object duplicate;
    duplicate["name"] = name.toStdString();
    duplicate["label_ids"] = std::move(ids);
    boost::json::object body;
    body["duplicate"] = std::move(duplicate);
    return body;
}

// A free coroutine, because its QPointer parameter is copied into the coroutine frame. The
// button's lambda merely starts it, so nothing here depends on the lambda's captures staying
// alive.
QCoro::Task<void> createFrom(QPointer<BoardDuplicateScreen> screen)
{
    if (screen)
        co_await screen->createCopy();
}

} // namespace

BoardDuplicateScreen::BoardDuplicateScreen(QString boardId, std::function<void(const QString&)> go, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId)), go_(std::move(go))
{
    const theme::AppTheme& t = theme::currentTheme();
    frame_ = fillWithFrame(this, QStringLiteral("Duplicar estructura"), [this] { popFromPage(this); });
    QVBoxLayout* column = setScrollingForm(frame_);
    // The widget that carries the form's layout; the fields are created as its children.
    QWidget* body = column->parentWidget();

    name_ = new QLineEdit(body);
    name_->setObjectName(QStringLiteral("duplicateName"));
    name_->setPlaceholderText(QStringLiteral("Nombre del tablero nuevo"));
    name_->setAccessibleName(QStringLiteral("Nombre del tablero nuevo"));
    column->addWidget(name_);

    column->addWidget(ui::plainText(QStringLiteral("Etiquetas a copiar"), t.font(theme::TextRole::titleSmall),
                                    t.colors.onSurface, body));
    auto* bar = new QProgressBar(body);
    // An equal minimum and maximum makes QProgressBar a busy indicator without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    progress_ = bar;
    column->addWidget(progress_);
    labelsNote_ = ui::plainText(QString(), t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, body, true);
    labelsNote_->hide();
    column->addWidget(labelsNote_);
    labelsBox_ = new QWidget(body);
    labelRows_ = new QVBoxLayout(labelsBox_);
    labelRows_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(labelsBox_);

    auto* info = new QWidget(body);
    info->setObjectName(QStringLiteral("duplicateInfo"));
    // Lets the style sheet paint the background of this plain QWidget. The rule is bound to the
    // object name, so the labels inside do not take on the background and the rounded corners.
    info->setAttribute(Qt::WA_StyledBackground);
    info->setStyleSheet(QStringLiteral("#duplicateInfo { background: %1; border-radius: 12px; }")
                            .arg(t.colors.surfaceContainerHigh.name()));
    auto* lines = new QVBoxLayout(info);
    lines->setContentsMargins(12, 12, 12, 12);
    lines->addWidget(ui::plainText(QStringLiteral("Se copia"), t.font(theme::TextRole::labelLarge), t.colors.onSurface, info));
    lines->addWidget(ui::plainText(QStringLiteral("Columnas (con su configuración y agentes), atributos de lead, "
                                                  "segmentos y las etiquetas marcadas."),
                                   t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, info, true));
    lines->addWidget(ui::plainText(QStringLiteral("No se copia"), t.font(theme::TextRole::labelLarge), t.colors.onSurface, info));
    lines->addWidget(ui::plainText(QStringLiteral("Tarjetas, chats, miembros ni líneas de WhatsApp. Quedas como "
                                                  "administrador del tablero nuevo."),
                                   t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, info, true));
    column->addWidget(info);

    error_ = ui::plainText(QString(), t.font(theme::TextRole::bodyMedium), t.colors.error, body, true);
    error_->setObjectName(QStringLiteral("duplicateError"));
    error_->hide();
    column->addWidget(error_);

    const QPointer<BoardDuplicateScreen> self(this);
    create_ = new MutationButton(QStringLiteral("Crear tablero"), [self] { return createFrom(self); }, body);
    create_->setObjectName(QStringLiteral("duplicateCreate"));
    column->addWidget(create_);
    column->addStretch(1);
    // Return goes through click(), which does nothing while the button is disabled.
    connect(name_, &QLineEdit::returnPressed, create_, &QPushButton::click);
    // The form appears at once; the name and the labels arrive later through rebuild().
    frame_->showContent();
}

QList<QCheckBox*> BoardDuplicateScreen::labelBoxes() const
{
    // The search is recursive, since a checkbox is a child of its row and not of labelsBox_
    // itself.
    return labelsBox_->findChildren<QCheckBox*>();
}

void BoardDuplicateScreen::rebuild()
{
    const auto board = watch(boardDetailProvider(boardId_));
    // The copy's name, whenever the field is empty and nothing runs.
    if (board.hasValue() && name_->text().isEmpty() && !create_->busy())
        name_->setText(board.value()->name + QStringLiteral(" (copia)"));

    const auto labels = watch(boardLabelsProvider(boardId_));
    // Shown for the first load; a reload that still has a value leaves the rows in view without
    // the bar.
    progress_->setVisible(labels.isLoading() && !labels.hasValue());
    // A failed load leaves labelIds_ and any rows already built as they were.
    if (labels.hasError() && !labels.isLoading()) {
        labelsNote_->setText(QStringLiteral("No se pudieron cargar las etiquetas."));
        labelsNote_->show();
        return;
    }
    if (!labels.hasValue())
        return;
    const QList<Label>& list = labels.value();
    // Unset and empty differ here: unset means the choice was not seeded yet, empty means the user
    // unticked everything. Testing isEmpty() instead would tick all labels again on the next
    // rebuild.
    if (!labelIds_) {
        // Every label is chosen at first, in the board's order.
        QStringList all;
        // An id that occurs twice in the list is chosen once.
        for (const Label& l : list)
            if (!all.contains(l.id))
                all << l.id;
        labelIds_ = all;
    }
    labelsNote_->setText(QStringLiteral("Este tablero no tiene etiquetas."));
    labelsNote_->setVisible(list.isEmpty());
    // A fingerprint of what the rows display. It includes name and colour, so renaming label 7
    // from "a" to "b" changes "7:a:..." to "7:b:..." and redraws the rows, although the ids are
    // the same.
    QStringList ids;
    for (const Label& l : list)
        ids << l.id + QLatin1Char(':') + l.name + QLatin1Char(':') + l.color;
    // An empty list gives an empty string, which equals the initial labelsShown_, so there is
    // nothing to build.
    if (ids.join(QLatin1Char('\n')) == labelsShown_)
        return;
    labelsShown_ = ids.join(QLatin1Char('\n'));
    // takeAt() hands over the layout item but does not delete the widget in it, so both are
    // deleted.
    while (QLayoutItem* item = labelRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Label& label : list) {
        auto* row = new QWidget(labelsBox_);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* box = new QCheckBox(row);
        box->setAccessibleName(label.name);
        // Set before the signal is connected, so restoring a tick does not run the handler and
        // reorder labelIds_.
        box->setChecked(labelIds_->contains(label.id));
        const QString id = label.id;
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            // The choice keeps its order: a label ticked again goes last.
            if (!labelIds_)
                labelIds_ = QStringList();
            // Removing first keeps an id from being listed twice. From 1, 2, 3, unticking 2 gives
            // 1, 3, and ticking it again gives 1, 3, 2.
            labelIds_->removeAll(id);
            if (on)
                labelIds_->append(id);
        });
        h->addWidget(box);
        h->addWidget(new LabelChip(label, nullptr, false, LabelChipSize::small, row));
        h->addStretch(1);
        labelRows_->addWidget(row);
    }
}

// An empty text hides the label, which is how createCopy() clears an earlier error.
void BoardDuplicateScreen::fail(const QString& text)
{
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

// Checks the name, posts the request, then either shows the failure on the page or opens the new
// board. A blank name ends it before anything is sent.
QCoro::Task<void> BoardDuplicateScreen::createCopy()
{
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        fail(QStringLiteral("Escribe un nombre para el tablero nuevo."));
        scheduleRebuild();  // fills the field again with the copy's name
        co_return;
    }
    state::Container* c = container();
    if (!c)
        co_return;
    fail(QString());
    // Taken before the wait, because the page may be closed while the request runs; after it,
    // members are reached through self.
    const QPointer<BoardDuplicateScreen> self(this);
    ApiClient* api = c->read(apiClientProvider);
    // Stays empty when no answer arrived, which the failure text treats differently from an answer
    // with an error status.
    std::optional<ApiResponse> response;
    try {
        const QString path = apiPath("/boards/", boardId_, "/duplicate.json");
        // A choice that is still unset goes out as an empty label_ids array.
        boost::json::value body = duplicationBody(name, labelIds_.value_or(QStringList()));
        response = co_await api->post(path, std::move(body));
    } catch (...) {
        response.reset();
    }
    if (!self)
        co_return;
    // Any status outside 200 to 299 counts as a failure, redirects included.
    if (!response || response->status < 200 || response->status > 299) {
        self->fail(duplicationFailureText(response ? &*response : nullptr));
        co_return;
    }
    // The container is asked for again, since the pointer obtained before the wait may no longer
    // apply.
    if (state::Container* now = self->container())
        now->invalidate(boardsProvider);
    const auto* body = response->json.if_object();
    const auto* id = body ? body->if_contains("id") : nullptr;
    if (!id || id->is_null()) {
        // Created, but the answer names no board to open: say so and let the
        // button go (it would otherwise stay busy for ever).
        showSuccessSnack(self, QStringLiteral("Tablero creado con la misma estructura"));
        self->fail(QStringLiteral("El tablero se creó, pero no se puede abrir desde aquí: búscalo en la lista de tableros."));
        co_return;
    }
    // Attached to the window, not the page, because go_ is about to replace the page. In the
    // branch above the page stays, so the message can belong to it.
    showSuccessSnack(self->window(), QStringLiteral("Tablero creado con la misma estructura"));
    if (self->go_)
        self->go_(apiPath("/boards/", jsonTextForm(*id)));
}

} // namespace qm::boards
