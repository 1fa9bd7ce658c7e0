#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The support chat's own colours and glyphs. The colours are roles of the theme, read in the
// current mode: white and pale tints in light, the dark card and its dim tints in dark.
namespace SupportLook {

inline constexpr char iconSupport[] = "support_agent";
inline constexpr char iconClose[] = "close";
inline constexpr char iconBackLtr[] = "arrow_back";
inline constexpr char iconBackRtl[] = "arrow_forward";
inline constexpr char iconNewTicket[] = "add_comment";
inline constexpr char iconAdd[] = "add";
inline constexpr char iconConversations[] = "forum";
inline constexpr char iconOpenTicket[] = "chat_bubble_outline";
inline constexpr char iconClosedTicket[] = "lock";
inline constexpr char iconChevronLtr[] = "chevron_right";
inline constexpr char iconChevronRtl[] = "chevron_left";
inline constexpr char iconShop[] = "storefront";
inline constexpr char iconPerson[] = "person";
inline constexpr char iconSend[] = "send";

QColor accent();
QColor fabOpen(); // dark grey of the button while the panel is open
QColor panel();   // the panel's ground
QColor ink();
QColor muted();
QColor accentTint(); // light orange: own bubbles, information rows, open badges
QColor ownHeading(); // "أنتم" on the own bubbles
QColor indigo();
QColor indigoTint(); // support bubbles
QColor greyTint();   // the conversation's band, closed badges
QColor noticeText();
QColor noticeBand();
QColor errorText();
QColor errorBand();
QColor closedBand(); // amber
QColor closedText(); // brown

// Gives `widget` the text colour `text` and, when given, the filled background `ground`, now
// and again at each switch of the mode.
void follow(QWidget *widget, QColor (*text)(), QColor (*ground)() = nullptr);

} // namespace SupportLook
