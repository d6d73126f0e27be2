#pragma once

#include <list>
#include <string>
#include <vector>

class CTimEntry;

// The files a build tool (Make, Ninja, CMake's add_custom_command) reads beside a command's
// output to know when to run the command again.

// A Make-format depfile: one rule, `targets` on the left, `dependencies` on the right, each
// escaped as GCC's -MF writes it (a space or tab "\ ", the backslashes just before it doubled;
// '#' "\#"; '$' "$$"), with a continuation line per dependency.
std::string DepfileText(const std::vector<std::string>& targets,
                        const std::vector<std::string>& dependencies);

// The project file as given, then each entry's file as the command opened it (a moved image
// where it was found), each once.
std::vector<std::string> ProjectDependencies(const std::string& projectFile,
                                             const std::list<CTimEntry>& entries);

// Writes the depfile `path` as a whole, or prints why not and returns false. A line break
// cannot be written in Make's syntax, so a path holding one is refused.
bool WriteDepfile(const std::string& path, const std::vector<std::string>& targets,
                  const std::vector<std::string>& dependencies);

// Creates the empty file `path`, or gives an existing one the current time, for a command
// whose success is its only product; false, with the reason printed, on failure.
bool TouchStamp(const std::string& path);
