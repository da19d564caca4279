#pragma once

// What the line's page and the public pairing page share: the frame follows
// the record's loading and failure, and the status shown is the last polled
// one (a failed poll keeps it).

#include "framework/state/async_value.h"
#include "shared/widgets/page_frame.h"

#include <functional>

namespace qm {

// The record when it has a value (the frame then shows its content); else the
// frame shows loading, or the failure (after `errorPrefix`) with `retry`.
template <typename T>
const T* showRecordState(ui::PageFrame* frame, const state::AsyncValue<T>& record, const QString& errorPrefix,
                         std::function<void()> retry)
{
    const T* value = record.valueOrNull();
    if (value)
        frame->showContent();
    else if (record.hasError())
        frame->showError(errorPrefix + record.errorMessage(), std::move(retry));
    else
        frame->showLoading();
    return value;
}

// The polled status when there is one, else the one shown before, else `fallback`.
inline void followStatus(QString& shown, const state::AsyncValue<QString>& polled, const QString& fallback)
{
    if (const QString* value = polled.valueOrNull())
        shown = *value;
    else if (shown.isEmpty())
        shown = fallback;
}

} // namespace qm
