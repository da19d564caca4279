#pragma once

// The frame of a list or form page: an app bar (an optional back button, the
// title, actions at its end) over a body that shows one of four states:
// loading, a failure with "Retry", an empty list, or the content.

#include "shared/widgets/error_retry.h"
#include "shared/widgets/icons.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace qm {
class EmptyState;
class LoadingIndicator;
} // namespace qm

namespace qm::ui {

class PageFrame : public QWidget {
    Q_OBJECT

public:
    // `onBack`, when given, puts a back arrow before the title.
    PageFrame(const QString& title, std::function<void()> onBack = nullptr, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QToolButton* backButton() const { return back_; }
    // Puts a widget at the end of the app bar, after the ones added before.
    void addAction(QWidget* action);
    // Puts a widget between the app bar and the body (a search field).
    void setSubheader(QWidget* subheader);

    // The body's states. The empty and content widgets are given once by
    // the page; the error view is made anew for each failure.
    void setEmptyView(QWidget* empty);
    void setContent(QWidget* content);
    void showLoading();
    void showError(const QString& message, std::function<void()> retry);
    void showEmpty();
    void showContent();
    // Any other body the page needs (a notice in place of the list).
    void addBody(QWidget* body);
    void showBody(QWidget* body);

    QWidget* currentBody() const;
    LoadingIndicator* loadingView() const { return loading_; }
    ErrorRetry* errorView() const { return error_; }
    QWidget* emptyView() const { return empty_; }
    QWidget* content() const { return content_; }

protected:
    // The title and the back arrow take the theme's colours again when the
    // app turns light or dark.
    void changeEvent(QEvent* event) override;

private:
    QLabel* title_;
    QToolButton* back_ = nullptr;
    QHBoxLayout* actions_;
    QStackedWidget* body_;
    LoadingIndicator* loading_;
    QPointer<ErrorRetry> error_;
    QWidget* empty_ = nullptr;
    QWidget* content_ = nullptr;
    bool restylePending_ = false;
};

// A text button for an app bar ("Mark all", "Save").
QWidget* appBarTextButton(const QString& text, std::function<void()> onClick, QWidget* parent);
// An icon button for an app bar, in the theme's text colour, named by its tip.
QToolButton* appBarIconButton(Icon icon, const QString& tip, QWidget* parent = nullptr);

} // namespace qm::ui
