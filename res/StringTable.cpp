/*
 * Looks up interface text by numeric ID in one constant table built into the program. LoadString
 * does a binary search on the table, and the other public functions start from its result:
 * FormatString copies the text and fills in one placeholder, while CommandPrompt and
 * CommandTooltip cut one line out of it. The table is checked for order during compilation, since
 * the search depends on it. Nothing here changes at run time, so the functions need no setup and
 * can be called in any order.
 */
#include "StringTable.h"

#include "ResourceIds.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// One row of the table. It owns no characters: the text is a view of a string literal, which lives
// as long as the program, so rows and the views handed to callers stay valid without copying.
struct CStringEntry {
    // The search key. Rows are ordered by its numeric value, not by the constant's name, so giving
    // a constant a new value can mean moving its row.
    unsigned id;
    // UTF-8. In command strings '\n' separates the prompt from the tooltip; in message texts it is
    // an ordinary line break. A command with no '\n' has a prompt only.
    std::string_view text;
};

// Kept sorted by ID.
constexpr CStringEntry kStrings[] = {
    {IDR_MAINFRAME, "Korvex\n\nKorvex\nKorvex Project File (*.kpj)\n.kpj\nKorvex.Document\nKorvex Document"},
    {ID_FILE_IMPORT, "TIM/BMP ファイルをインポートする\nｲﾝﾎﾟｰﾄ"},
    {ID_FILE_EXPORT, "TIM/BMP ファイルをエクスポートする\nｴｸｽﾎﾟｰﾄ"},
    {ID_VIEW_ZOOM_HALF, "マップ表示を 1/2 倍にする"},
    {ID_VIEW_ZOOM_1, "マップ表示を等倍にする"},
    {ID_VIEW_ZOOM_2, "マップ表示を2倍にする"},
    {ID_VIEW_ZOOM_4, "マップ表示を4倍にする"},
    {ID_FILE_EXPORT_ALL, "すべてのファイルをTIM形式でエクスポートする\nすべてTIMにｴｸｽﾎﾟｰﾄ"},
    {ID_EDIT_DELETE_TIM, "選択したTIM/BMPを削除する"},
    {ID_EDIT_REPOSITION, "選択した TIM のプロパティを編集する"},
    {ID_EDIT_ARRANGE, "すべてのブロックを VRAM の規則どおりに自動で配置する"},
    {ID_FILE_RELATIVE_PATHS, "画像のパスをプロジェクト ファイルのフォルダからの相対パスで保存する"},
    {ID_FILE_OPEN_REFERENCE, "エミュレータが保存した VRAM をリファレンスとして開く\nVRAM ﾘﾌｧﾚﾝｽを開く"},
    {ID_FILE_CLOSE_REFERENCE, "VRAM リファレンスを閉じる\nVRAM ﾘﾌｧﾚﾝｽを閉じる"},
    {ID_FILE_REFRESH_REFERENCE, "実行中のエミュレータから VRAM リファレンスを読み直す\nVRAM ﾘﾌｧﾚﾝｽを更新"},
    {ID_VIEW_REFERENCE_LAYER, "VRAM リファレンスをマップの下に表示/非表示"},
    {ID_VIEW_REFERENCE_25, "VRAM リファレンスの不透明度を 25% にする"},
    {ID_VIEW_REFERENCE_50, "VRAM リファレンスの不透明度を 50% にする"},
    {ID_VIEW_REFERENCE_75, "VRAM リファレンスの不透明度を 75% にする"},
    {ID_VIEW_REFERENCE_100, "VRAM リファレンスの不透明度を 100% にする"},
    {ID_VIEW_REFERENCE_DECODED, "各ブロックの中に VRAM リファレンスをそのブロックの深さとパレットで表示する"},
    {ID_FILE_TAKE_OUT_REFERENCE,
     "VRAM リファレンスから座標またはテクスチャ ページと CLUT ID でテクスチャを取り出す\n"
     "VRAM ﾘﾌｧﾚﾝｽから取り出す"},
    {IDS_FILE_FILTER, "PlayStation TIM(*.tim)|*.tim|Windows Bitmap(*.bmp)|*.bmp|PNG image(*.png)|*.png|"
                      "All Files(*.*)|*.*||"},
    {IDS_IMPORT_TITLE, "Import TIM/BMP/PNG Files"},
    {IDS_COL_NAME, "TIM File List"},
    {IDS_COL_PIXEL_X, "Pixel X"},
    {IDS_COL_PIXEL_Y, "Pixel Y"},
    {IDS_COL_WIDTH, "Width"},
    {IDS_COL_HEIGHT, "Height"},
    {IDS_COL_CLUT_X, "Clut X"},
    {IDS_EXPORT_TITLE, "Export TIM/BMP/PNG File"},
    {IDS_COL_CLUT_Y, "Clut Y"},
    {IDS_COL_DEPTH, "depth"},
    {IDS_EXPORT_ALL_DONE, "%d file(s) were exported in TIM format."},
    {IDS_CONVERT_BMP_QUESTION,
     "Convert the BMP and PNG images of this project into TIM files before saving?\n\n"
     "Yes: each BMP or PNG image is written as a TIM file beside it and the project "
     "lists the TIM file.\nNo: the project is saved as it is."},
    {IDS_REPLACE_NOT_TIM, "Replace %s with a TIM file?"},
    {IDS_REFERENCE_FILTER, "VRAM Dumps and Save States(*.bin;*.raw;*.vram;*.png;*.sav;*.state;*.sstate;*.gz)|"
                           "*.bin;*.raw;*.vram;*.png;*.sav;*.state;*.sstate;*.gz|All Files(*.*)|*.*||"},
    {IDS_REFERENCE_TITLE, "Open VRAM Reference"},
    {IDS_COL_REFERENCE, "Reference"},
    {IDS_TAKE_OUT_TITLE, "Save the Texture Taken out of the VRAM Reference"},
    {IDS_LIST_UNWRITTEN, "Not yet written to its TIM file"},
    {IDS_LIST_FILE_NOT_FOUND, "File not found"},
    {IDS_PAL_NO_CLUT, "Image has no CLUT"},
    {IDS_UNUSED_4000, "Korvex"},
    {IDS_BMP_BAD_WIDTH, "The image width does not fit in VRAM words: a 4-bit image must be a multiple of 4 "
                        "pixels wide, an 8-bit image a multiple of 2."},
    {IDS_BMP_COMPRESSED, "KORVEX reads only uncompressed bitmaps (BI_RGB)."},
    {IDS_BMP_BAD_PLANES, "The bitmap must have exactly 1 colour plane."},
    {IDS_BMP_BAD_CLR_USED, "The bitmap's colour table has an unsupported number of colours: a 4-bit image "
                           "needs 16 colours and an 8-bit image 256."},
    {IDS_BMP_BAD_BIT_COUNT, "Only 4-bit, 8-bit, 24-bit bitmaps can be read."},
    {IDS_IMPORT_FAILED, "The file could not be loaded as a TIM, BMP or PNG image."},
    {IDS_WRITE_FAILED, "The file could not be written."},
    {IDS_EXPORT_ALL_FAILED, "The file could not be written (%s)."},
    {IDS_NOT_A_PROJECT, "KORVEX cannot open this file: it is not a KORVEX project file."},
    {IDS_ALREADY_IN_PROJECT, "This file is already in the project (%s)."},
    {IDS_IMAGES_FOUND_ELSEWHERE, "These images were not at the paths the project file gives and were found "
                                 "in the project's folder:\n%s\n\nSave the project to keep their new paths."},
    {IDS_REFERENCE_FAILED, "The VRAM reference %s could not be opened; the reference shown before stays."},
    {IDS_REFERENCE_FETCH_FAILED, "The VRAM could not be fetched from the emulator at %s; the reference shown "
                                 "before stays."},
    {IDS_TAKE_OUT_FAILED, "The texture could not be taken out of the VRAM reference: %s"},
    {IDS_OPEN_FAILED, "The project could not be opened (%s)."},
    {IDS_SAVE_FAILED, "The project could not be saved (%s)."},
    {IDS_SAVE_CHANGES, "Save changes to %s?"},
    {IDS_UNTITLED, "Untitled"},
    {IDS_PROJECT_FILTER, "Korvex Project File (*.kpj)|*.kpj|All Files(*.*)|*.*||"},
    {IDS_FILE_NOT_FOUND, "%s\nThis file does not exist. Check the name and try again."},
    {IDS_DROP_SEVERAL_PROJECTS,
     "Only one project can be opened at a time: of the files dropped together, none "
     "was opened or imported."},
    {IDS_UNWRITTEN_ONE,
     "1 image has moves or palette edits that are only in this window. Write it to its TIM file?"},
    {IDS_UNWRITTEN_MANY,
     "%d images have moves or palette edits that are only in this window. Write them to their TIM files?"},
    {IDS_MAP_POSITION, "X %1 Y %2"},
    {IDS_DROP_POSITION, "→ %1, %2"},
    {IDS_REFERENCE_WORD, "  %1  R %2 G %3 B %4 STP %5"},
    {IDS_REFERENCE_FETCHING, "Fetching VRAM from %s…"},
    {IDS_STEP_MOVE, "Move %s"},
    {IDS_STEP_DELETE, "Delete"},
    {IDS_STEP_IMPORT_ONE, "Import 1 file"},
    {IDS_STEP_IMPORT, "Import %d files"},
    {IDS_STEP_EDIT_PALETTE, "Edit Palette"},
    {IDS_STEP_EDIT_COLOUR, "Edit Colour"},
    {IDS_STEP_TRANSPARENCY, "Transparency"},
    {IDS_STEP_REVERSE_ALL, "Reverse All"},
    {IDS_STEP_ARRANGE, "Arrange VRAM"},
    {IDS_STEP_REPOSITION, "Reposition %s"},
    {IDS_STEP_NUDGE, "Nudge %s"},
    {IDS_STEP_TAKE_OUT, "Take Out %s"},
    {IDS_STEP_RELOAD, "Reload %s"},
    {IDS_ARRANGE_NOT_PLACED, "No free place in VRAM was found for these blocks; they were left where they "
                             "were:\n%s"},
    {IDS_ARRANGE_TOO_LARGE, "These blocks are too large for one texture page. They were placed without "
                            "meeting any other block, but the console cannot draw them as one texture:\n%s"},
    {IDS_ARRANGE_MORE, "and %d more"},
    {ID_EDIT_PALETTE, "パレットを編集する"},
    {AFX_IDS_APP_TITLE, "korvex"},
    {AFX_IDS_IDLEMESSAGE, "ﾚﾃﾞｨ"},
    {ID_FILE_NEW, "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
    {ID_FILE_OPEN, "既存のﾌｧｲﾙを開く\n開く"},
    {ID_FILE_CLOSE, "作業中のﾌｧｲﾙを閉じる\n閉じる"},
    {ID_FILE_SAVE, "作業中のﾌｧｲﾙを保存\n保存"},
    {ID_FILE_SAVE_AS, "作業中のﾌｧｲﾙに名前を付けて保存\n名前をつけて保存"},
    {57616, "指定のﾌｧｲﾙを開く"},
    {57617, "指定のﾌｧｲﾙを開く"},
    {57618, "指定のﾌｧｲﾙを開く"},
    {57619, "指定のﾌｧｲﾙを開く"},
    {57620, "指定のﾌｧｲﾙを開く"},
    {57621, "指定のﾌｧｲﾙを開く"},
    {57622, "指定のﾌｧｲﾙを開く"},
    {57623, "指定のﾌｧｲﾙを開く"},
    {57624, "指定のﾌｧｲﾙを開く"},
    {57625, "指定のﾌｧｲﾙを開く"},
    {57626, "指定のﾌｧｲﾙを開く"},
    {57627, "指定のﾌｧｲﾙを開く"},
    {57628, "指定のﾌｧｲﾙを開く"},
    {57629, "指定のﾌｧｲﾙを開く"},
    {57630, "指定のﾌｧｲﾙを開く"},
    {57631, "指定のﾌｧｲﾙを開く"},
    {ID_EDIT_CLEAR, "選択範囲を消去\n消去"},
    {ID_EDIT_CLEAR_ALL, "すべて消去\nすべて消去"},
    {ID_EDIT_COPY, "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟ-"},
    {ID_EDIT_CUT, "選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\n切り取り"},
    {ID_EDIT_FIND, "指定した文字列の検索\n検索"},
    {ID_EDIT_PASTE, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け\n貼り付け"},
    {ID_EDIT_REPEAT, "直前に行った動作を繰り返す\nﾘﾋﾟｰﾄ"},
    {ID_EDIT_REPLACE, "指定した文字列を他の文字列で置換\n置換"},
    {ID_EDIT_SELECT_ALL, "ﾌｧｲﾙ全体を選択\nすべて選択"},
    {ID_EDIT_UNDO, "直前に行った動作を元に戻す\n元に戻す"},
    {ID_EDIT_REDO, "直前に行った動作を繰り返す\nやり直し"},
    {ID_WINDOW_SPLIT, "作業中のｳｨﾝﾄﾞｳを分割\n分割"},
    {ID_APP_ABOUT, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
    {ID_NEXT_PANE, "次のｳｨﾝﾄﾞｳに切り替える\n次ﾍﾟｰｼﾞ"},
    {ID_PREV_PANE, "前のｳｨﾝﾄﾞｳに切り替える\n前ﾍﾟｰｼﾞ"},
    {ID_INDICATOR_EXT, "EXT"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_INDICATOR_OVR, "上書"},
    {ID_INDICATOR_REC, "記録"},
    {ID_INDICATOR_KANA, "ｶﾅ"},
    {ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾂｰﾙ ﾊﾞｰの表示/非表示"},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示/非表示"},
    {61184, "ｳｨﾝﾄﾞｳのｻｲｽﾞを変更"},
    {61185, "ｳｨﾝﾄﾞｳの位置を変更"},
    {61186, "ｳｨﾝﾄﾞｳをｱｲｺﾝ化する"},
    {61187, "ｳｨﾝﾄﾞｳを最大表示にする"},
    {61188, "次のｳｨﾝﾄﾞｳに切り替える"},
    {61189, "前のｳｨﾝﾄﾞｳに切り替える"},
    {61190, "作業中のｳｨﾝﾄﾞｳを閉じ、変更したﾌｧｲﾙの保存を指示"},
    {61202, "ｳｨﾝﾄﾞｳを通常のｻｲｽﾞに戻す"},
    {61203, "ｱﾌﾟﾘｹｰｼｮﾝの切り替え"},
};

// Compares each row with the one before it, starting at index 1 so that i - 1 exists. The test is
// >= rather than >, so equal neighbours fail too: IDs 5, 7, 7 are rejected at the third row.
constexpr bool IsSorted() {
    for (size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    return true;
}
// A row added in the wrong place stops the build here. Without this check the binary search in
// LoadString could miss rows that are present, and their texts would silently come out empty.
static_assert(IsSorted(), "the string table must stay sorted by ID, without duplicates");

// Returns line `index` of `text`, counted from 0 and without its '\n', or an empty view if there
// are too few lines. The result points into `text` and ends before the '\n', not at a terminating
// zero, so its length must be used when it is passed on.
std::string_view Line(std::string_view text, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        // Searching for a single byte is sound in UTF-8, because every byte of a multi-byte
        // character is 0x80 or higher and cannot equal '\n'.
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos)
            return {};
        // May equal text.size() when the text ends in '\n'; find and substr both accept that
        // position, and the line is then empty.
        start = nl + 1;
    }
    size_t end = text.find('\n', start);
    // substr takes a length, hence end - start; the last line has no '\n' and runs to the end. For
    // "Korvex\n\nKorvex..." and index 1, start is 7 and end is 7, which gives an empty line.
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

} // namespace

std::string_view LoadString(unsigned id) {
    // Finds the first row whose ID is not less than `id`, which is not necessarily a match.
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const CStringEntry& e, unsigned value) { return e.id < value; });
    // The end test must come first, as the end iterator cannot be dereferenced. For example, 61195
    // lands on the row for 61202 and is refused by the second test, while 61204 runs past the last
    // row.
    if (it == std::end(kStrings) || it->id != id)
        return {};
    return it->text;
}

// Plain text substitution, not printf: %d is treated just like %s, so a number must be passed
// already written as text. Numbered placeholders such as %1 are left as they are. With an unknown
// ID the result is empty and `argument` is dropped.
std::string FormatString(unsigned id, std::string_view argument) {
    // A copy, because the table is constant and the replacement can change the length.
    std::string text(LoadString(id));
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge value for an empty
    // text.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && (text[i + 1] == 's' || text[i + 1] == 'd')) {
            // In "Replace %s with a TIM file?" the match is at i = 8, and "a.bmp" gives "Replace
            // a.bmp with a TIM file?".
            text.replace(i, 2, argument);
            // Stopping here keeps the inserted text from being scanned, so a file name that itself
            // contains "%s" or "%d" appears unchanged.
            break;
        }
    }
    return text;
}

// For a text without '\n' this is the whole text.
std::string_view CommandPrompt(unsigned id) {
    return Line(LoadString(id), 0);
}
// Empty for a command whose text has a single line, such as ID_VIEW_ZOOM_1, as well as for an
// unknown ID; the caller cannot tell the two apart.
std::string_view CommandTooltip(unsigned id) {
    return Line(LoadString(id), 1);
}
