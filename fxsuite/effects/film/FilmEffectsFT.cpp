/*
 * Turns a choice in the stock combo box into a set of film-type parameters and describes the panel
 * on which the user refines them. A stock's index is its position in the combo box, the name table
 * and the preset table alike, so the three have to keep one order. ParameterChanged takes the
 * index from the change, ApplyFilmType writes that preset to the host's parameters, and the base
 * class then gets the same change. The panel's XML is built on first request and reads the
 * parameter table, which in turn points back at the function that builds it.
 */
#include "FilmEffectsFT.h"

#include "FilmTypePanel.h"
#include "FilmTypePreset.h"
#include "FilmTypeTexts.h"
#include "effects/frame/ParameterTableDescription.h"

#include <cstring>
#include <string>
#include <vector>

namespace qvr3 {

namespace {

// Stock names are product names: plain texts, the same in every language.
constexpr const char* kStockNames[FilmEffectsFT::kStocks] = {
    "Agfa Optima 400",
    "Fuji 160C",
    "Fuji 160S",
    "Fuji 400H",
    "Fuji 800Z",
    "Fuji Superia 100",
    "Fuji Superia 200",
    "Fuji Superia 400",
    "Fuji Superia 800",
    "Fuji Superia 1600",
    "Fujichrome Astia 100F",
    "Fujichrome Provia 100F",
    "Fujichrome Provia 400F",
    "Fujichrome Sensia 100",
    "Fujichrome Sensia 200",
    "Fujichrome Velvia 100",
    "Kodachrome 64",
    "Kodachrome 64 (Professional)",
    "Kodachrome 200",
    "Kodak Ektachrome 64 Pro",
    "Kodak Ektachrome 400xPro",
    "Kodak Ektachrome E100G",
    "Kodak Elite Chrome 100",
    "Kodak Elite Chrome 200",
    "Kodak Gold 100",
    "Kodak Gold 200",
    "Kodak Max 400",
    "Kodak Portra 160NC",
    "Kodak Portra 160VC",
    "Kodak Portra 400NC",
    "Kodak Portra 400VC",
    "Kodak Ultra Color 100UC",
    "Kodak Ultra Color 400UC",
};

// One preset a row, as long as it takes.
// clang-format off
constexpr FilmPreset kStockPresets[FilmEffectsFT::kStocks] = {
    {{-8, 15, -11, 16, 20, 17}, {-7, 8, 13, -13, -7, -4}, 2, {2, 16, 6}, 55, 0, 0, {Curve({{0, 160}, {33, 135}, {125, 18}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{9, 15, -6, 12, 8, 10}, {-5, 5, 14, 13, 10, 8}, 1, {8, 13, 7}, 33, 0, 0, {Curve({{0, 160}, {30, 141}, {121, 27}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{7, 17, -16, 11, 4, -12}, {4, 12, 12, 3, 6, -8}, 1, {8, 12, 7}, 36, 0, 0, {Curve({{0, 160}, {34, 136}, {121, 38}, {160, 0}}), Curve({{0, 160}, {27, 140}, {120, 34}, {160, 0}}), Curve({{0, 160}, {159, 0}}), kIdentityCurve}},
    {{11, 24, -16, 11, 4, -12}, {4, 8, 8, 3, 6, -8}, 2, {10, 15, 7}, 55, 0, 0, {Curve({{0, 160}, {34, 136}, {121, 38}, {160, 0}}), Curve({{0, 160}, {27, 140}, {120, 34}, {160, 0}}), Curve({{0, 160}, {159, 0}}), kIdentityCurve}},
    {{-8, 13, -7, 6, 3, 6}, {-8, -6, 18, 6, 10, 4}, 2, {12, 22, 15}, 36, 0, 0, {Curve({{0, 160}, {36, 138}, {113, 38}, {160, 0}}), Curve({{0, 160}, {38, 142}, {115, 34}, {160, 0}}), Curve({{0, 160}, {159, 0}}), kIdentityCurve}},
    {{10, 11, 25, 9, 16, 6}, {-11, -4, 3, -12, 5, -7}, 1, {2, 11, 4}, 25, 0, 0, {Curve({{0, 160}, {34, 138}, {104, 47}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{10, 11, 25, 9, 16, 6}, {-11, -4, 3, -12, 5, -7}, 1, {2, 18, 10}, 35, 0, 0, {Curve({{0, 160}, {36, 138}, {101, 48}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{10, 11, 25, 9, 16, 6}, {-11, -4, 3, -12, 5, -7}, 2, {2, 16, 12}, 60, 0, 0, {Curve({{0, 160}, {38, 141}, {101, 48}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{10, 11, 25, 9, 16, 6}, {-11, -4, 3, -12, 5, -7}, 3, {2, 22, 15}, 45, 0, 0, {Curve({{0, 160}, {38, 141}, {101, 48}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{10, 11, 25, 9, 16, 6}, {-11, -4, 3, -12, 5, -7}, 4, {7, 24, 20}, 65, 0, 0, {Curve({{0, 160}, {38, 141}, {101, 48}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{11, -7, 13, 8, -13, -7}, {8, 3, 15, -5, 8, 4}, 1, {4, 13, 6}, 70, 0, 0, {Curve({{0, 160}, {27, 140}, {52, 116}, {95, 50}, {123, 24}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{15, 25, 28, 9, -21, -7}, {-4, -11, 17, 7, 17, -7}, 1, {4, 13, 8}, 40, 0, 0, {Curve({{0, 160}, {41, 133}, {105, 43}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{15, 25, 28, 9, -21, -7}, {-4, -11, 17, 7, 17, -7}, 2, {7, 18, 12}, 45, 0, 0, {Curve({{0, 160}, {41, 133}, {105, 43}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{13, 12, 20, 8, -20, 10}, {7, 3, 7, 3, 11, -6}, 1, {4, 8, 4}, 20, 0, 0, {Curve({{0, 160}, {26, 145}, {56, 108}, {120, 31}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{13, 12, 20, 8, -20, 10}, {7, 3, 7, 3, 11, -6}, 1, {8, 14, 6}, 30, 0, 0, {Curve({{0, 160}, {32, 142}, {56, 108}, {121, 27}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{21, 16, 45, 9, -38, 13}, {18, 10, 38, 17, 36, 12}, 0, {6, 4, 3}, 8, 0, 0, {Curve({{0, 160}, {44, 129}, {94, 57}, {107, 45}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{13, 30, 28, -34, -33, 18}, {17, 11, 38, 16, 43, -14}, 0, {3, 6, 2}, 6, 0, 0, {Curve({{0, 160}, {37, 135}, {71, 78}, {121, 35}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{4, 30, 28, -34, -33, 18}, {17, 19, 38, 16, 43, -14}, 0, {2, 3, 2}, 6, 0, 0, {Curve({{0, 160}, {37, 135}, {74, 72}, {121, 35}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{4, 30, 28, -34, -33, 18}, {17, 11, 38, 16, 43, -14}, 1, {7, 18, 4}, 80, 0, 0, {Curve({{0, 160}, {37, 135}, {74, 72}, {121, 35}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{18, 25, -17, 9, -18, -22}, {4, -8, -6, 17, 25, -6}, 0, {7, 12, 6}, 15, 0, 0, {Curve({{0, 160}, {45, 131}, {103, 48}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{18, 25, -17, 9, -18, -22}, {7, -4, -6, 20, 31, -6}, 2, {12, 15, 7}, 45, 0, 0, {Curve({{0, 160}, {61, 116}, {96, 57}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{18, 25, -17, 9, -18, -22}, {12, 4, 4, 24, 28, -6}, 1, {8, 18, 8}, 18, 0, 0, {Curve({{0, 160}, {57, 115}, {99, 59}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{21, -8, -28, -19, 22, 10}, {21, -12, -11, -15, 8, 20}, 1, {7, 15, 5}, 90, 0, 0, {Curve({{0, 160}, {26, 138}, {77, 75}, {120, 31}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{21, -8, -28, -19, 22, 10}, {21, -12, -11, -15, 8, 20}, 2, {10, 18, 10}, 90, 0, 0, {Curve({{0, 160}, {32, 135}, {77, 75}, {120, 31}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{17, 18, 16, -15, -8, 15}, {11, 13, 8, 8, 6, 15}, 2, {7, 14, 6}, 85, 0, 0, {Curve({{0, 160}, {41, 132}, {97, 50}, {112, 39}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{17, 18, 16, -15, -8, 15}, {11, 13, 8, 8, 6, 15}, 3, {9, 16, 9}, 85, 0, 0, {Curve({{0, 160}, {41, 132}, {97, 50}, {112, 39}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{20, 25, 16, -20, -13, 16}, {8, 3, 4, 7, 6, 6}, 3, {10, 19, 9}, 94, 0, 0, {Curve({{0, 160}, {34, 138}, {90, 66}, {125, 36}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{16, 17, -13, -9, 1, 18}, {-6, -5, -10, -8, -6, -7}, 0, {7, 12, 3}, 18, 0, 0, {Curve({{0, 160}, {57, 114}, {98, 55}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{16, 17, -13, -9, 1, 18}, {-10, 12, 9, 8, 15, 3}, 0, {7, 12, 3}, 18, 0, 0, {Curve({{0, 160}, {57, 114}, {98, 55}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{19, 18, -18, -9, 9, 18}, {-6, -5, -10, -8, -6, -7}, 1, {13, 22, 10}, 18, 0, 0, {Curve({{0, 160}, {56, 119}, {94, 57}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{16, 17, -13, -9, 1, 18}, {-10, 12, 9, 8, 15, 3}, 1, {13, 22, 10}, 18, 0, 0, {Curve({{0, 160}, {58, 121}, {100, 56}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{18, 43, 24, 4, 18, -12}, {-13, 25, 9, -6, 12, 6}, 0, {7, 15, 6}, 25, 0, 0, {Curve({{0, 160}, {58, 113}, {98, 55}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
    {{18, 43, 24, 4, 18, -12}, {-13, 25, 9, -6, 12, 6}, 2, {12, 18, 8}, 75, 0, 0, {Curve({{0, 160}, {58, 113}, {98, 55}, {160, 0}}), kIdentityCurve, kIdentityCurve, kIdentityCurve}},
};
// clang-format on

constexpr BuiltinText kFilmEffectsFTTexts[] = {
    {"FilmSimulation.Brightness.Label", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"FilmSimulation.Contrast.Label", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
    {"FilmSimulation.Section1.Button1", "Film Details", "Filmdetails", "Detalles de la película", "Détails du film",
     "フィルムの詳細", "필름 세부 정보"},
    {"FilmSimulation.Section1.Label", "Sensitivity", "Empfindlichkeit", "Sensibilidad", "Sensibilité", "感度", "감도"},
    {"FilmSimulation.Section1.slider1", "Red", "Rot", "Rojo", "Rouge", "赤", "빨강"},
    {"FilmSimulation.Section1.slider2", "Yellow", "Gelb", "Amarillo", "Jaune", "黄", "노랑"},
    {"FilmSimulation.Section1.slider3", "Green", "Grün", "Verde", "Vert", "緑", "초록"},
    {"FilmSimulation.Section1.slider4", "Cyan", "Cyan", "Cian", "Cyan", "シアン", "청록"},
    {"FilmSimulation.Section1.slider5", "Blue", "Blau", "Azul", "Bleu", "青", "파랑"},
    {"FilmSimulation.Section1.slider6", "Violet", "Violett", "Violeta", "Violet", "バイオレット", "보라"},
    {"FilmSimulation.Saturation.Label", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"FilmSimulation.Saturation.Red.Label", "Red", "Rot", "Rojo", "Rouge", "赤", "빨강"},
    {"FilmSimulation.Saturation.Yellow.Label", "Yellow", "Gelb", "Amarillo", "Jaune", "黄", "노랑"},
    {"FilmSimulation.Saturation.Green.Label", "Green", "Grün", "Verde", "Vert", "緑", "초록"},
    {"FilmSimulation.Saturation.Cyan.Label", "Cyan", "Cyan", "Cian", "Cyan", "シアン", "청록"},
    {"FilmSimulation.Saturation.Blue.Label", "Blue", "Blau", "Azul", "Bleu", "青", "파랑"},
    {"FilmSimulation.Saturation.Magenta.Label", "Violet", "Violett", "Violeta", "Violet", "バイオレット", "보라"},
    {"FilmSimulation.Section2.Label", "Tone Curve", "Tonwertkurve", "Curva tonal", "Courbe des tons", "トーンカーブ",
     "톤 커브"},
    {"FilmSimulation.Section2.PullDownLabel", "Channels:", "Kanäle:", "Canales:", "Couches :", "チャンネル:", "채널:"},
    {"FilmSimulation.Section2.Option1", "RGB", "RGB", "RGB", "RVB", "RGB", "RGB"},
    {"FilmSimulation.Section2.Option2", "Red", "Rot", "Rojo", "Rouge", "赤", "빨강"},
    {"FilmSimulation.Section2.Option3", "Green", "Grün", "Verde", "Vert", "緑", "초록"},
    {"FilmSimulation.Section2.Option4", "Blue", "Blau", "Azul", "Bleu", "青", "파랑"},
    {"FilmSimulation.Section3.Label", "Grain", "Körnung", "Grano", "Grain", "粒子", "그레인"},
    {"FilmSimulation.Section3.PullDownLabel", "Grain Size", "Korngröße", "Tamaño del grano", "Taille du grain",
     "粒子のサイズ", "그레인 크기"},
    {"FilmSimulation.Section3.Option1", "Ultra Fine", "Ultrafein", "Ultrafino", "Ultrafin", "極細", "극세"},
    {"FilmSimulation.Section3.Option2", "Fine", "Fein", "Fino", "Fin", "細かい", "미세"},
    {"FilmSimulation.Section3.Option3", "Medium", "Mittel", "Medio", "Moyen", "中", "중간"},
    {"FilmSimulation.Section3.Option4", "Coarse", "Grob", "Grueso", "Gros", "粗い", "거침"},
    {"FilmSimulation.Section3.Option5", "Extra Coarse", "Sehr grob", "Muy grueso", "Très gros", "極粗", "매우 거침"},
    {"FilmSimulation.Section3.slider1", "Highlight Grain", "Körnung Lichter", "Grano en luces",
     "Grain des hautes lumières", "ハイライトの粒子", "하이라이트 그레인"},
    {"FilmSimulation.Section3.slider2", "Midtone Grain", "Körnung Mitteltöne", "Grano en medios tonos",
     "Grain des tons moyens", "中間調の粒子", "중간 톤 그레인"},
    {"FilmSimulation.Section3.slider3", "Shadow Grain", "Körnung Schatten", "Grano en sombras", "Grain des ombres",
     "シャドウの粒子", "그림자 그레인"},
    {"FilmSimulation.restSection.slider2", "Grain Saturation", "Kornsättigung", "Saturación del grano",
     "Saturation du grain", "粒子の彩度", "그레인 채도"},
    kFilmStrengthText,
};

// Declared ahead because the table below stores this function's address while the function's body
// reads the table for its Advanced block.
const char* DescribeFilmEffects();

// The engine's parameters, at full strength; the stock's index is written,
// never read back by the engine's kernel, and the panel shows its own
// description.
const auto kFilmEffectsFTParameters = FilmTypeDesigner::ParametersWith(100);
// The parameter list above has to stand before this table, which is built from it; objects of one
// source are initialized in the order they are written. The name is the one DescribeFilmEffects
// passes to Start, so the two change together.
const EffectParameters kFilmEffectsFTTable{"Filmtype", kFilmEffectsFTParameters, {}, nullptr,
                                           true,       &DescribeFilmEffects};

// Builds the panel's XML once and gives out the same characters on each later call. Rows appear in
// the order they are appended: the stock choice, brightness and contrast, the details with hues,
// curves and grain, then the Advanced block.
const char* DescribeFilmEffects()
{
    // A static local is initialized on the first call, while other threads wait, and lives until
    // the program ends, so the pointer returned below outlasts the call; a plain local string
    // would leave it dangling. The first call has to come after kFilmEffectsFTTable is
    // initialized, since the lambda reads it.
    static const std::string text = [] {
        using namespace film_panel;
        // Items follow the name table, so position 0 is kStockNames[0] and the last position is
        // 32. They go in without the @zelQV. prefix that the translated labels carry.
        std::vector<std::string> stocks(kStockNames, kStockNames + FilmEffectsFT::kStocks);
        // Makes the numbered text keys of a combo box, counted from 1 as the text table counts
        // them: the stem Section2.Option with n = 4 gives @zelQV.FilmSimulation.Section2.Option1
        // to Option4. What follows the @zelQV. prefix has to match a key of kFilmEffectsFTTexts.
        auto keys = [](const char* stem, int n) {
            std::vector<std::string> items;
            for (int i = 1; i <= n; ++i)
                items.push_back(std::string("@zelQV.FilmSimulation.") + stem + std::to_string(i));
            return items;
        };
        std::string s = Start("Filmtype");
        // ParameterChanged uses this combo box's value directly as an index into the presets. A
        // title or separator added among the items would shift each stock after it onto the wrong
        // preset.
        s += "  <row>\n" + TextCombo("filmtypecombobox", "Select Value", "Center", stocks, 3) + "  </row>\n";
        // The parameter is keyed gammaslider although its label reads Brightness, so a search for
        // one does not find the other.
        s += SliderRow({"gammaslider", "@zelQV.FilmSimulation.Brightness.Label", "", -100, 100, true, 0});
        s += SliderRow({"contrastslider", "@zelQV.FilmSimulation.Contrast.Label", "", -100, 100, true, 0});
        s += Spacer();
        // The twirler opened here is closed by hand after the grain saturation row. A new row for
        // the details has to be appended between the two, and a missing end tag would leave the
        // XML ill-formed.
        s += "  <twirler name=\"FilmTypeDetails\" title=\"@zelQV.FilmSimulation.Section1.Button1\">\n";
        s += LabelRow("sensitivitylabel", "@zelQV.FilmSimulation.Section1.Label", 3);
        // One index runs through both arrays: hues gives the end of the parameter key and hueTexts
        // the middle of the text key. At i = 5 the saturation loop pairs saturationmagenta with
        // Saturation.Magenta.Label, whose text reads Violet.
        const char* hues[6] = {"red", "yellow", "green", "cyan", "blue", "magenta"};
        const char* hueTexts[6] = {"Red", "Yellow", "Green", "Cyan", "Blue", "Magenta"};
        for (int i = 0; i < 6; ++i) {
            // The sensitivity labels are numbered, not named: i = 3 pairs sensitivitycyan with
            // Section1.slider4, the text Cyan. The order of hues therefore has to follow the
            // numbering of the texts.
            const std::string key = std::string("sensitivity") + hues[i];
            // Inside the loops this name hides the static string of the same name, which has no
            // value yet while the lambda runs. Both strings are named locals, so the pointers from
            // c_str() hold through the call.
            const std::string text = "@zelQV.FilmSimulation.Section1.slider" + std::to_string(i + 1);
            s += SliderRow({key.c_str(), text.c_str(), "%", -100, 100}, 3);
        }
        s += LabelRow("saturationlabel", "@zelQV.FilmSimulation.Saturation.Label", 3);
        for (int i = 0; i < 6; ++i) {
            const std::string key = std::string("saturation") + hues[i];
            const std::string text = std::string("@zelQV.FilmSimulation.Saturation.") + hueTexts[i] + ".Label";
            // Saturation has half the span of sensitivity, -50 to 50 against -100 to 100, so a
            // preset's saturations have less room before they leave the slider.
            s += SliderRow({key.c_str(), text.c_str(), "%", -50, 50}, 3);
        }
        s += LabelRow("curveslabel", "@zelQV.FilmSimulation.Section2.Label", 3);
        // The options are RGB, red, green and blue, so value 0 stands for RGB. The spline control
        // below lists its channels in the same order because ParameterChanged copies the value
        // across unchanged: 2 means green in both.
        s += LabelledCombo("curvesRGB", "@zelQV.FilmSimulation.Section2.PullDownLabel", "select channel",
                           keys("Section2.Option", 4), 3);
        // The control's name is the stem of curves.channel, which ParameterChanged writes;
        // renaming it here alone would part the two.
        s += "   <row>\n    <control>\n     <splinecontrol name=\"curves\" eyedropperMode=\"viewCoordinates\">"
             "<channel>RGB</channel><channel>R</channel><channel>G</channel><channel>B</channel></splinecontrol>\n"
             "    </control>\n   </row>\n";
        s += LabelRow("grainlabel", "@zelQV.FilmSimulation.Section3.Label", 3);
        s += LabelledCombo("graintype", "@zelQV.FilmSimulation.Section3.PullDownLabel", "Select Value",
                           keys("Section3.Option", 5), 3);
        // The order follows the texts slider1 to slider3: highlights, midtones, shadows. The key
        // opacityhilights has its own spelling and has to be copied as it stands.
        const char* opacities[3] = {"opacityhilights", "opacitymidtones", "opacityshadows"};
        for (int i = 0; i < 3; ++i) {
            const std::string text = "@zelQV.FilmSimulation.Section3.slider" + std::to_string(i + 1);
            s += SliderRow({opacities[i], text.c_str(), "%", 0, 100}, 3);
        }
        s += SliderRow({"grainsaturation", "@zelQV.FilmSimulation.restSection.slider2", "%", 0, 100}, 3);
        s += "  </twirler>\n";
        s += Spacer();
        s += AdvancedBlockOf(kFilmEffectsFTTable);
        return s + End();
    }();
    return text.c_str();
}

}  // namespace

// Ties the class name to its factory and its built-in texts, whose keys are stored without the
// panel's @zelQV. prefix.
const EffectRegistration kFilmEffectsFTRegistration = {"qvr3::FilmEffectsFT", &CreateKernelEffect<FilmEffectsFT>,
                                                       kFilmEffectsFTTexts};

// Leaves a new effect with the combo box on stock 0 and that stock's preset in the host's
// parameters. UpdateCurves comes last, when the stock's curves are already written. Index 0 is in
// range, so ApplyFilmType does not turn to SetDefaults during construction.
FilmEffectsFT::FilmEffectsFT(IPMHostInterface* host) : FilmTypeDesigner(host, EngineChoices(), kFilmEffectsFTTable)
{
    Host().SetInt("filmtypecombobox", 0);
    ApplyFilmType(0);
    UpdateCurves();
}

// Goes back to stock 0. The base class goes first so that the preset has the last word on values
// both of them write; the strength follows at the end. ApplyFilmType calls this method for an
// index out of range, but the 0 passed here is in range, so the two do not call each other
// endlessly.
int32_t FilmEffectsFT::SetDefaults()
{
    FilmTypeDesigner::SetDefaults();
    Host().SetInt("filmtypecombobox", 0);
    ApplyFilmType(0);
    WriteStrengthDefault();
    return 0;
}

// Does not set filmtypecombobox for a valid index: the constructor and SetDefaults write it just
// before they call, and in ParameterChanged the combo box is where the index came from. Another
// caller has to set it too, or the panel names the wrong stock.
void FilmEffectsFT::ApplyFilmType(int32_t index)
{
    // Valid indices are 0 to 32. With -1 or 33 SetDefaults moves the combo box to 0 and calls here
    // again with 0; it also resets the strength and whatever the base class resets, not just the
    // film parameters.
    if (index < 0 || index >= kStocks) {
        SetDefaults();
        return;
    }
    // kKept goes with the rule that brightness and contrast stay as the user set them when the
    // stock changes.
    WriteFilmPreset(Host(), kStockPresets[index], PresetTone::kKept);
}

// The index is checked before the table is read, so a caller may count up from 0 until it gets
// nullptr. The names are string literals and must not be freed.
const char* FilmEffectsFT::StockName(int32_t index)
{
    return index >= 0 && index < kStocks ? kStockNames[index] : nullptr;
}

// The order of the steps matters: a stock choice writes its preset, the spline's channel is
// brought in line with curvesRGB, and the base class gets the change last, with the parameters up
// to date. A null change is passed on as well, hence the tests before the name and value are used.
int32_t FilmEffectsFT::ParameterChanged(ParameterChange* change)
{
    if (change && change->name && std::strcmp(change->name, "filmtypecombobox") == 0 && change->newValue) {
        int32_t index = 0;
        // The value comes through a pointer and is taken to hold an int32_t; copying its bytes
        // works at any alignment.
        std::memcpy(&index, change->newValue, sizeof index);
        // A negative index leaves the parameters alone, whereas 33 or more goes on to
        // ApplyFilmType and sets the defaults there.
        if (index >= 0) {
            ApplyFilmType(index);
            // A new stock puts the curve view back on RGB. This write has to precede the read
            // below, which then hands the 0 on to the spline.
            Host().SetInt("curvesRGB", 0);
        }
    }
    // The spline control shows the channel the channel combo box names.
    int32_t channel = 0;
    // Runs on each change, not only on one of curvesRGB, so the two also agree after a stock
    // choice. GetInt gives 0 on success; otherwise the spline keeps its channel.
    if (Host().GetInt("curvesRGB", &channel) == 0)
        Host().SetInt("curves.channel", channel);
    return FilmTypeDesigner::ParameterChanged(change);
}

}  // namespace qvr3
