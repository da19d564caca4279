#pragma once

// The compact face of one card in a board column. It paints its content from
// a precomputed layout (cheap to paint, no child widget per text) and holds at
// most three small children: the hold button, the move button and the voice
// note player. A tile can be given another card, so a column reuses tiles
// while it scrolls.

#include "features/boards/widgets/card_tile_layout.h"
#include "shared/audio/inline_audio_player.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace qm::ui {
class ProgressCircle;
}

namespace qm::boards {

// What a tile does; given by the column.
struct CardTileActions {
    std::function<void(const Card&)> onTap;
    // The board notifier's hold toggle for (column id, card id).
    std::function<QCoro::Task<void>(QString columnId, QString cardId)> toggleHold;
    // Moves the card to (column id, position); empty for viewers.
    std::function<void(const Card&, QString columnId, int position)> onMoveToColumn;
};

// A round icon button that pauses or resumes the card, busy while its action runs.
class HoldPlayButton : public QWidget {
    Q_OBJECT

public:
    HoldPlayButton(QWidget* parent = nullptr);
    void setOnHold(bool onHold);
    void setAction(std::function<QCoro::Task<void>()> action) { action_ = std::move(action); }
    bool isOnHold() const { return onHold_; }
    bool isBusy() const { return busy_; }
    // Runs the action, one at a time.
    QCoro::Task<void> handlePress();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBusy(bool busy);

    static constexpr int kSpinnerSize = 16;
    bool onHold_ = false;
    bool busy_ = false;
    QPointer<ui::ProgressCircle> spinner_;
    std::function<QCoro::Task<void>()> action_;
};

// A small glyph button (the tile's move button).
class GlyphButton : public QWidget {
    Q_OBJECT

public:
    GlyphButton(ui::Icon glyph, QString tooltip, QWidget* parent = nullptr);
    void setColor(const QColor& color);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ui::Icon glyph_;
    QColor color_;
    bool hover_ = false;
};

class BoardCardTile : public QWidget {
    Q_OBJECT

public:
    explicit BoardCardTile(QWidget* parent = nullptr);
    ~BoardCardTile() override;

    // `layout`, when given, is the inputs' layout at the tile's width (the
    // list's kept one); else the tile lays the card out itself.
    void setInputs(CardTileInputs inputs, CardTileActions actions, SharedTileLayout layout = {});
    // The board's columns changed, not their number: what the move sheet
    // offers. The tile's look does not depend on them.
    void setColumns(QList<BoardColumn> columns) { inputs_.columns = std::move(columns); }
    const CardTileInputs& inputs() const { return inputs_; }
    const Card& card() const { return inputs_.card; }

    // The layout at the tile's current width.
    const CardTileLayout& tileLayout() const { return *layout_; }
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

    HoldPlayButton* holdButton() const { return hold_; }
    GlyphButton* moveButton() const { return move_; }
    audio::InlineAudioPlayer* audioPlayer() const { return player_; }
    // Whether its voice note plays now (a column keeps such a tile alive).
    bool isPlayingAudio() const;

    // Opens the move sheet.
    void showMoveSheet();

signals:
    void tapped(const Card& card);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Lays the card out again at the tile's width (at once when `force`,
    // else only when the kept layout is for another width).
    void relayout(bool force);
    int layoutWidth() const;
    void placeChildren();

    CardTileInputs inputs_;
    CardTileActions actions_;
    SharedTileLayout layout_;
    QPointer<HoldPlayButton> hold_;
    QPointer<GlyphButton> move_;
    QPointer<audio::InlineAudioPlayer> player_;
};

// An icon as ui::paintIcon paints it, drawn from a picture kept per icon,
// size, colour and sub-pixel place while the painter only moves and scales
// evenly (every tile repeats the same few icons).
void paintKeptIcon(QPainter& painter, ui::Icon icon, const QRectF& rect, const QColor& color);

// The painted content of a tile (without its children), for the tile and for
// a drag's picture.
void paintCardTile(QPainter& painter, const CardTileLayout& layout, const QRectF& frame, bool dark, bool focused);

} // namespace qm::boards
