/*
 * Keeps the glyph names in one place, as constants that widgets convert to a string and hand to
 * the icon painter or to a card.
 */
#pragma once

// The checkout's icons by meaning (glyphs of the Material Icons font).
namespace CheckoutIcons {
// The names are plain char arrays that callers read as Latin-1, so keep them to that character
// set. This filled glyph is distinct from `person` below, which is the outlined one used in the
// footer.
inline constexpr char customer[] = "person";
inline constexpr char discount[] = "percent";
inline constexpr char note[] = "sticky_note_2";
inline constexpr char hold[] = "pause_circle";
inline constexpr char clear[] = "delete_outline";
inline constexpr char scanner[] = "qr_code_scanner";
inline constexpr char search[] = "search";
inline constexpr char history[] = "history";
inline constexpr char flame[] = "local_fire_department";
inline constexpr char heart[] = "favorite";
inline constexpr char heartOutline[] = "favorite_border";
inline constexpr char grid[] = "grid_view";
inline constexpr char basket[] = "shopping_basket";
inline constexpr char medication[] = "medication";
inline constexpr char remove[] = "close";
inline constexpr char cashRegister[] = "point_of_sale";
inline constexpr char receipt[] = "receipt_long";
inline constexpr char person[] = "person_outline";
inline constexpr char warehouse[] = "warehouse";
inline constexpr char box[] = "inventory_2";
inline constexpr char strips[] = "view_agenda";
} // namespace CheckoutIcons
