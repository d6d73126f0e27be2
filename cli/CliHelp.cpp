/*
 * Fits the help to the terminal's width. HelpWidth picks the width, and the formatter overrides
 * CLI11's layout methods so that the text they build or fetch goes through WrapText. That splits
 * the text at its line breaks and has WrapLine append each piece to one output string.
 * Descriptions, usage and footer use the full width, while option and command summaries use only
 * what the name column leaves.
 */
#include "CliHelp.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

const char* const kExitCodeHelp =
    "Exit codes, the same for every command:\n"
    "  0   everything loaded and nothing is wrong\n"
    "  1   an image did not load or was left out (each one is named on standard error with the "
    "reason), check found a layout problem or a difference from a VRAM dump, arrange found no place for a "
    "block (each problem a line \"PATH: error: RULE: MESSAGE\" on standard error), or a file could not be "
    "written\n"
    "  2   bad usage, a file that is not a usable project (such as an image file given in its place), a "
    "VRAM dump that cannot be read or does not hold what was asked of it, or export-all --out-dir targets "
    "that meet or are the project's own files; nothing has been written";

namespace {

constexpr size_t kNarrowest = 40;
constexpr size_t kWidest = 120;
constexpr size_t kDefaultWidth = 80;
constexpr size_t kNameColumn = 30;

size_t ColumnsOfEnvironment() {
    const char* columns = std::getenv("COLUMNS");
    if (!columns)
        return 0;
    char* end = nullptr;
    const long value = std::strtol(columns, &end, 10);
    // The whole value must be a positive number: "100" gives 100, while "", "80x" and "0" give 0,
    // which HelpWidth takes as no width found.
    return end != columns && *end == '\0' && value > 0 ? static_cast<size_t>(value) : 0;
}

// Words keep the spaces between them while they share a line. An indented line is a table
// row: it continues under its second column.
void WrapLine(std::string_view line, size_t width, std::string& out) {
    const size_t indent = line.find_first_not_of(' ');
    // WrapText has already written the line break, so a line of spaces comes out empty.
    if (indent == std::string_view::npos)
        return;
    std::string current(line.substr(0, indent));
    size_t continuation = 0;
    size_t wordStart = indent;
    bool firstWord = true;
    while (wordStart < line.size()) {
        // At the end of the line a search gives npos, the largest size_t, and min turns that into
        // the line's length, which ends the loop.
        const size_t wordEnd = std::min(line.find(' ', wordStart), line.size());
        const size_t nextStart = std::min(line.find_first_not_of(' ', wordEnd), line.size());
        const std::string_view word = line.substr(wordStart, wordEnd - wordStart);
        // The first word is exempt, as a break before it would put out a line without words. The
        // spaces before this word are already in current, so they count towards the width.
        if (!firstWord && current.size() + word.size() > width) {
            while (!current.empty() && current.back() == ' ')
                current.pop_back();
            out += current + '\n';
            current.assign(continuation, ' ');
        }
        current += word;
        // In "  0   everything loaded" the first word ends at 3 and the next starts at 6, so
        // continued lines begin with six spaces.
        if (firstWord && indent > 0)
            continuation = nextStart;
        firstWord = false;
        current += line.substr(wordEnd, nextStart - wordEnd);
        wordStart = nextStart;
    }
    while (!current.empty() && current.back() == ' ')
        current.pop_back();
    out += current;
}

} // namespace

std::string CommandNames(CLI::App& app) {
    std::string names;
    // An empty filter selects all subcommands; called without an argument, CLI11 returns only
    // those that were parsed.
    for (const CLI::App* command : app.get_subcommands({}))
        names += (names.empty() ? "" : ", ") + command->get_name();
    return names;
}

std::string NotACommandMessage(CLI::App& app, std::string_view word) {
    return "'" + std::string(word) + "' is not a command; the commands are " + CommandNames(app) +
           " (see 'korvex-cli --help')";
}

size_t HelpWidth() {
    winsize size{};
    size_t width = 0;
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0)
        width = size.ws_col;
    if (width == 0)
        width = ColumnsOfEnvironment();
    if (width == 0)
        width = kDefaultWidth;
    return std::clamp(width, kNarrowest, kWidest);
}

std::string WrapText(std::string_view text, size_t width) {
    std::string out;
    size_t start = 0;
    // The test is <= so that a line break at the very end is kept: it leaves start equal to the
    // size, and one more pass writes it.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (start > 0)
            out += '\n';
        WrapLine(text.substr(start, end - start), width, out);
        start = end + 1;
    }
    return out;
}

std::string FirstSentence(const std::string& description) {
    // The full stop stays and the space goes: "Packs images. Writes a file." gives "Packs images."
    const size_t end = description.find(". ");
    return end == std::string::npos ? description : description.substr(0, end + 1);
}

CWrappingFormatter::CWrappingFormatter(size_t width) : m_width(width) {
    // At width 60 names get 20 columns and descriptions 40; from width 90 on, names stay at 30 and
    // descriptions gain the rest.
    column_width(std::min(kNameColumn, width / 3));
}

size_t CWrappingFormatter::DescriptionWidth() const {
    return m_width - get_column_width();
}

std::string CWrappingFormatter::make_description(const CLI::App* app) const {
    return WrapText(Formatter::make_description(app), m_width);
}

std::string CWrappingFormatter::make_usage(const CLI::App* app, std::string name) const {
    return WrapText(Formatter::make_usage(app, std::move(name)), m_width);
}

std::string CWrappingFormatter::make_option_desc(const CLI::Option* option) const {
    return WrapText(option->get_description(), DescriptionWidth());
}

std::string CWrappingFormatter::make_subcommand(const CLI::App* sub) const {
    const std::string summary = FirstSentence(sub->get_description());
    std::ostringstream out;
    CLI::detail::format_help(out, sub->get_display_name(), WrapText(summary, DescriptionWidth()),
                             get_column_width());
    return out.str();
}

std::string CWrappingFormatter::make_footer(const CLI::App* app) const {
    const std::string footer = app->get_footer();
    return footer.empty() ? footer : WrapText(footer, m_width) + "\n";
}
