/*
 * Holds the control library's 50 texts in six languages as a constant table and hands them out as
 * a read-only view. The table is private to this file, so the function at the end is the one way
 * to it. From there BuildLocalizationXml writes each row as nested key elements, and
 * LoadBuiltinLocalizationTexts stores the result under the prefix "@CommonCtrl". A control then
 * finds a text by prefix, dot and key: the row "Colour.Red" answers to "@CommonCtrl.Colour.Red".
 * Since the rows are constants, nothing has to be set up before the first call.
 */
#include "BuiltinTexts.h"

namespace fxsuite {

// Texts of the control library.
namespace {

// The columns follow the member order of BuiltinText: key, English, German, Spanish, French,
// Japanese, Korean. They are matched by position and share one type, so two swapped columns still
// compile. A row cut short compiles too and leaves null in the missing languages; the tests accept
// that for listed Korean texts only. Each dot in a key opens a level, so
// "Preview.WorkingIndicator.Label" becomes three nested elements. Keys must stay unique even when
// case is ignored. Write &, <, > and quotes as plain characters, because the XML builder escapes
// them and an entity typed here would be escaped twice.
constexpr BuiltinText kTexts[] = {
    {"oneTooltip", "Maximize filter interface", "Filteroberfläche maximieren", "Maximizar la interfaz del filtro",
     "Agrandir l'interface du filtre", "フィルタ画面を最大化", "필터 화면 최대화"},
    {"nextTooltip", "Restore filter interface", "Filteroberfläche wiederherstellen", "Restaurar la interfaz del filtro",
     "Restaurer l'interface du filtre", "フィルタ画面を元に戻す", "필터 화면 복원"},

    // Control-point labels keep their surrounding blanks.
    {"ControlPoint.Opacity.Label", " Opacity ", " Deckkraft ", " Opacidad ", " Opacité ", " 不透明度 ", " 불투명도 "},
    {"ControlPoint.Size.Label", " Size ", " Größe ", " Tamaño ", " Taille ", " サイズ ", " 크기 "},
    {"ControlPoint.NoEffect.Label", "No effect", "Kein Effekt", "Sin efecto", "Aucun effet", "効果なし", "효과 없음"},

    // Follows the megapixel figure directly, hence the leading blank.
    {"Common.MPixAbbrev", " MP", " MP", " MP", " Mpx", " MP", " MP"},
    {"Common.ISO", "ISO", "ISO", "ISO", "ISO", "ISO", "ISO"},

    // Channel and display-mode names.
    {"Colour.RGB", "RGB", "RGB", "RGB", "RVB", "RGB", "RGB"},
    {"Colour.Red", "Red", "Rot", "Rojo", "Rouge", "レッド", "빨강"},
    {"Colour.Green", "Green", "Grün", "Verde", "Vert", "グリーン", "녹색"},
    {"Colour.Blue", "Blue", "Blau", "Azul", "Bleu", "ブルー", "파랑"},
    {"Colour.CMYK", "CMYK", "CMYK", "CMYK", "CMJN", "CMYK", "CMYK"},
    {"Colour.Cyan", "Cyan", "Cyan", "Cian", "Cyan", "シアン", "시안"},
    {"Colour.Magenta", "Magenta", "Magenta", "Magenta", "Magenta", "マゼンタ", "마젠타"},
    {"Colour.Yellow", "Yellow", "Gelb", "Amarillo", "Jaune", "イエロー", "노랑"},
    {"Colour.Black", "Black", "Schwarz", "Negro", "Noir", "ブラック", "검정"},
    {"Colour.Lab", "Lab", "Lab", "Lab", "Lab", "Lab", "Lab"},
    {"Colour.LabL", "L Channel", "L-Kanal", "Canal L", "Canal L", "L チャンネル", "L 채널"},
    {"Colour.Laba", "a Channel", "a-Kanal", "Canal a", "Canal a", "a チャンネル", "a 채널"},
    {"Colour.Labb", "b Channel", "b-Kanal", "Canal b", "Canal b", "b チャンネル", "b 채널"},
    {"Colour.Gray", "Gray", "Graustufen", "Escala de grises", "Niveaux de gris", "グレースケール", "회색조"},
    {"Colour.Luminance", "Luminance", "Luminanz", "Luminancia", "Luminance", "輝度", "휘도"},
    {"Colour.Chrominance", "Chrominance", "Chrominanz", "Crominancia", "Chrominance", "色差", "색차"},
    {"Colour.InkingContrast", "Mask (contrast)", "Maske (Kontrast)", "Máscara (contraste)", "Masque (contraste)",
     "マスク (コントラスト)", "마스크(대비)"},
    {"Colour.InkingColour", "Mask (color)", "Maske (Farbe)", "Máscara (color)", "Masque (couleur)", "マスク (カラー)",
     "마스크(색상)"},
    {"Colour.Original", "Original", "Original", "Original", "Original", "オリジナル", "원본"},
    {"Colour.EffectOverlay", "Effect overlay", "Effektüberlagerung", "Superposición del efecto",
     "Superposition de l'effet", "効果のオーバーレイ", "효과 오버레이"},
    {"Colour.EffectMask", "Effect mask", "Effektmaske", "Máscara del efecto", "Masque de l'effet", "効果マスク",
     "효과 마스크"},

    {"ColourPicker.Prompt", "Color Picker", "Farbwähler", "Selector de color", "Sélecteur de couleur", "カラーピッカー",
     "색상 선택기"},

    {"Loupe.LockLoupe", "Pin the loupe to a point of the image", "Lupe an einem Bildpunkt fixieren",
     "Fijar la lupa en un punto de la imagen", "Fixer la loupe sur un point de l'image", "ルーペを画像の一点に固定",
     "돋보기를 이미지의 한 지점에 고정"},
    {"Loupe.UnlockLoupe", "Let the loupe follow the mouse", "Lupe der Maus folgen lassen",
     "Hacer que la lupa siga al ratón", "Faire suivre la souris par la loupe", "ルーペをマウスに追従させる",
     "돋보기가 마우스를 따라가게 하기"},

    {"Preview.WorkingIndicator.Label", "Working...", "Wird berechnet...", "Procesando...", "Calcul en cours...",
     "処理中...", "처리 중..."},

    // Preview control panel.
    {"PreviewControlPanel.Views.Label", "Views", "Ansicht", "Vista", "Affichage", "表示", "보기"},
    {"PreviewControlPanel.Views.Normal.Tooltip", "Single image preview", "Einzelbildvorschau",
     "Vista previa de una sola imagen", "Aperçu d'une seule image", "単一画像プレビュー", "단일 이미지 미리 보기"},
    {"PreviewControlPanel.Views.SplitHoriz.Tooltip", "Split preview, one above the other",
     "Geteilte Vorschau, übereinander", "Vista previa dividida, una encima de otra",
     "Aperçu partagé, l'un au-dessus de l'autre", "上下に分割したプレビュー", "위아래로 분할된 미리 보기"},
    {"PreviewControlPanel.Views.SplitVert.Tooltip", "Split preview, side by side", "Geteilte Vorschau, nebeneinander",
     "Vista previa dividida, una junto a otra", "Aperçu partagé, côte à côte", "左右に分割したプレビュー",
     "좌우로 분할된 미리 보기"},
    // Also the settings page's preview entries.
    {"PreviewControlPanel.Views.SepView.Tooltip", "Side-by-side preview", "Vorschau nebeneinander",
     "Vista previa en paralelo", "Aperçu côte à côte", "並列プレビュー", "나란히 미리 보기"},
    {"PreviewControlPanel.Views.SplitView.Tooltip", "Split preview", "Geteilte Vorschau", "Vista previa dividida",
     "Aperçu partagé", "分割プレビュー", "분할 미리 보기"},
    {"PreviewControlPanel.Preview.Label", "Preview", "Vorschau", "Vista previa", "Aperçu", "プレビュー", "미리 보기"},
    {"PreviewControlPanel.Modes.Label", "Mode", "Modus", "Modo", "Mode", "モード", "모드"},
    {"PreviewControlPanel.Tools.Arrow.Tooltip", "Select Tool (A Key)", "Auswahlwerkzeug (Taste A)",
     "Herramienta de selección (tecla A)", "Outil de sélection (touche A)", "選択ツール (A キー)", "선택 도구(A 키)"},
    {"PreviewControlPanel.Tools.Loupe.Tooltip", "Loupe Tool (L Key)", "Lupenwerkzeug (Taste L)",
     "Herramienta lupa (tecla L)", "Outil loupe (touche L)", "ルーペツール (L キー)", "돋보기 도구(L 키)"},
    {"PreviewControlPanel.Tools.Hand.Tooltip", "Hand Tool (H Key)", "Handwerkzeug (Taste H)",
     "Herramienta mano (tecla H)", "Outil main (touche H)", "手のひらツール (H キー)", "손 도구(H 키)"},
    {"PreviewControlPanel.Tools.Light.Tooltip", "Change the background brightness", "Hintergrundhelligkeit ändern",
     "Cambiar el brillo del fondo", "Changer la luminosité de l'arrière-plan", "背景の明るさを変更", "배경 밝기 변경"},

    // Message box and dialog buttons.
    {"DialogButtons.OK.Label", "OK", "OK", "Aceptar", "OK", "OK", "확인"},
    {"DialogButtons.Cancel.Label", "Cancel", "Abbrechen", "Cancelar", "Annuler", "キャンセル", "취소"},
    {"DialogButtons.Yes.Label", "Yes", "Ja", "Sí", "Oui", "はい", "예"},
    {"DialogButtons.No.Label", "No", "Nein", "No", "Non", "いいえ", "아니요"},
    {"DialogButtons.Close.Label", "Close", "Schließen", "Cerrar", "Fermer", "閉じる", "닫기"},
    {"DialogButtons.NotAgain.Label", "Do not show again", "Nicht mehr anzeigen", "No volver a mostrar",
     "Ne plus afficher", "今後表示しない", "다시 표시 안 함"},
};

}  // namespace

// The span takes its length from the array, so a new row is included without any change here,
// though the coverage test expects exactly 50 and the loading test 175 for both groups together.
// No text is copied: the view points at storage that lasts for the whole program, so callers may
// keep it and the string pointers inside it. Because the table is constexpr, it is ready even if
// this is called while other static objects are still being initialised. The table's name is local
// to this file, so another file can use the same name for its own group.
std::span<const BuiltinText> BuiltinCommonCtrlTexts() { return kTexts; }

}  // namespace fxsuite
