// The colour texts of the named images. The toolkit keeps the pointer of an attribute's value,
// not a copy, so each text is one constant shared by every image that uses it, valid for the
// whole run. A colour is red, green and blue in three digits each; "BGCOLOR" marks the index
// drawn in the background colour of the control that shows the image.
#pragma once

inline constexpr char FUNDO[] = "BGCOLOR";

inline constexpr char PRETO[] = "000 000 000";
inline constexpr char BRANCO[] = "255 255 255";
inline constexpr char MAGENTA[] = "255 000 255";
inline constexpr char CIANO[] = "000 255 255";
inline constexpr char AMARELO[] = "255 255 000";
inline constexpr char VERDE_AZULADO[] = "000 128 128";
inline constexpr char VERDE[] = "000 128 000";
inline constexpr char CINZA_080[] = "080 080 080";
inline constexpr char CINZA_090[] = "090 090 090";
inline constexpr char CINZA_150[] = "150 150 150";
inline constexpr char CINZA_204[] = "204 204 204";
inline constexpr char CINZA_230[] = "230 230 230";
inline constexpr char AMARELO_CLARO[] = "255 255 150";
inline constexpr char AMARELO_PALIDO[] = "255 255 190";

// The two logos' own colours.
inline constexpr char MARFIM[] = "248 244 229";
inline constexpr char AZUL_MARINHO[] = "023 045 112";
inline constexpr char DOURADO[] = "231 172 038";
inline constexpr char FAIXA_1[] = "014 040 071";
inline constexpr char FAIXA_2[] = "018 056 098";
inline constexpr char FAIXA_3[] = "022 072 124";
inline constexpr char FAIXA_4[] = "027 089 148";
inline constexpr char FAIXA_5[] = "035 106 170";
inline constexpr char FAIXA_6[] = "046 124 188";
inline constexpr char FAIXA_7[] = "061 142 203";
inline constexpr char FAIXA_8[] = "080 160 215";
inline constexpr char ANEL_1[] = "122 052 012";
inline constexpr char ANEL_2[] = "168 071 015";
inline constexpr char ANEL_3[] = "209 098 022";
inline constexpr char ANEL_4[] = "239 134 040";
inline constexpr char ANEL_5[] = "252 178 079";
