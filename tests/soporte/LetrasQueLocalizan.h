#pragma once
// The rows and texts every locate is proven on: letters SQLite's own folding leaves cased ("ø",
// "æ"), accents ("Ñandú" by "nan"), a character from U+E000 up ("＃", fullwidth) and letters beyond
// U+FFFF ("𐐀", "🔩"), each typed a character per key. Each row has a second text whose folded order
// differs from the first's: "Ancla" comes first by name, but its other text comes after "Ñandú
// tuerca c", so the first row in the order shown, not the least text, is the one a locate finds.

namespace velmar::pruebas {

struct FilaQueLocaliza {
    const char *codigo, *nombre, *otroNombre;
};

inline constexpr FilaQueLocaliza filasQueLocalizan[] = {
    {"L1", "Ancla", "Ñandú zeta"},
    {"L2", "Ñandú tuerca", "Ñandú tuerca c"},
    {"L3", "Øresund tornillo", "Øresund tornillo c"},
    {"L4", "ærø lija", "ærø lija c"},
    {"L5", "＃1 tuerca", "＃1 tuerca c"},
    {"L6", "𐐀 deseret", "𐐀 deseret c"},
    {"L7", "🔩 perno", "🔩 perno c"},
};

// The text typed and the row it finds by the name and by the other text. Each case lands on
// another row than the one before, so a locate that fails shows.
struct LetraQueLocaliza {
    const char *texto, *porNombre, *porOtroNombre;
};

inline constexpr LetraQueLocaliza letrasQueLocalizan[] = {
    {"øre", "L3", "L3"}, {"ñan", "L2", "L1"},       {"＃", "L5", "L5"},  {"nan", "L2", "L1"},
    {"𐐨", "L6", "L6"},   {"ÑAN", "L2", "L1"},       {"🔩", "L7", "L7"},   {"ØRE", "L3", "L3"},
    {"ÆR", "L4", "L4"},  {"øresund t", "L3", "L3"}, {"ærø", "L4", "L4"}, {"Ñandú", "L2", "L1"},
};

} // namespace velmar::pruebas
