#pragma once

// The e-mail client's text and time functions: the HTML of replies and
// forwards, the composer's plain text to HTML and back, recipient texts,
// sizes, avatars, and times on Bogotá's wall clock (UTC-5, no daylight
// saving) whatever the device's time zone. Pure functions; the records read
// some of them.

#include <QDateTime>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

struct EmailMessage;

// The host to which the server points the inline images of received mail.
// Such images are never fetched, never kept by the cleaner and never counted
// as remote images. A setting: the environment variable
// "QUELMAR_MAIL_IMAGE_PLACEHOLDER_HOST" when set and not blank, else
// kDefaultMailImagePlaceholderHost (the demo server points its seeded mail's
// inline images there too); `setMailImagePlaceholderHost` replaces it for the
// process (empty: no host is a placeholder).
inline constexpr const char* kDefaultMailImagePlaceholderHost = "inline-images.quelmar.invalid";
QString mailImagePlaceholderHost();
void setMailImagePlaceholderHost(const QString& host);

// The block quoted under a reply: "El <date>, <name> &lt;<address>&gt;
// escribió:" and the message's body in a blockquote, inside a div of class
// "gmail_quote".
QString quotedReplyHtml(const EmailMessage& message);
// The block of a forward: the "Mensaje reenviado" header with sender, date,
// subject and recipients, then the message's body.
QString forwardedHtml(const EmailMessage& message, const QString& subject);

// "Re: " before the trimmed subject unless it already starts with "re:".
QString replySubject(const QString& subject);
// "Fwd: " before the trimmed subject unless it starts with "fwd:", "fw:" or "rv:".
QString forwardSubject(const QString& subject);

// Paragraphs (split at blank lines) as divs, line breaks as <br>, with an
// empty div line between paragraphs; "" for a blank text.
QString plainTextToEmailHtml(const QString& text);
// Line breaks for <br> and block ends, the text content, at most one empty
// line in a row, trimmed.
QString htmlToPlainText(const QString& html);
// The text content of an HTML fragment (entities decoded, tags dropped).
QString htmlTextContent(const QString& html);
// The same, with a line break where a block or a <br> ends a line, so the
// words of two paragraphs or cells stay apart.
QString htmlReadableText(const QString& html);
// "&", "<" and ">" escaped.
QString escHtml(const QString& text);

// The pieces of a recipients text (split at commas, semicolons and blanks)
// that hold an "@", in order, duplicates kept.
QStringList splitRecipients(const QString& text);
// The address of a From-style text: what stands in angle brackets, else the
// whole text; trimmed. Both read an address text up to 4,096 characters, in
// one pass.
QString emailOf(const QString& text);
// The display name before an angle-bracketed address (without quotes), else
// the address.
QString displayNameOf(const QString& text);

// "", "N B", "N KB" (rounded) or "N.N MB".
QString formatBytes(std::optional<qint64> count);
// The first character of the trimmed name, upper-cased; "?" for a blank name.
QString avatarInitial(const QString& name);
// One of twelve colours, chosen by a hash of the lower-cased key.
QRgb avatarColor(const QString& key);

// The instant as Bogotá's wall clock: a UTC value whose fields read as the
// time in Bogotá.
QDateTime toBogota(const QDateTime& time);
// At least two digits ("05").
QString twoDigits(int n);
// "ene" ... "dic" for months 1 to 12.
QString monthAbbreviation(int month);
// A list row's time: "09:05" today, "5 ene" this year, "05/01/24" before.
QString mailListTime(const std::optional<QDateTime>& time);
QString mailListTime(const std::optional<QDateTime>& time, const QDateTime& now);
// A message's full time: "5 ene 2025, 09:05"; "" for none.
QString formatEmailTime(const std::optional<QDateTime>& time);

// Whether the HTML holds an <img> whose source is an http(s) address other
// than the placeholder host (letter case ignored throughout).
bool hasRemoteImages(const QString& html);

} // namespace qm
