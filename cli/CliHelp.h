#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <string_view>

// The exit codes every command keeps to, as the help shows them.
extern const char* const kExitCodeHelp;

// The names of `app`'s commands, in the order they were added, separated by commas.
std::string CommandNames(CLI::App& app);
// For a word where a command's name is expected: "'WORD' is not a command; the commands are ...".
std::string NotACommandMessage(CLI::App& app, std::string_view word);

// The width help is wrapped to: the terminal's when standard output is one, else $COLUMNS,
// else 80; kept between 40 and 120 columns.
size_t HelpWidth();

// `text` broken at spaces into lines of at most `width` characters (a word longer than that
// stands alone). Each line of `text` is wrapped on its own; an indented line is a table row
// and continues under its second column.
std::string WrapText(std::string_view text, size_t width);

// A description opens with a sentence that sums it up (for lists of commands and options); the
// full text is for the command's own help.
std::string FirstSentence(const std::string& description);

// CLI11's help layout with every description, the usage line and the footer wrapped, and the
// list of commands showing the first sentence of each description.
class CWrappingFormatter final : public CLI::Formatter {
public:
    explicit CWrappingFormatter(size_t width);

    std::string make_description(const CLI::App* app) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_option_desc(const CLI::Option* option) const override;
    std::string make_subcommand(const CLI::App* sub) const override;
    std::string make_footer(const CLI::App* app) const override;

private:
    // The room right of the option and command names.
    size_t DescriptionWidth() const;

    size_t m_width;
};
