#pragma once

// Material Icons ligatures of the workspace shell, named by what they mean here. The bundled
// font has one form of most glyphs; where it has an outlined form, unselected entries use it,
// and the heavy filled glyphs are drawn outlined (PosIcons::outlinedSuffix) when unselected.
namespace ShellIcons {

inline constexpr char dashboard[] = "dashboard";
inline constexpr char pointOfSale[] = "point_of_sale";
inline constexpr char deliveryTruck[] = "local_shipping";
inline constexpr char handshake[] = "handshake";
inline constexpr char stockBox[] = "inventory_2";
inline constexpr char twoArrows[] = "swap_horiz";
inline constexpr char branchTree[] = "account_tree";
inline constexpr char tickedList[] = "checklist";
inline constexpr char returnArrow[] = "assignment_return";
inline constexpr char returnArrowOutlined[] = "assignment_return#outlined";
inline constexpr char peopleOutline[] = "people_outline";
inline constexpr char people[] = "people";
inline constexpr char wallet[] = "account_balance_wallet";
inline constexpr char walletOutlined[] = "account_balance_wallet#outlined";
inline constexpr char puzzle[] = "extension";
inline constexpr char nameBadge[] = "badge";
inline constexpr char analytics[] = "analytics";
inline constexpr char insights[] = "insights";
inline constexpr char history[] = "history";
inline constexpr char gear[] = "settings";
inline constexpr char infoOutline[] = "info_outline";
inline constexpr char info[] = "info";

inline constexpr char menuOpen[] = "menu_open";
inline constexpr char menu[] = "menu";
inline constexpr char logout[] = "logout";
inline constexpr char person[] = "person";
inline constexpr char timer[] = "timer";
inline constexpr char receipt[] = "receipt_long";
inline constexpr char storefront[] = "storefront";

inline constexpr char openLock[] = "lock_open";
inline constexpr char bell[] = "notifications";
inline constexpr char cartPlus[] = "add_shopping_cart";
inline constexpr char magnifier[] = "search";
inline constexpr char printer[] = "print";

inline constexpr char cloudOff[] = "cloud_off";
inline constexpr char cloudDone[] = "cloud_done";
inline constexpr char storage[] = "storage";
inline constexpr char sync[] = "sync";
inline constexpr char clockFace[] = "schedule";
inline constexpr char backup[] = "backup";
inline constexpr char clock[] = "access_time";
inline constexpr char close[] = "close";

} // namespace ShellIcons
