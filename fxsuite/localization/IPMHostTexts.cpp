/*
 * Holds the built-in interface texts of the host dialog in six languages, as one constant table
 * that is handed out through a single function. A row starts with a dotted key, followed by the
 * English, German, Spanish, French, Japanese and Korean text. Nothing is looked up, formatted or
 * copied here: the caller gets a view of the rows and does the rest. Some texts carry
 * placeholders, so a change to a row has to fit the code that fills them in as well as the other
 * languages.
 */
#include "BuiltinTexts.h"

namespace fxsuite {

// Texts of the host dialog. Keys without a Korean text fall back to the key.
namespace {

// Fields are set by position, and neighbouring literals join, so a missing comma merges two texts
// and shifts later languages one column. Keep placeholders alike across a row. "%d - %0.f%%" is
// printf style: 3 and 50 give "3 - 50%". %current and %total must be replaced by name: Japanese
// puts %total first, and printf would read "%c" in %current. Plain labels such as "100%" have a
// single percent sign and are no format strings. The favorites limit of 16 is written out in both
// TooManyFavs rows in each language. Only the Korean column may be null here.
constexpr BuiltinText kTexts[] = {
    // Preview view buttons and the filter browser layouts.
    {"PreviewControlPanel.Views.Normal.Tooltip", "Single image preview", "Einzelbildvorschau",
     "Vista previa de una sola imagen", "Aperçu d'une seule image", "単一画像プレビュー", "단일 이미지 미리 보기"},
    {"PreviewControlPanel.Views.SplitView.Tooltip", "Split preview: before and after in one image",
     "Geteilte Vorschau: vorher und nachher in einem Bild", "Vista previa dividida: antes y después en una imagen",
     "Aperçu partagé : avant et après dans une image", "分割プレビュー：1枚の画像で前後を比較",
     "분할 미리 보기: 한 이미지에서 전후 비교"},
    {"PreviewControlPanel.Views.SepView.Tooltip", "Side-by-side preview: before and after",
     "Vorschau nebeneinander: vorher und nachher", "Vista previa en paralelo: antes y después",
     "Aperçu côte à côte : avant et après", "並列プレビュー：前と後", "나란히 미리 보기: 전과 후"},
    {"PreviewControlPanel.Views.RotateView.Tooltip", "Rotate the preview layout", "Vorschauanordnung drehen",
     "Girar la disposición de la vista previa", "Faire pivoter la disposition de l'aperçu", "プレビューの配置を回転",
     "미리 보기 배치 회전"},
    {"PreviewControlPanel.Views.FilterbrowserHide.Tooltip", "Hide the filter browser", "Filterbrowser ausblenden",
     "Ocultar el explorador de filtros", "Masquer le navigateur de filtres", "フィルタブラウザを隠す",
     "필터 브라우저 숨기기"},
    {"PreviewControlPanel.Views.FilterbrowserSidebarView.Tooltip", "Show the filter browser as a sidebar",
     "Filterbrowser als Seitenleiste anzeigen", "Mostrar el explorador de filtros como barra lateral",
     "Afficher le navigateur de filtres en barre latérale", "フィルタブラウザをサイドバーで表示",
     "필터 브라우저를 사이드바로 표시"},
    {"PreviewControlPanel.Views.FilterbrowserFullView.Tooltip", "Show the full filter browser",
     "Vollständigen Filterbrowser anzeigen", "Mostrar el explorador de filtros completo",
     "Afficher le navigateur de filtres complet", "フィルタブラウザ全体を表示", "전체 필터 브라우저 표시"},
    {"PreviewControlPanel.Views.FilterbrowserTextView.Tooltip", "Show the filter browser as a text list",
     "Filterbrowser als Textliste anzeigen", "Mostrar el explorador de filtros como lista de texto",
     "Afficher le navigateur de filtres sous forme de liste", "フィルタブラウザをテキスト一覧で表示",
     "필터 브라우저를 텍스트 목록으로 표시"},

    // Filter toolbar.
    {"Toolbar.FilterCtrl.Views.Label", "Views", "Ansichten", "Vistas", "Vues", "表示", "보기"},
    {"Toolbar.FilterCtrl.NextFilter.Tooltip", "Next filter", "Nächster Filter", "Filtro siguiente", "Filtre suivant",
     "次のフィルタ", "다음 필터"},
    {"Toolbar.FilterCtrl.PrevFilter.Tooltip", "Previous filter", "Vorheriger Filter", "Filtro anterior",
     "Filtre précédent", "前のフィルタ", "이전 필터"},
    {"Toolbar.FilterCtrl.shuffleButton.Label", "Shuffle", "Zufall", "Aleatorio", "Aléatoire", "シャッフル", "무작위"},

    // Control-point area.
    {"Toolbar.ControlPointsCtrl.Title.Label", "CONTROL POINTS", "KONTROLLPUNKTE", "PUNTOS DE CONTROL",
     "POINTS DE CONTRÔLE", "コントロールポイント", "컨트롤 포인트"},
    {"Toolbar.ControlPointsCtrl.Info.Label", "%d Control Points used", "%d Kontrollpunkte verwendet",
     "%d puntos de control en uso", "%d points de contrôle utilisés", "%d 個のコントロールポイントを使用中",
     "컨트롤 포인트 %d개 사용 중"},
    {"Toolbar.ControlPointsCtrl.Info.Item", "Control Point %d - %0.f%%", "Kontrollpunkt %d - %0.f%%",
     "Punto de control %d - %0.f%%", "Point de contrôle %d - %0.f%%", "コントロールポイント %d - %0.f%%",
     "컨트롤 포인트 %d - %0.f%%"},
    {"Toolbar.ControlPointsCtrl.DeleteLocus.Tooltip", "Delete the selected control point",
     "Ausgewählten Kontrollpunkt löschen", "Eliminar el punto de control seleccionado",
     "Supprimer le point de contrôle sélectionné", "選択したコントロールポイントを削除", "선택한 컨트롤 포인트 삭제"},
    {"Toolbar.ControlPointsCtrl.Slider.LabelLeft", "0%", "0 %", "0%", "0 %", "0%", "0%"},
    {"Toolbar.ControlPointsCtrl.Slider.LabelRight", "100%", "100 %", "100%", "100 %", "100%", "100%"},
    {"Toolbar.ControlPointsCtrl.MoreButton.Label", "More", "Mehr", "Más", "Plus", "詳細", "더 보기"},
    {"Toolbar.ControlPointsCtrl.NameControlPoint.Label", "Name:", "Name:", "Nombre:", "Nom :", "名前:", "이름:"},
    {"Toolbar.ControlPointsCtrl.InkingCheckbox.Label", "Show mask", "Maske anzeigen", "Mostrar máscara",
     "Afficher le masque", "マスクを表示", "마스크 표시"},
    {"Toolbar.ControlPointsCtrl.ResetButton.Label", "Reset", "Zurücksetzen", "Restablecer", "Réinitialiser", "リセット",
     "초기화"},
    {"Toolbar.ControlPointsCtrl.ResetButton.Tooltip", "Remove all control points and reset this section",
     "Alle Kontrollpunkte entfernen und diesen Bereich zurücksetzen",
     "Eliminar todos los puntos de control y restablecer esta sección",
     "Supprimer tous les points de contrôle et réinitialiser cette section",
     "すべてのコントロールポイントを削除してこのセクションをリセット",
     "모든 컨트롤 포인트를 제거하고 이 섹션을 초기화"},
    {"Toolbar.ControlPointsCtrl.DeleteButton.Label", "Delete", "Löschen", "Eliminar", "Supprimer", "削除", "삭제"},
    {"Toolbar.ControlPointsCtrl.DeleteButton.Tooltip", "Delete the selected control points",
     "Ausgewählte Kontrollpunkte löschen", "Eliminar los puntos de control seleccionados",
     "Supprimer les points de contrôle sélectionnés", "選択したコントロールポイントをすべて削除",
     "선택한 컨트롤 포인트 모두 삭제"},
    {"Toolbar.ControlPointsCtrl.EffectControlPoints.Label", "Effect control points", "Effekt-Kontrollpunkte",
     "Puntos de control del efecto", "Points de contrôle de l'effet", "効果のコントロールポイント",
     "효과 컨트롤 포인트"},
    {"Toolbar.ControlPointsCtrl.AddFullOpacityLocusButton.Tooltip", "Add a control point that applies the effect",
     "Kontrollpunkt hinzufügen, der den Effekt anwendet", "Añadir un punto de control que aplica el efecto",
     "Ajouter un point de contrôle qui applique l'effet", "効果を適用するコントロールポイントを追加",
     "효과를 적용하는 컨트롤 포인트 추가"},
    {"Toolbar.ControlPointsCtrl.AddNoOpacityLocusButton.Tooltip", "Add a control point that removes the effect",
     "Kontrollpunkt hinzufügen, der den Effekt entfernt", "Añadir un punto de control que elimina el efecto",
     "Ajouter un point de contrôle qui retire l'effet", "効果を取り除くコントロールポイントを追加",
     "효과를 제거하는 컨트롤 포인트 추가"},
    {"Toolbar.ControlPointsCtrl.EffectSlider.Label", "Apply to entire image:", "Auf das ganze Bild anwenden:",
     "Aplicar a toda la imagen:", "Appliquer à toute l'image :", "画像全体に適用:", "전체 이미지에 적용:"},

    // Quick-save slots.
    {"Toolbar.QuickSaveSlotsCtrl.Title.Label", "QUICK SAVE SLOTS", "SCHNELLSPEICHER", "RANURAS DE GUARDADO RÁPIDO",
     "EMPLACEMENTS DE SAUVEGARDE RAPIDE", "クイック保存スロット", "빠른 저장 슬롯"},
    {"Toolbar.QuickSaveSlotsCtrl.DefaultEntryName.Label", "Variation", "Variante", "Variación", "Variante",
     "バリエーション", "변형"},
    {"Toolbar.QuickSaveSlotsCtrl.DefaultText.Label", "Default", "Standard", "Predeterminado", "Par défaut", "既定",
     "기본값"},
    {"Toolbar.QuickSaveSlotsCtrl.availableText.Label", "Available", "Frei", "Disponible", "Disponible", "空き",
     "사용 가능"},
    {"Toolbar.QuickSaveSlotsCtrl.setButton.Label", "Set", "Setzen", "Fijar", "Définir", "設定", "설정"},
    {"Toolbar.QuickSaveSlotsCtrl.useText.Label", "Use", "Verwenden", "Usar", "Utiliser", "使用", "사용"},
    {"Toolbar.QuickSaveSlotsCtrl.SaveDialog.Title", "Quick Save Slot", "Schnellspeicherplatz",
     "Ranura de guardado rápido", "Emplacement de sauvegarde rapide", "クイック保存スロット", "빠른 저장 슬롯"},
    {"Toolbar.QuickSaveSlotsCtrl.SaveDialog.Message", "Please enter a name for this quick save slot.",
     "Bitte geben Sie einen Namen für diesen Schnellspeicherplatz ein.",
     "Introduzca un nombre para esta ranura de guardado rápido.",
     "Veuillez saisir un nom pour cet emplacement de sauvegarde rapide.",
     "このクイック保存スロットの名前を入力してください。", "이 빠른 저장 슬롯의 이름을 입력하십시오."},

    // Filter browser.
    {"Toolbar.FilterbrowserTabCtrl.AddFavoriteButton.Tooltip", "Add this filter to the favorites",
     "Diesen Filter zu den Favoriten hinzufügen", "Añadir este filtro a los favoritos", "Ajouter ce filtre aux favoris",
     "このフィルタをお気に入りに追加", "이 필터를 즐겨찾기에 추가"},
    {"Toolbar.FilterbrowserTabCtrl.DeleteFavoriteButton.Tooltip", "Remove this filter from the favorites",
     "Diesen Filter aus den Favoriten entfernen", "Quitar este filtro de los favoritos",
     "Retirer ce filtre des favoris", "このフィルタをお気に入りから削除", "이 필터를 즐겨찾기에서 제거"},
    {"Toolbar.FilterbrowserTabCtrl.CategoryName.All", "All", "Alle", "Todos", "Tous", "すべて", "전체"},
    {"Toolbar.FilterbrowserTabCtrl.CategoryName.Traditional", "Traditional", "Klassisch", "Tradicional", "Traditionnel",
     "伝統的", "전통"},
    {"Toolbar.FilterbrowserTabCtrl.CategoryName.Stylizing", "Stylizing", "Stilisierung", "Estilización", "Stylisation",
     "スタイル", "스타일"},
    {"Toolbar.FilterbrowserTabCtrl.CategoryName.Landscape", "Landscape", "Landschaft", "Paisaje", "Paysage", "風景",
     "풍경"},
    {"Toolbar.FilterbrowserTabCtrl.CategoryName.Portrait", "Portrait", "Porträt", "Retrato", "Portrait", "ポートレート",
     "인물"},
    {"Toolbar.FilterbrowserTabCtrl.CategoryName.Wedding", "Wedding", "Hochzeit", "Boda", "Mariage", "ウェディング",
     "웨딩"},
    {"Toolbar.FilterbrowserTabCtrl.CategoryName.Nature", "Nature", "Natur", "Naturaleza", "Nature", "自然", "자연"},
    {"Toolbar.FilterbrowserTabCtrl.CategoryName.Artistic", "Artistic", "Künstlerisch", "Artístico", "Artistique",
     "アート", "예술"},
    {"Toolbar.FilterbrowserTabCtrl.CategoryName.Funky", "Funky", "Ausgefallen", "Original", "Décalé", "ファンキー",
     "펑키"},
    {"Toolbar.FilterbrowserTabCtrl.CategoryName.ColorCorrection", "Color Correction", "Farbkorrektur",
     "Corrección de color", "Correction des couleurs", "色補正", "색상 보정"},
    {"Toolbar.FilterbrowserTabCtrl.CategoryName.Favorites", "Favorites", "Favoriten", "Favoritos", "Favoris",
     "お気に入り", "즐겨찾기"},

    // Loupe and navigator panels.
    {"CtrlPanel.View.Loupe.Title", "LOUPE", "LUPE", "LUPA", "LOUPE", "ルーペ", "돋보기"},
    {"CtrlPanel.View.Navigator.Title", "NAVIGATOR", "NAVIGATOR", "NAVEGADOR", "NAVIGATEUR", "ナビゲーター",
     "내비게이터"},

    // Message boxes.
    {"WarningsErrors.TitleError", "ERROR", "FEHLER", "ERROR", "ERREUR", "エラー", "오류"},
    {"WarningsErrors.TitleWarning", "WARNING", "WARNUNG", "ADVERTENCIA", "AVERTISSEMENT", "警告", "경고"},
    {"WarningsErrors.TitleQuestion", "WARNING", "WARNUNG", "ADVERTENCIA", "AVERTISSEMENT", "警告", "경고"},
    {"WarningsErrors.TitleErrorOSDlg", "Error", "Fehler", "Error", "Erreur", "エラー", nullptr},
    {"WarningsErrors.TitleWarningOSDlg", "Warning", "Warnung", "Advertencia", "Avertissement", "警告", nullptr},
    {"WarningsErrors.TitleQuestionOSDlg", "Warning", "Warnung", "Advertencia", "Avertissement", "警告", nullptr},
    {"WarningsErrors.ErrorCreateLayer",
     "Tintora 3.0 was not able to apply the filter's effect to a separate layer. The effect will "
     "be applied to the active layer. If you would like to apply Tintora 3.0 to a separate layer "
     "or selectively, please check to make sure your application supports the Zel Dabrin Tool and "
     "that you are not working in a limited functionality mode, such as the Quick Fix mode of "
     "Adobe Photoshop Elements.",
     "Tintora 3.0 konnte den Effekt des Filters nicht auf eine separate Ebene anwenden. Der Effekt "
     "wird auf die aktive Ebene angewendet. Wenn Sie Tintora 3.0 auf eine separate Ebene oder "
     "selektiv anwenden möchten, vergewissern Sie sich bitte, dass Ihre Anwendung das Zel Dabrin "
     "Tool unterstützt und dass Sie nicht in einem Modus mit eingeschränktem Funktionsumfang "
     "arbeiten, etwa im Schnellkorrektur-Modus von Adobe Photoshop Elements.",
     "Tintora 3.0 no ha podido aplicar el efecto del filtro a una capa independiente. El efecto se "
     "aplicará a la capa activa. Si desea aplicar Tintora 3.0 a una capa independiente o de forma "
     "selectiva, compruebe que su aplicación admite Zel Dabrin Tool y que no está trabajando en un "
     "modo de funciones limitadas, como el modo de corrección rápida de Adobe Photoshop Elements.",
     "Tintora 3.0 n'a pas pu appliquer l'effet du filtre à un calque distinct. L'effet sera "
     "appliqué au calque actif. Pour appliquer Tintora 3.0 à un calque distinct ou de manière "
     "sélective, vérifiez que votre application prend en charge Zel Dabrin Tool et que vous ne "
     "travaillez pas dans un mode aux fonctions limitées, comme le mode Retouche rapide d'Adobe "
     "Photoshop Elements.",
     "Tintora 3.0 はフィルタの効果を別のレイヤーに適用できませんでした。効果はアクティブなレイヤー"
     "に適用されます。Tintora 3.0 を別のレイヤーに、または部分的に適用するには、お使いのアプリケー"
     "ションが Zel Dabrin Tool に対応していること、および Adobe Photoshop Elements のクイック補正"
     "モードなど機能が制限されたモードで作業していないことを確認してください。",
     "Tintora 3.0에서 필터 효과를 별도의 레이어에 적용하지 못했습니다. 효과는 활성 레이어에 "
     "적용됩니다. Tintora 3.0을 별도의 레이어에 적용하거나 선택적으로 적용하려면 사용 중인 응용 "
     "프로그램이 Zel Dabrin Tool을 지원하는지, 그리고 Adobe Photoshop Elements의 빠른 수정 모드처럼 "
     "기능이 제한된 모드에서 작업하고 있지 않은지 확인하십시오."},
    {"WarningsErrors.WarningDelCP", "Are you sure you want to delete the selected control points?",
     "Möchten Sie die ausgewählten Kontrollpunkte wirklich löschen?",
     "¿Seguro que desea eliminar los puntos de control seleccionados?",
     "Voulez-vous vraiment supprimer les points de contrôle sélectionnés ?",
     "選択したコントロールポイントを削除してもよろしいですか?", "선택한 컨트롤 포인트를 삭제하시겠습니까?"},
    {"WarningsErrors.WarningResetCP",
     "Are you sure you want to remove all Control Points and reset this section to the default "
     "settings?",
     "Möchten Sie wirklich alle Kontrollpunkte entfernen und diesen Bereich auf die "
     "Standardeinstellungen zurücksetzen?",
     "¿Seguro que desea eliminar todos los puntos de control y restablecer esta sección a los "
     "valores predeterminados?",
     "Voulez-vous vraiment supprimer tous les points de contrôle et rétablir les réglages par "
     "défaut de cette section ?",
     "すべてのコントロールポイントを削除して、このセクションを既定の設定に戻してもよろしいですか?",
     "모든 컨트롤 포인트를 제거하고 이 섹션을 기본 설정으로 되돌리시겠습니까?"},
    {"WarningsErrors.InvalidNameError", "'%s' is not a valid name.", "„%s“ ist kein gültiger Name.",
     "«%s» no es un nombre válido.", "« %s » n'est pas un nom valide.", "'%s' は有効な名前ではありません。",
     "'%s'은(는) 올바른 이름이 아닙니다."},
    {"WarningsErrors.NameReserved", "This name is kept for the default settings and for empty slots.",
     "Dieser Name ist für die Standardeinstellungen und leere Plätze vorgesehen.",
     "Este nombre está reservado para los ajustes predeterminados y las ranuras vacías.",
     "Ce nom est réservé aux réglages par défaut et aux emplacements vides.",
     "この名前は既定の設定と空きスロット用に予約されています。",
     "이 이름은 기본 설정과 빈 슬롯용으로 예약되어 있습니다."},
    {"WarningsErrors.NameTaken", "Slot %d already has this name.", "Platz %d hat bereits diesen Namen.",
     "La ranura %d ya tiene este nombre.", "L'emplacement %d porte déjà ce nom.",
     "スロット %d にはすでにこの名前が付いています。", "슬롯 %d에 이미 이 이름이 있습니다."},
    {"WarningsErrors.NameEmpty", "A name cannot be empty.", "Ein Name darf nicht leer sein.",
     "El nombre no puede estar vacío.", "Un nom ne peut pas être vide.", "名前を空にすることはできません。",
     "이름은 비워 둘 수 없습니다."},
    {"WarningsErrors.HelpNotOpened", "The help page could not be opened in a browser. Open it yourself: %s",
     "Die Hilfeseite konnte nicht im Browser geöffnet werden. Öffnen Sie sie selbst: %s",
     "No se pudo abrir la página de ayuda en un navegador. Ábrala usted mismo: %s",
     "La page d'aide n'a pas pu être ouverte dans un navigateur. Ouvrez-la vous-même : %s",
     "ヘルプページをブラウザーで開けませんでした。次のファイルを開いてください: %s",
     "도움말 페이지를 브라우저에서 열 수 없습니다. 직접 여십시오: %s"},
    {"WarningsErrors.WarningTooManyFavsWIN",
     "The Favorites tab can only contain 16 filters. Please remove a filter from the Favorites "
     "tab by either right-clicking on a filter in the Favorites Tab of the Dabrin Tool or by "
     "clicking on the star next to the filter name within the filter interface.",
     "Die Registerkarte „Favoriten“ kann nur 16 Filter enthalten. Bitte entfernen Sie einen Filter "
     "aus den Favoriten, indem Sie im Dabrin Tool auf der Registerkarte „Favoriten“ mit der "
     "rechten Maustaste auf einen Filter klicken oder in der Filteroberfläche auf den Stern neben "
     "dem Filternamen klicken.",
     "La pestaña Favoritos solo puede contener 16 filtros. Quite un filtro de la pestaña "
     "Favoritos haciendo clic con el botón derecho en un filtro de la pestaña Favoritos de Dabrin "
     "Tool o haciendo clic en la estrella junto al nombre del filtro en la interfaz del filtro.",
     "L'onglet Favoris ne peut contenir que 16 filtres. Retirez un filtre de l'onglet Favoris en "
     "cliquant avec le bouton droit sur un filtre dans l'onglet Favoris du Dabrin Tool, ou en "
     "cliquant sur l'étoile à côté du nom du filtre dans l'interface du filtre.",
     "お気に入りタブには 16 個までのフィルタしか登録できません。Dabrin Tool のお気に入りタブで"
     "フィルタを右クリックするか、フィルタ画面でフィルタ名の横にある星をクリックして、お気に入り"
     "タブからフィルタを削除してください。",
     "즐겨찾기 탭에는 필터를 16개까지만 넣을 수 있습니다. Dabrin Tool의 즐겨찾기 탭에서 필터를 "
     "마우스 오른쪽 버튼으로 클릭하거나 필터 화면에서 필터 이름 옆의 별을 클릭하여 즐겨찾기 탭에서 "
     "필터를 제거하십시오."},
    {"WarningsErrors.WarningTooManyFavsMAC",
     "The Favorites tab can only contain 16 filters. Please remove a filter from the Favorites "
     "tab by control- or right-clicking on a filter in the Favorites Tab of the Dabrin Tool or by "
     "clicking on the star next to the filter name within the filter interface.",
     "Die Registerkarte „Favoriten“ kann nur 16 Filter enthalten. Bitte entfernen Sie einen Filter "
     "aus den Favoriten, indem Sie im Dabrin Tool auf der Registerkarte „Favoriten“ bei gedrückter "
     "Ctrl-Taste oder mit der rechten Maustaste auf einen Filter klicken oder in der "
     "Filteroberfläche auf den Stern neben dem Filternamen klicken.",
     "La pestaña Favoritos solo puede contener 16 filtros. Quite un filtro de la pestaña "
     "Favoritos haciendo clic con la tecla Control pulsada o con el botón derecho en un filtro de "
     "la pestaña Favoritos de Dabrin Tool o haciendo clic en la estrella junto al nombre del filtro "
     "en la interfaz del filtro.",
     "L'onglet Favoris ne peut contenir que 16 filtres. Retirez un filtre de l'onglet Favoris en "
     "cliquant avec la touche Contrôle enfoncée ou avec le bouton droit sur un filtre dans l'onglet "
     "Favoris du Dabrin Tool, ou en cliquant sur l'étoile à côté du nom du filtre dans l'interface "
     "du filtre.",
     "お気に入りタブには 16 個までのフィルタしか登録できません。Dabrin Tool のお気に入りタブで"
     "フィルタを Control キーを押しながらクリックするか右クリックするか、フィルタ画面でフィルタ名の"
     "横にある星をクリックして、お気に入りタブからフィルタを削除してください。",
     "즐겨찾기 탭에는 필터를 16개까지만 넣을 수 있습니다. Dabrin Tool의 즐겨찾기 탭에서 필터를 "
     "Control 키를 누른 채 클릭하거나 마우스 오른쪽 버튼으로 클릭하거나, 필터 화면에서 필터 이름 "
     "옆의 별을 클릭하여 즐겨찾기 탭에서 필터를 제거하십시오."},
    {"WarningsErrors.WarningSmartObjectMode",
     "Tintora has identified that the active layer is a Smart Object and will now operate as a "
     "Smart Filter. The Brush button will be deactivated, and the effect will be applied to the "
     "current layer.",
     "Tintora hat erkannt, dass die aktive Ebene ein Smartobjekt ist, und arbeitet jetzt als "
     "Smartfilter. Die Schaltfläche „Pinsel“ wird deaktiviert, und der Effekt wird auf die "
     "aktuelle Ebene angewendet.",
     "Tintora ha detectado que la capa activa es un objeto inteligente y ahora funcionará como "
     "filtro inteligente. El botón Pincel se desactivará y el efecto se aplicará a la capa actual.",
     "Tintora a détecté que le calque actif est un objet dynamique et fonctionnera désormais comme "
     "un filtre dynamique. Le bouton Pinceau sera désactivé et l'effet sera appliqué au calque "
     "actuel.",
     "Tintora はアクティブなレイヤーがスマートオブジェクトであることを検出したため、スマート"
     "フィルタとして動作します。ブラシボタンは無効になり、効果は現在のレイヤーに適用されます。",
     nullptr},

    // Settings dialog.
    {"SettingsDialog.Title", "Settings", "Einstellungen", "Configuración", "Paramètres", "設定", "설정"},
    {"SettingsDialog.FilterbrowserPreference.Closed.Label", "Closed", "Geschlossen", "Cerrado", "Fermé", "閉じる",
     "닫힘"},
    {"SettingsDialog.FilterbrowserPreference.Sidebar.Label", "Sidebar", "Seitenleiste", "Barra lateral",
     "Barre latérale", "サイドバー", "사이드바"},
    {"SettingsDialog.FilterbrowserPreference.Filterbrowser.Label", "Filter browser", "Filterbrowser",
     "Explorador de filtros", "Navigateur de filtres", "フィルタブラウザ", "필터 브라우저"},
    {"SettingsDialog.FilterbrowserPreference.TextList.Label", "Text list", "Textliste", "Lista de texto",
     "Liste de texte", "テキスト一覧", "텍스트 목록"},
    {"SettingsDialog.DialogButtons.OK.Label", "OK", "OK", "Aceptar", "OK", "OK", "확인"},
    {"SettingsDialog.DialogButtons.Cancel.Label", "Cancel", "Abbrechen", "Cancelar", "Annuler", "キャンセル", "취소"},
    {"SettingsDialog.IPMHost.filterlistcategory",
     "Filter Category Tab %d:", "Filterkategorie-Registerkarte %d:", "Pestaña de categoría de filtros %d:",
     "Onglet de catégorie de filtres %d :", "フィルタカテゴリタブ %d:", "필터 카테고리 탭 %d:"},
    {"SettingsDialog.IPMHost.filterlistTabName", "Filter Categories", "Filterkategorien", "Categorías de filtros",
     "Catégories de filtres", "フィルタカテゴリ", "필터 카테고리"},
    {"SettingsDialog.IPMHost.Description", "TINTORA 3.0 SETTINGS", "TINTORA 3.0 EINSTELLUNGEN",
     "CONFIGURACIÓN DE TINTORA 3.0", "PARAMÈTRES DE TINTORA 3.0", "TINTORA 3.0 の設定", "TINTORA 3.0 설정"},
    {"SettingsDialog.IPMHost.TabName", "General", "Allgemein", "General", "Général", "全般", "일반"},
    {"SettingsDialog.IPMHost.Zoom.Label",
     "Initial zoom:", "Anfangszoom:", "Zoom inicial:", "Zoom initial :", "初期ズーム:", "초기 확대/축소:"},
    {"SettingsDialog.IPMHost.Zoom.Choices.Zoom100", "100%", "100 %", "100%", "100 %", "100%", "100%"},
    {"SettingsDialog.IPMHost.Zoom.Choices.ZoomFull", "Zoom to fit", "Einpassen", "Ajustar a la ventana",
     "Ajuster à la fenêtre", "全体表示", "창에 맞추기"},
    {"SettingsDialog.IPMHost.Zoom.Choices.LastUsed", "Use Last Setting", "Letzte Einstellung verwenden",
     "Usar el último ajuste", "Utiliser le dernier réglage", "前回の設定を使用", "마지막 설정 사용"},
    {"SettingsDialog.IPMHost.Preview.Label",
     "Preview:", "Vorschau:", "Vista previa:", "Aperçu :", "プレビュー:", "미리 보기:"},
    {"SettingsDialog.IPMHost.Preview.Choices.Normal", "Single Image View", "Einzelbildansicht", "Vista de imagen única",
     "Vue d'une seule image", "単一画像表示", "단일 이미지 보기"},
    {"SettingsDialog.IPMHost.Preview.Choices.SplitHoriz", "Split preview", "Geteilte Vorschau", "Vista previa dividida",
     "Aperçu partagé", "分割プレビュー", "분할 미리 보기"},
    {"SettingsDialog.IPMHost.Preview.Choices.SplitVert", "Side-by-side preview", "Vorschau nebeneinander",
     "Vista previa en paralelo", "Aperçu côte à côte", "並列プレビュー", "나란히 미리 보기"},
    {"SettingsDialog.IPMHost.Preview.Choices.LastUsed", "Use Last Setting", "Letzte Einstellung verwenden",
     "Usar el último ajuste", "Utiliser le dernier réglage", "前回の設定を使用", "마지막 설정 사용"},
    {"SettingsDialog.IPMHost.Appearance.Label",
     "Background:", "Hintergrund:", "Fondo:", "Arrière-plan :", "背景:", "배경:"},
    {"SettingsDialog.IPMHost.Appearance.Choices.LightGray", "Light Gray", "Hellgrau", "Gris claro", "Gris clair",
     "明るいグレー", "밝은 회색"},
    {"SettingsDialog.IPMHost.Appearance.Choices.MediumGray", "Medium Gray", "Mittelgrau", "Gris medio", "Gris moyen",
     "中間のグレー", "중간 회색"},
    {"SettingsDialog.IPMHost.Appearance.Choices.DarkGray", "Dark Gray", "Dunkelgrau", "Gris oscuro", "Gris foncé",
     "暗いグレー", "어두운 회색"},
    {"SettingsDialog.IPMHost.Appearance.Choices.LastUsed", "Use Last Setting", "Letzte Einstellung verwenden",
     "Usar el último ajuste", "Utiliser le dernier réglage", "前回の設定を使用", "마지막 설정 사용"},
    {"SettingsDialog.IPMHost.Layer.Label", "After clicking OK:", "Nach Klick auf OK:",
     "Después de hacer clic en Aceptar:", "Après un clic sur OK :", "OK をクリックした後:", "확인을 클릭한 후:"},
    {"SettingsDialog.IPMHost.Layer.Choices.Current", "apply the filtered effect to the current layer",
     "den Filtereffekt auf die aktuelle Ebene anwenden", "aplicar el efecto del filtro a la capa actual",
     "appliquer l'effet du filtre au calque actuel", "フィルタ効果を現在のレイヤーに適用する",
     "필터 효과를 현재 레이어에 적용"},
    {"SettingsDialog.IPMHost.Layer.Choices.NewLayer", "apply the filtered effect to a separate layer",
     "den Filtereffekt auf eine separate Ebene anwenden", "aplicar el efecto del filtro a una capa independiente",
     "appliquer l'effet du filtre à un calque distinct", "フィルタ効果を別のレイヤーに適用する",
     "필터 효과를 별도의 레이어에 적용"},
    {"SettingsDialog.IPMHost.Reset.Label", "Reset all settings", "Alle Einstellungen zurücksetzen",
     "Restablecer toda la configuración", "Réinitialiser tous les paramètres", "すべての設定をリセット",
     "모든 설정 초기화"},

    // Dialog buttons.
    {"DialogButtons.OK.Label", "OK", "OK", "Aceptar", "OK", "OK", "확인"},
    {"DialogButtons.OK.Tooltip", "Click to apply the filter", "Klicken, um den Filter anzuwenden",
     "Haga clic para aplicar el filtro", "Cliquez pour appliquer le filtre", "クリックするとフィルタを適用します",
     "필터를 적용하려면 클릭하십시오"},
    {"DialogButtons.Cancel.Label", "Cancel", "Abbrechen", "Cancelar", "Annuler", "キャンセル", "취소"},
    {"DialogButtons.Cancel.Tooltip", "Click to exit Tintora 3.0 without applying a filter to the image",
     "Klicken, um Tintora 3.0 zu beenden, ohne einen Filter auf das Bild anzuwenden",
     "Haga clic para salir de Tintora 3.0 sin aplicar ningún filtro a la imagen",
     "Cliquez pour quitter Tintora 3.0 sans appliquer de filtre à l'image",
     "クリックすると画像にフィルタを適用せずに Tintora 3.0 を終了します",
     "이미지에 필터를 적용하지 않고 Tintora 3.0을 종료하려면 클릭하십시오"},
    {"DialogButtons.Brush.Label", "Brush", "Pinsel", "Pincel", "Pinceau", "ブラシ", "브러시"},
    {"DialogButtons.Brush.Tooltip", "Click to apply the filter selectively to the image",
     "Klicken, um den Filter selektiv auf das Bild anzuwenden",
     "Haga clic para aplicar el filtro de forma selectiva a la imagen",
     "Cliquez pour appliquer le filtre de manière sélective à l'image",
     "クリックするとフィルタを画像に部分的に適用します", "필터를 이미지에 선택적으로 적용하려면 클릭하십시오"},
    {"DialogButtons.Help.Label", "Help", "Hilfe", "Ayuda", "Aide", "ヘルプ", "도움말"},
    {"DialogButtons.Help.Tooltip", "Click to open the help", "Klicken, um die Hilfe zu öffnen",
     "Haga clic para abrir la ayuda", "Cliquez pour ouvrir l'aide", "クリックするとヘルプを開きます",
     "도움말을 열려면 클릭하십시오"},
    {"DialogButtons.Settings.Label", "Settings", "Einstellungen", "Configuración", "Paramètres", "設定", "설정"},
    {"DialogButtons.Settings.Tooltip", "Click to change the settings", "Klicken, um die Einstellungen zu ändern",
     "Haga clic para cambiar la configuración", "Cliquez pour modifier les paramètres",
     "クリックすると設定を変更できます", "설정을 변경하려면 클릭하십시오"},
    {"DialogButtons.Previous.Label", "Previous", "Zurück", "Anterior", "Précédent", "前へ", nullptr},
    {"DialogButtons.Previous.Tooltip", "Show the previous image", "Vorheriges Bild anzeigen",
     "Mostrar la imagen anterior", "Afficher l'image précédente", "前の画像を表示", nullptr},
    {"DialogButtons.Next.Label", "Next", "Weiter", "Siguiente", "Suivant", "次へ", nullptr},
    {"DialogButtons.Next.Tooltip", "Show the next image", "Nächstes Bild anzeigen", "Mostrar la imagen siguiente",
     "Afficher l'image suivante", "次の画像を表示", nullptr},
    {"DialogButtons.ImageNrInfo", "%current of %total Images", "Bild %current von %total", "Imagen %current de %total",
     "Image %current sur %total", "%total 枚中 %current 枚目", nullptr},
    {"DialogButtons.SingleOK.Label", "OK", "OK", "Aceptar", "OK", "OK", nullptr},
    {"DialogButtons.SingleOK.Tooltip", "Click to apply the filter to this image",
     "Klicken, um den Filter auf dieses Bild anzuwenden", "Haga clic para aplicar el filtro a esta imagen",
     "Cliquez pour appliquer le filtre à cette image", "クリックするとこの画像にフィルタを適用します", nullptr},
    {"DialogButtons.MultiOK.Label", "Apply to all", "Auf alle anwenden", "Aplicar a todas", "Appliquer à toutes",
     "すべてに適用", nullptr},
    {"DialogButtons.MultiOK.Tooltip", "Click to apply the filter to %total images",
     "Klicken, um den Filter auf %total Bilder anzuwenden", "Haga clic para aplicar el filtro a %total imágenes",
     "Cliquez pour appliquer le filtre à %total images", "クリックすると %total 枚の画像にフィルタを適用します",
     nullptr},

    // The built-in "selection" control-point type.
    {"SelectionCP.Opacity.Tooltip", "Opacity", "Deckkraft", "Opacidad", "Opacité", "不透明度", "불투명도"},
    {"SelectionCP.Opacity.Abbrev", "O", "D", "O", "O", "不", "불"},

    {"ColorPicker.Eyedropper.Tooltip", "Pick a color from the preview", "Farbe aus der Vorschau aufnehmen",
     "Tomar un color de la vista previa", "Prélever une couleur dans l'aperçu", "プレビューから色を取得",
     "미리 보기에서 색상 선택"},

    // Progress of batch processing.
    {"Processing.SingleImage.InitialText", "Preparing image...", "Bild wird vorbereitet...", "Preparando la imagen...",
     "Préparation de l'image...", "画像を準備しています...", nullptr},
    {"Processing.SingleImage.Progress", "Processing image", "Bild wird verarbeitet", "Procesando la imagen",
     "Traitement de l'image", "画像を処理しています", nullptr},
    {"Processing.MultipleImages.InitialText", "Preparing images...", "Bilder werden vorbereitet...",
     "Preparando las imágenes...", "Préparation des images...", "複数の画像を準備しています...", nullptr},
    {"Processing.MultipleImages.Progress", "Processing Image %current of %total",
     "Bild %current von %total wird verarbeitet", "Procesando imagen %current de %total",
     "Traitement de l'image %current sur %total", "%total 枚中 %current 枚目の画像を処理しています", nullptr},

    {"DialogTitle.Tintora", "Tintora", "Tintora", "Tintora", "Tintora", "Tintora", nullptr},
};

}  // namespace

// The view owns nothing, but the table has static storage and its texts are string literals, so
// the span stays valid for the whole run and may be kept. Its length comes from the array itself,
// so a new row needs no count to be changed. This function is the only way to the table from
// outside, since kTexts sits in an unnamed namespace. A reader of the span has to expect null in
// the Korean field, as in the DialogButtons.Next rows, and test for it before using the text.
std::span<const BuiltinText> BuiltinIPMHostTexts() { return kTexts; }

}  // namespace fxsuite
