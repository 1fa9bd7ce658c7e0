#pragma once

// Material Icons ligatures of the stock pages, named by what they mean here.
namespace StockIcons {

inline constexpr char deliveryTruck[] = "local_shipping";
inline constexpr char deliveryTruckOutline[] = "local_shipping";
inline constexpr char confirmAll[] = "done_all";
inline constexpr char back[] = "arrow_forward";
inline constexpr char branch[] = "storefront";
inline constexpr char add[] = "add";
inline constexpr char swap[] = "swap_horiz";
inline constexpr char search[] = "search";
inline constexpr char close[] = "close";
inline constexpr char clear[] = "clear";
inline constexpr char previousPage[] = "chevron_right";
inline constexpr char nextPage[] = "chevron_left";

} // namespace StockIcons
