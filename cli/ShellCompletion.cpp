/*
 * Turns a CLI11 command definition into text: completion scripts for bash, zsh and fish, and a man
 * page section. Each script generator handles the top-level options first or separately, then
 * walks the subcommands. They share the helpers that name options and tell which take a value or a
 * command name, so the three shells agree. Text meant for a shell goes through SingleQuoted last,
 * after any escaping for the completion tool itself. The functions only build and return strings.
 */
#include "ShellCompletion.h"

#include "CliHelp.h"

#include <sstream>
#include <vector>

namespace {

// CLI11 stores names without dashes, so they are put back here; "-o,--output" gives "-o" and then
// "--output".
std::vector<std::string> OptionNames(const CLI::Option& option) {
    std::vector<std::string> names;
    for (const std::string& name : option.get_snames())
        names.push_back("-" + name);
    for (const std::string& name : option.get_lnames())
        names.push_back("--" + name);
    return names;
}

// A flag expects no value, so its minimum is 0. An option whose value may be left out also counts
// as taking none.
bool TakesValue(const CLI::Option& option) {
    return option.get_expected_min() > 0;
}

// A positional argument named COMMAND (help's) takes one of korvex-cli's commands; every other
// one takes a file.
bool TakesCommand(CLI::App& command) {
    const std::vector<CLI::Option*> positionals =
        command.get_options([](const CLI::Option* option) { return option->get_positional(); });
    return positionals.size() == 1 && positionals.front()->get_name(true) == "COMMAND";
}

std::string Joined(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words)
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

std::string CommandWords(CLI::App& app) {
    std::vector<std::string> names;
    // An empty filter returns every defined subcommand; calling without an argument would return
    // only those parsed from a command line.
    for (const CLI::App* command : app.get_subcommands({}))
        names.push_back(command->get_name());
    return Joined(names);
}

std::vector<CLI::Option*> NamedOptions(CLI::App& app) {
    // Includes the help flag wherever CLI11 has one, since it is an option with a name.
    return app.get_options([](const CLI::Option* option) { return option->nonpositional(); });
}

// Quoted for a POSIX shell's single quotes (zsh and fish read them the same way), on one line.
std::string SingleQuoted(const std::string& text) {
    // A quote inside the text closes the string, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c == '\n' ? ' ' : c);
    return quoted + "'";
}

// zsh's _arguments ends an option's description at ] and reads : as a field separator.
std::string ZshDescription(const std::string& description) {
    std::string escaped;
    for (const char c : FirstSentence(description)) {
        // The backslash is escaped too, so that one in the text stays literal. "Scale: 1:2"
        // becomes "Scale\: 1\:2".
        if (c == '[' || c == ']' || c == ':' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Both are names joined by spaces; valued is the part of options after which the script completes
// a file name.
struct CBashWords {
    std::string options;
    std::string valued;
};

CBashWords BashWords(CLI::App& app) {
    std::vector<std::string> options;
    std::vector<std::string> valued;
    for (const CLI::Option* option : NamedOptions(app)) {
        for (const std::string& name : OptionNames(*option)) {
            options.push_back(name);
            if (TakesValue(*option))
                valued.push_back(name);
        }
    }
    return {Joined(options), Joined(valued)};
}

} // namespace

std::string BashCompletion(CLI::App& app) {
    std::ostringstream cases;
    const CBashWords top = BashWords(app);
    // The empty pattern matches while no command has been typed, and offers the top-level options.
    cases << "        '') options='" << top.options << "' valued='" << top.valued << "' ;;\n";
    for (CLI::App* command : app.get_subcommands({})) {
        const CBashWords words = BashWords(*command);
        cases << "        " << command->get_name() << ") options='" << words.options << "' valued='"
              << words.valued << "'" << (TakesCommand(*command) ? " arguments=commands" : "") << " ;;\n";
    }
    // The order of the script's tests matters: a word after an option that takes a value is that
    // value, even if it begins with a dash. The spaces around $valued and $prev make whole names
    // match, so --reference is not found inside --reference-opacity.
    std::ostringstream out;
    out << "# bash completion for korvex-cli, generated from its command-line definition\n"
           "_korvex_cli() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    local commands='"
        << CommandWords(app)
        << "'\n"
           "    local command='' options valued arguments=files i\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        if [[ ${COMP_WORDS[i]} != -* ]]; then\n"
           "            command=${COMP_WORDS[i]}\n"
           "            break\n"
           "        fi\n"
           "    done\n"
           "    case $command in\n"
        << cases.str()
        << "        *) options='' valued='' ;;\n"
           "    esac\n"
           "    if [[ \" $valued \" == *\" $prev \"* ]]; then\n"
           "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
           "    elif [[ $cur == -* ]]; then\n"
           "        mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
           "    elif [[ -z $command || $arguments == commands ]]; then\n"
           "        mapfile -t COMPREPLY < <(compgen -W \"$commands\" -- \"$cur\")\n"
           "    else\n"
           "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
           "    fi\n"
           "}\n"
           "complete -o filenames -F _korvex_cli korvex-cli\n";
    return out.str();
}

namespace {

// Gives each name its own spec, such as '-o[Picture to write]:FILE:_files'. Every line ends in a
// backslash, so the caller must print one more argument after them.
std::string ZshOptionSpecs(CLI::App& app, const std::string& indent) {
    std::ostringstream out;
    for (const CLI::Option* option : NamedOptions(app)) {
        const std::string description = "[" + ZshDescription(option->get_description()) + "]";
        const std::string value = TakesValue(*option) ? ":" + option->get_type_name() + ":_files" : "";
        for (const std::string& name : OptionNames(*option))
            out << indent << SingleQuoted(name + description + value) << " \\\n";
    }
    return out.str();
}

} // namespace

std::string ZshCompletion(CLI::App& app) {
    std::ostringstream out;
    out << "#compdef korvex-cli\n"
           "# zsh completion for korvex-cli, generated from its command-line definition\n"
           "_korvex-cli() {\n"
           "    local curcontext=$curcontext state line\n"
           "    local -a commands\n"
           "    commands=(\n";
    // The first colon parts the command's name from its description, as _describe expects.
    for (CLI::App* command : app.get_subcommands({}))
        out << "        "
            << SingleQuoted(command->get_name() + ":" + FirstSentence(command->get_description())) << "\n";
    // The '*::' form narrows $words to the remaining arguments, which is why $words[1] is the
    // command in the inner case.
    out << "    )\n"
           "    _arguments -C \\\n"
        << ZshOptionSpecs(app, "        ")
        << "        '1:command:->command' \\\n"
           "        '*::argument:->argument'\n"
           "    case $state in\n"
           "    command) _describe -t commands command commands ;;\n"
           "    argument)\n"
           "        case $words[1] in\n";
    for (CLI::App* command : app.get_subcommands({}))
        out << "        " << command->get_name() << ")\n"
            << "            _arguments \\\n"
            << ZshOptionSpecs(*command, "                ") << "                "
            << (TakesCommand(*command) ? "'1:command:(" + CommandWords(app) + ")'"
                                       : std::string("'*:file:_files'"))
            << " ;;\n";
    out << "        esac ;;\n"
           "    esac\n"
           "}\n"
           "_korvex-cli \"$@\"\n";
    return out.str();
}

namespace {

// Puts all names of an option on one line, unlike the zsh specs, and without dashes, since -s and
// -l imply them. The condition decides when fish offers the option.
void FishOptions(CLI::App& app, const std::string& condition, std::ostringstream& out) {
    for (const CLI::Option* option : NamedOptions(app)) {
        out << "complete -c korvex-cli -n " << SingleQuoted(condition);
        for (const std::string& name : option->get_snames())
            out << " -s " << name;
        for (const std::string& name : option->get_lnames())
            out << " -l " << name;
        // -r says that a value must follow, and -F allows file names again despite the script's
        // general -f.
        if (TakesValue(*option))
            out << " -r -F";
        out << " -d " << SingleQuoted(FirstSentence(option->get_description())) << "\n";
    }
}

} // namespace

std::string FishCompletion(CLI::App& app) {
    std::ostringstream out;
    out << "# fish completion for korvex-cli, generated from its command-line definition\n"
           "complete -c korvex-cli -f\n";
    // This condition holds until a subcommand is typed, so top-level options are not offered after
    // one.
    FishOptions(app, "__fish_use_subcommand", out);
    for (CLI::App* command : app.get_subcommands({})) {
        out << "complete -c korvex-cli -n __fish_use_subcommand -a " << command->get_name() << " -d "
            << SingleQuoted(FirstSentence(command->get_description())) << "\n";
        const std::string condition = "__fish_seen_subcommand_from " + command->get_name();
        // Offers the command names where the argument is a command; elsewhere -F brings file names
        // back.
        out << "complete -c korvex-cli -n " << SingleQuoted(condition)
            << (TakesCommand(*command) ? " -a " + SingleQuoted(CommandWords(app)) : std::string(" -F"))
            << "\n";
        FishOptions(*command, condition, out);
    }
    return out.str();
}

std::string ManPageCommands(CLI::App& app) {
    std::ostringstream out;
    out << "[COMMANDS]\n";
    for (CLI::App* command : app.get_subcommands({})) {
        // .nf stops troff from joining lines, which keeps the columns of the help text, until .fi
        // turns filling on again.
        out << ".SS " << command->get_name() << "\n.nf\n";
        std::istringstream help(command->help());
        // troff reads a backslash as an escape, and a line that opens with a dot or a quote as a
        // request.
        for (std::string line; std::getline(help, line);) {
            // \& prints nothing but moves the dot or quote away from the line's start. It is
            // written directly, because the loop below would turn its backslash into \e.
            if (!line.empty() && (line[0] == '.' || line[0] == '\''))
                out << "\\&";
            for (const char c : line)
                out << (c == '\\' ? std::string("\\e") : std::string(1, c));
            out << "\n";
        }
        out << ".fi\n";
    }
    return out.str();
}
